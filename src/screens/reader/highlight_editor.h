#pragma once

#include "ui/kit/mivo_pressable.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace mivo {

class MivoTextField;

// The colour names a highlight can carry, in the order the editor offers them.
const QStringList& highlightColorNames();
// The translation key of a colour's name ("highlightColor_" and the name; yellow's for names
// outside the table).
QString highlightColorKey(const QString& name);
// The colour of a name; every name outside the table (the empty one too) is yellow.
QColor highlightColor(const QString& name);

// What the learner chose in the highlight editor: the colour name and the note, trimmed.
using HighlightChoice = std::pair<QString, QString>;

// Asks for a highlight's colour and note over the excerpt it marks. Gives the choice when the
// learner saves (unchanged values too), none when the dialog is cancelled or dismissed. Stores
// nothing.
QCoro::Task<std::optional<HighlightChoice>> showHighlightEditor(QWidget* context, QString color,
                                                                QString note, QString excerpt,
                                                                Qt::LayoutDirection direction);

// One colour button of the editor: a 28 px disc in its colour inside a 36 px ring, light when
// selected, grey while hovered.
class HighlightSwatch : public MivoPressable {
    Q_OBJECT

public:
    HighlightSwatch(QString color, const QString& label, bool selected, QWidget* parent = nullptr);

    const QString& color() const { return _color; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    QString _color;
    bool _selected;
};

// The body of the editor dialog, made by showHighlightEditor; reachable for tests.
class HighlightEditorBody : public QWidget {
    Q_OBJECT

public:
    HighlightEditorBody(QString color, QString note, QString excerpt, Qt::LayoutDirection direction,
                        QWidget* parent = nullptr);

    const QString& color() const { return _color; }
    void choose(const QString& color);
    QString note() const;
    QList<HighlightSwatch*> swatches() const { return _swatches; }
    MivoTextField* noteField() const { return _note; }
    QWidget* excerptBox() const { return _excerpt; }
    // The value the dialog closes with on saving.
    HighlightChoice choice() const;

private:
    QString _color;
    QWidget* _excerpt;
    QList<HighlightSwatch*> _swatches;
    MivoTextField* _note;
};

} // namespace mivo
