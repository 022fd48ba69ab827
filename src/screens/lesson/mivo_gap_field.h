#pragma once

#include "ui/kit/mivo_focus_watcher.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

class LessonTextController;
class MivoLineEditor;

// One gap of a fill-in passage: a one-line input with its text centred over a rule, blue while
// it has the focus. It shows the text of the controller it is bound to and follows it; what the
// learner types goes into that controller and out through edited(). The hint (the gap's number)
// shows while the gap is empty. A gap that is not enabled is read-only and takes no focus.
class MivoGapField : public QWidget {
    Q_OBJECT

public:
    explicit MivoGapField(QWidget* parent = nullptr);

    // Follows the controller from now on (none: keeps its text and follows nothing).
    void bind(LessonTextController* controller);
    LessonTextController* controller() const { return _controller; }

    QString text() const;
    const QString& hint() const { return _hint; }
    void setHint(const QString& hint);
    void setTextDirection(Qt::LayoutDirection direction);
    bool isFieldEnabled() const { return _enabled; }
    void setFieldEnabled(bool enabled);
    bool isFocused() const;
    // The colour of the rule under the text.
    QColor ruleColor() const;
    MivoLineEditor* editor() const { return _editor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // After each edit by the learner.
    void edited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _show(const QString& text);

    MivoLineEditor* _editor;
    QPointer<LessonTextController> _controller;
    QMetaObject::Connection _follow;
    QString _hint;
    bool _enabled = true;
    MivoFocusWatcher _focus;
};

} // namespace mivo
