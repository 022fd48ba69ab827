/*
 * Builds a one-line search input from a field box, a line editor inside it and a clear button that
 * comes and goes with the text. The editor holds the text, so reading and setting go straight to
 * it, and its signals drive the rest: a change of text swaps the box's trailing widget, while a
 * change of focus or hover restyles the box. Typing and the clear button are reported through
 * textEdited(); text set by the owner is not.
 */
#include "ui/kit/mivo_search_field.h"

#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int colourDuration = 140;
constexpr qreal borderWidth = 1.5;
constexpr int clearDiameter = 36;
constexpr int clearIcon = 18;
constexpr int emptyClearSlot = 10;
constexpr qreal caretLift = 2;
constexpr QColor clearHover = MivoColors::divider;

// The clear button: a 36 px circle, tinted under the mouse, holding the close glyph.
class ClearButton : public MivoPressable {
public:
    explicit ClearButton(const QString& label) {
        setLabel(label);
        setBorderRadius(MivoCorners::all(clearDiameter / 2.0));
        setFixedSize(clearDiameter, clearDiameter);
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        if (state.hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(clearHover);
            painter.drawEllipse(rect());
        }
        MivoIconPainter::paint(painter, rect(), MivoIcon::x, clearIcon, MivoColors::muted);
    }
};

} // namespace

MivoSearchField::MivoSearchField(const QString& hint, const QString& clearLabel, const QColor& fill,
                                 QWidget* parent)
    : QWidget(parent)
    , _fill(fill)
    , _clearLabel(clearLabel)
    , _box(new MivoFieldBox({25, 16, 6, 0, 50, 3}, colourDuration))
    , _editor(new MivoLineEditor(MivoText::body().withSize(17).withLineHeight(1.5), caretLift)) {
    _editor->setPlaceholderText(hint);
    _editor->setAccessibleName(hint);
    _box->setEditor(_editor);
    _box->setCursor(Qt::IBeamCursor);
    // Focus given to the field itself goes on to the editor, so an owner can call setFocus() on
    // either.
    setFocusProxy(_editor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_box);

    _focus.watch(_editor, [this] { _restyle(); });
    // QLineEdit emits textEdited for the user's edits alone, but textChanged for setText() and
    // clear() as well. The owner is told of the first, and the clear button follows the second.
    connect(_editor, &QLineEdit::textEdited, this, &MivoSearchField::textEdited);
    connect(_editor, &QLineEdit::textChanged, this, &MivoSearchField::_syncClear);
    connect(_editor, &QLineEdit::returnPressed, this, [this] { emit submitted(_editor->text()); });
    connect(_box, &MivoFieldBox::hoveredChanged, this, &MivoSearchField::_restyle);
    connect(_box, &MivoFieldBox::tapped, this, [this] { _editor->setFocus(Qt::MouseFocusReason); });
    _syncClear();
    // No focus or hover change has come yet, so the first colours and icon are set here.
    _restyle();
}

QString MivoSearchField::text() const {
    return _editor->text();
}

void MivoSearchField::setText(const QString& text) {
    _editor->setText(text);
}

bool MivoSearchField::isFocused() const {
    return _editor->hasFocus();
}

void MivoSearchField::setAutofocus(bool autofocus) {
    _autofocus = autofocus;
}

void MivoSearchField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is cleared as it is read, so one request gives the focus once and later shows leave
    // the focus where it is.
    if (std::exchange(_autofocus, false))
        _editor->setFocus(Qt::OtherFocusReason);
}

QWidget* MivoSearchField::editor() const {
    return _editor;
}

void MivoSearchField::_syncClear() {
    const bool empty = _editor->text().isEmpty();
    // A null _clear stands for the empty field. When the two agree there is nothing to swap, so
    // typing a second letter keeps the button made for the first.
    if (empty == (_clear == nullptr))
        return;
    if (empty) {
        _clear = nullptr;
        auto* spacer = new QWidget;
        spacer->setFixedSize(emptyClearSlot, 0);
        _box->setTrailingWidget(spacer);
    } else {
        _clear = new ClearButton(_clearLabel);
        connect(_clear, &MivoPressable::tapped, this, &MivoSearchField::_clearText);
        _box->setTrailingWidget(_clear);
    }
}

void MivoSearchField::_clearText() {
    // clear() raises textChanged, through which _syncClear() takes the button away, but not
    // textEdited. That one is emitted by hand, or the owner would keep the old query.
    _editor->clear();
    emit textEdited(QString());
    _editor->setFocus(Qt::OtherFocusReason);
}

void MivoSearchField::_restyle() {
    const bool focused = isFocused();
    _box->setColors(focused || _box->isHovered() ? MivoColors::raised : _fill,
                    focused ? MivoColors::blueLight : QColor(Qt::transparent), borderWidth);
    _box->setLeadingIcon(MivoIcon::search, focused ? MivoColors::text : MivoColors::muted);
}

} // namespace mivo
