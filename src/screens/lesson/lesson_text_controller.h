#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace mivo {

// The text of one lesson input, kept by the player for the player's whole life so that a text
// typed on a step is still there when the learner comes back to it. Views bind their fields to it
// and come and go; the controller stays.
class LessonTextController : public QObject {
    Q_OBJECT

public:
    LessonTextController(QString text, QObject* parent);

    const QString& text() const { return _text; }
    // Emits changed() when the text differs.
    void setText(const QString& text);

signals:
    void changed(const QString& text);

private:
    QString _text;
};

// The player's controller for an id: the same one for the same id; `initialText` is used only
// when the controller is first made.
using LessonControllerFor =
    std::function<LessonTextController*(const QString& id, const QString& initialText)>;

} // namespace mivo
