/*
 * Lets a reader pick one of four colours for a highlight and write a note on it, inside a modal
 * dialog. showHighlightEditor builds the body and its two buttons, then waits for the dialog's
 * value and turns it into a choice, or into none when it was not saved. Within the body the
 * current colour name is the shared state: a tapped swatch changes it, and the excerpt's bar and
 * the swatches' marks follow. The note stays in its text field until the choice is read on saving.
 */
#include "screens/reader/highlight_editor.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mivo {

namespace {

// Both the bar's initial colour and the fallback for names that highlightColor does not know.
constexpr QColor yellow = mivoArgb(0xFFF6C873);

// The excerpt a highlight marks, in a box with a bar of the chosen colour on its start side.
class ExcerptBox : public QWidget {
public:
    ExcerptBox(const QString& excerpt, Qt::LayoutDirection direction, QWidget* parent)
        : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        auto* text = new DirectedText(excerpt, MivoText::small(), this);
        text->setTextDirection(direction);
        text->setMaxLines(4);
        text->setEllipsis(true);
        layout->addWidget(text);
    }

    void setBar(const QColor& color) {
        _bar = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), MivoColors::raised);
        // The bar follows the box's own layout direction, while the excerpt's text direction is
        // set separately. In a right-to-left box 300 wide, x is 296 and the bar fills the last 4
        // pixels, within the 16-pixel margin that keeps the text clear of it.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - 4 : 0;
        painter.fillRect(QRect(x, 0, 4, height()), _bar);
    }

private:
    QColor _bar = yellow;
};

// Ends text editing as the pointer reaches a button, so that the note's last edit is in before
// the button is pressed.
class EndEditingOnHover : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
        }
        // False lets the event go on to the button, which still sees the pointer enter.
        return false;
    }
};

} // namespace

// The order here is the order of the swatches, and highlightColorKey uses the positions as indexes
// into its own list, so a colour added or moved here must be added or moved there too.
const QStringList& highlightColorNames() {
    static const QStringList names = {QStringLiteral("yellow"), QStringLiteral("green"),
                                      QStringLiteral("blue"), QStringLiteral("pink")};
    return names;
}

QString highlightColorKey(const QString& name) {
    // In the order of highlightColorNames().
    static const QStringList keys = {
        QStringLiteral("highlightColor_yellow"), QStringLiteral("highlightColor_green"),
        QStringLiteral("highlightColor_blue"), QStringLiteral("highlightColor_pink")};
    // An unknown name gives -1 and falls back to the first key, yellow, matching highlightColor.
    // "blue" gives 2 and so the third key.
    const qsizetype index = highlightColorNames().indexOf(name);
    return keys.at(index < 0 ? 0 : index);
}

QColor highlightColor(const QString& name) {
    if (name == QLatin1String("green"))
        return mivoArgb(0xFF4CC4C4);
    if (name == QLatin1String("blue"))
        return mivoArgb(0xFF7489DA);
    if (name == QLatin1String("pink"))
        return mivoArgb(0xFFE86A60);
    // Also reached by "yellow" itself; a new name without a branch above would be painted yellow.
    return yellow;
}

HighlightSwatch::HighlightSwatch(QString color, const QString& label, bool selected,
                                 QWidget* parent)
    : MivoPressable(parent)
    , _color(std::move(color))
    , _selected(selected) {
    setLabel(label);
    setPressScale(0.92);
    setBorderRadius(MivoCorners::all(18));
    setAccessibleRole(QAccessible::RadioButton);
    setCheckedMark(selected);
    setFixedSize(36, 36);
}

void HighlightSwatch::setSelected(bool selected) {
    // choose() calls this on each swatch, so the check limits repainting to the ones whose mark
    // changes.
    if (selected == _selected)
        return;
    _selected = selected;
    setCheckedMark(selected);
    update();
}

void HighlightSwatch::paintContent(QPainter& painter, const MivoPressState& state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 so that the 2-pixel pen stays inside the widget. At 36 by 36 the ring's inner
    // edge has radius 16 and the disc below has radius 14, which leaves a 2-pixel gap.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (_selected || state.hovered) {
        painter.setPen(QPen(_selected ? MivoColors::text : MivoColors::line, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlightColor(_color));
    const QPointF centre = QRectF(rect()).center();
    painter.drawEllipse(centre, 14, 14);
}

// A colour name outside the four is kept as given: the bar shows yellow, no swatch is marked, and
// choice() returns that name until a swatch is tapped.
HighlightEditorBody::HighlightEditorBody(QString color, QString note, QString excerpt,
                                         Qt::LayoutDirection direction, QWidget* parent)
    : QWidget(parent)
    , _color(std::move(color)) {
    const AppStrings strings = AppStrings::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* box = new ExcerptBox(excerpt, direction, this);
    box->setBar(highlightColor(_color));
    _excerpt = box;
    column->addWidget(box);

    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(10);
    for (const QString& name : highlightColorNames()) {
        auto* swatch =
            new HighlightSwatch(name, strings.text(highlightColorKey(name)), name == _color, this);
        connect(swatch, &MivoPressable::tapped, this, [this, name] { choose(name); });
        swatches->addWidget(swatch);
        _swatches.append(swatch);
    }
    swatches->addStretch(1);
    column->addLayout(swatches);

    _note = new MivoTextField(3, 6, this);
    _note->setLabel(strings.text(QStringLiteral("highlightNote")));
    _note->setHint(strings.text(QStringLiteral("highlightNoteHint")));
    _note->setTextAlignment(Qt::AlignLeading);
    _note->setMaxLength(5000);
    _note->setText(note);
    _note->setAutofocus(true);
    column->addWidget(_note);
}

void HighlightEditorBody::choose(const QString& color) {
    _color = color;
    // The cast holds because the constructor stores nothing but an ExcerptBox in this member; that
    // type is local to this source file.
    static_cast<ExcerptBox*>(_excerpt)->setBar(highlightColor(color));
    for (HighlightSwatch* swatch : std::as_const(_swatches))
        swatch->setSelected(swatch->color() == color);
}

QString HighlightEditorBody::note() const {
    return _note->text();
}

// Unlike note(), this trims the text, so a note of spaces alone comes back empty.
HighlightChoice HighlightEditorBody::choice() const {
    return {_color, _note->text().trimmed()};
}

QCoro::Task<std::optional<HighlightChoice>> showHighlightEditor(QWidget* context, QString color,
                                                                QString note, QString excerpt,
                                                                Qt::LayoutDirection direction) {
    const AppStrings strings = AppStrings::of(context);
    auto* editor = new HighlightEditorBody(color, note, excerpt, direction);
    // Owned by the editor and shared by both buttons, so it lives as long as the editor does.
    auto* hover = new EndEditingOnHover(editor);
    auto* cancel = new MivoButton(strings.text(QStringLiteral("cancel")), MivoButtonKind::ghost);
    cancel->setCompact(true);
    cancel->installEventFilter(hover);
    QObject::connect(cancel, &MivoPressable::tapped, cancel,
                     [cancel] { MivoModalRoute::close(cancel, std::nullopt); });
    auto* save =
        new MivoButton(strings.text(QStringLiteral("highlightSave")), MivoButtonKind::primary);
    save->setCompact(true);
    save->installEventFilter(hover);
    QObject::connect(save, &MivoPressable::tapped, save, [save, editor] {
        const HighlightChoice choice = editor->choice();
        // Travels as a list of colour, then note; the order must match the unpacking after the
        // wait, and the list type must match the one showMivoDialog is asked for.
        MivoModalRoute::close(save, QVariant(QStringList{choice.first, choice.second}));
    });
    auto* body = new MivoDialogBody(strings.text(QStringLiteral("highlightEditTitle")),
                                    std::nullopt, {cancel, save}, editor);
    const std::optional<QStringList> value = co_await showMivoDialog<QStringList>(context, body);
    // Cancelling yields no value, whereas saving without a note still yields two entries, such as
    // "green" and an empty text, so clearing a note counts as a save. The size check also guards
    // the two at() calls, which need both entries.
    if (!value || value->size() != 2)
        co_return std::nullopt;
    co_return HighlightChoice{value->at(0), value->at(1)};
}

} // namespace mivo
