/*
 * Draws a rounded frame with optional icons around one editor, and places the editor and an
 * optional trailing widget inside it. _places() computes the slots for both painting and child
 * placement, so a change of icon, trailing widget, size or direction has to run _place() again to
 * keep them in step. Mouse, keyboard and the accessibility action all end in tapped(), but the
 * last two work only while the box is a tap target.
 */
#include "ui/kit/mivo_field_box.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_row.h"
#include "ui/mivo_wanted_size.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>

namespace mivo {

namespace {

constexpr int iconSize = 22;
constexpr int gap = 10;

// A plain box is only the frame around its editor; a tap target is a button that shows the
// editor's text as its value.
class FieldBoxAccessible : public QAccessibleWidget {
public:
    explicit FieldBoxAccessible(MivoFieldBox* box)
        : QAccessibleWidget(box) {}

    // Asks the box each time, so the role follows later calls of setTapTarget().
    QAccessible::Role role() const override {
        return _box()->isTapTarget() ? QAccessible::Button : QAccessible::Client;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value && _box()->isTapTarget())
            return _box()->editorText();
        if (t == QAccessible::Description && _box()->isTapTarget())
            return describedWithValue(_box()->editorText(), QAccessibleWidget::text(t));
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return _box()->isTapTarget() && _box()->isEnabled() ? QStringList{pressAction()}
                                                            : QStringList{};
    }

    void doAction(const QString& actionName) override {
        // Checks the conditions of actionNames() again, because the box may have changed since the
        // action was listed.
        if (actionName == pressAction() && _box()->isTapTarget() && _box()->isEnabled())
            emit _box()->tapped();
    }

private:
    MivoFieldBox* _box() const { return static_cast<MivoFieldBox*>(widget()); }
};

} // namespace

struct MivoFieldBox::Places {
    QRectF leading;
    QRectF text;
    QRectF trailing;
};

// Both colours start transparent and stay so until setColors() gives them targets.
MivoFieldBox::MivoFieldBox(const Shape& shape, int colourDuration, QWidget* parent)
    : QWidget(parent)
    , _shape(shape)
    , _fill(new MivoAnimatedValue(this, QColor(Qt::transparent), colourDuration))
    , _border(new MivoAnimatedValue(this, QColor(Qt::transparent), colourDuration)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    installAccessibleNode<MivoFieldBox, FieldBoxAccessible>();
    // The ring depends on whether the keyboard is in use, which can change while the focus stays
    // where it is. With this box as the receiver, the connection ends when the box is destroyed.
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            &MivoFieldBox::_updateFocusRing);
}

MivoFieldBox::~MivoFieldBox() {
    delete _ring;
}

void MivoFieldBox::setTapTarget(bool tapTarget) {
    if (tapTarget == _tapTarget)
        return;
    // Set before the focus is cleared: clearFocus() leads through focusOutEvent() to
    // _updateFocusRing(), which reads this flag.
    _tapTarget = tapTarget;
    // Tab focus only, so a click on the box does not move the focus to it.
    setFocusPolicy(tapTarget ? Qt::TabFocus : Qt::NoFocus);
    // A new focus policy does not take away focus the box already holds.
    if (!tapTarget && hasFocus())
        clearFocus();
    _updateFocusRing();
}

// Empty when there is no editor or it is neither a line edit nor a text edit.
QString MivoFieldBox::editorText() const {
    if (auto* line = qobject_cast<const QLineEdit*>(_editor.data()))
        return line->text();
    if (auto* text = qobject_cast<const QTextEdit*>(_editor.data()))
        return text->toPlainText();
    return {};
}

bool MivoFieldBox::isFocusRingShown() const {
    return _ring != nullptr;
}

// Brings the ring in line with the current state and does nothing when it already matches, so it
// can be called after any change. The ring needs a tap target with focus, keyboard use and a
// parent widget.
void MivoFieldBox::_updateFocusRing() {
    const bool shown = _tapTarget && hasFocus() && MivoFocusHighlight::keyboard() && parentWidget();
    if (shown && !_ring)
        _ring = new MivoFocusRing(this, MivoCorners::all(_shape.radius));
    else if (!shown && _ring)
        delete _ring;
}

void MivoFieldBox::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is left out on purpose of the test below: Enter on the number pad
    // carries it and still counts as a tap.
    constexpr Qt::KeyboardModifiers chords =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    const int key = event->key();
    if (_tapTarget && isEnabled() && !(event->modifiers() & chords) &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit tapped(); // may delete this box: nothing follows
        return;
    }
    // Other keys, and chords such as Ctrl+Enter, go to the base class, which leaves them for the
    // parent.
    QWidget::keyPressEvent(event);
}

void MivoFieldBox::focusInEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusInEvent(event);
}

void MivoFieldBox::focusOutEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusOutEvent(event);
}

void MivoFieldBox::setEditor(QWidget* editor) {
    _editor = editor;
    editor->setParent(this);
    _place();
    // The size hint is built on the editor's height, so the parent layout has to ask again.
    updateGeometry();
}

void MivoFieldBox::setLeadingIcon(std::optional<MivoIcon> icon, const QColor& color) {
    _leading = icon;
    _leadingColor = color;
    // An icon takes room from the text slot, so the editor has to move as well as the frame being
    // repainted.
    _place();
    update();
}

void MivoFieldBox::setTrailingIcon(std::optional<MivoIcon> icon, const QColor& color) {
    _trailing = icon;
    _trailingColor = color;
    _place();
    update();
}

void MivoFieldBox::setTrailingWidget(QWidget* widget) {
    // Passing the current widget again keeps it. Null empties the slot, and a trailing icon, if
    // set, shows there again.
    if (_trailingWidget != widget)
        dropLater(_trailingWidget);
    _trailingWidget = widget;
    if (widget) {
        widget->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        widget->show();
    }
    _place();
}

void MivoFieldBox::setColors(const QColor& fill, const QColor& border, qreal borderWidth) {
    _fill->setTarget(fill);
    _border->setTarget(border);
    // The width is not animated: it counts from the next paint on, while the colours move to their
    // targets.
    _borderWidth = borderWidth;
}

// Lays out leading icon, text and trailing part in reading direction. With an inner width of 300
// and both icons, the fixed parts take 22 + 10 + 10 + 22 = 64 and leave 236 for the text.
MivoFieldBox::Places MivoFieldBox::_places() const {
    const QRectF inner = QRectF(rect()).adjusted(_shape.paddingStart, _shape.paddingVertical,
                                                 -_shape.paddingEnd, -_shape.paddingVertical);
    MivoRow row;
    // -1 marks a slot that is not in the row; its rectangle is returned empty.
    int leading = -1;
    int trailing = -1;
    if (_leading) {
        leading = row.add(iconSize);
        row.addGap(gap);
    }
    const int text = row.addShrinking(inner.width());
    // A trailing widget takes precedence over a trailing icon and gets no gap before it.
    if (_trailingWidget) {
        trailing = row.add(mivoWantedSize(_trailingWidget).width());
    } else if (_trailing) {
        row.addGap(gap);
        trailing = row.add(iconSize);
    }
    const QList<QRectF> rects = row.place(inner, Qt::AlignLeading, layoutDirection());
    return {leading >= 0 ? rects[leading] : QRectF(), rects[text],
            trailing >= 0 ? rects[trailing] : QRectF()};
}

void MivoFieldBox::_place() {
    const Places places = _places();
    const auto vertical = [this](const QRectF& slot, qreal height) {
        // Centred, a child 24 high in a slot from 10 to 50 starts at 30 - 12 = 18; top-aligned, it
        // starts at 10.
        const qreal top = _shape.topAligned ? slot.top() : slot.center().y() - height / 2;
        return QRectF(slot.left(), top, slot.width(), height).toAlignedRect();
    };
    if (_editor) {
        const int height = _editor->sizeHint().height();
        // editorTop is cut from the top of the slot, so it moves a top-aligned editor down by its
        // full amount and a centred one by half.
        _editor->setGeometry(vertical(places.text.adjusted(0, _shape.editorTop, 0, 0), height));
    }
    if (_trailingWidget)
        _trailingWidget->setGeometry(
            vertical(places.trailing, mivoWantedSize(_trailingWidget).height()));
}

QSize MivoFieldBox::sizeHint() const {
    // For example, an editor 24 high with no editorTop and a vertical padding of 10 needs 44, so a
    // minHeight of 48 decides. The width covers only the paddings and two icons, not the text.
    const int editor = _editor ? _editor->sizeHint().height() + _shape.editorTop : 0;
    return {_shape.paddingStart + _shape.paddingEnd + 2 * iconSize,
            std::max(_shape.minHeight, editor + 2 * _shape.paddingVertical)};
}

void MivoFieldBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = _border->value<QColor>();
    // A pen is centred on its outline, so the box shrinks by half the border to keep the stroke
    // inside the widget. A border of 2 gives an inset of 1, and a radius of 12 becomes 11. With a
    // fully transparent border the fill reaches the edges.
    const qreal inset = border.alpha() ? _borderWidth / 2 : 0;
    painter.setPen(border.alpha() ? QPen(border, _borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(_fill->value<QColor>());
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.drawRoundedRect(box, _shape.radius - inset, _shape.radius - inset);
    const Places places = _places();
    const auto glyphBox = [this](const QRectF& slot) {
        // In a top-aligned box the icon stays level with the first line instead of using the
        // slot's full height.
        return _shape.topAligned ? QRectF(slot.left(), slot.top(), slot.width(), iconSize) : slot;
    };
    if (_leading)
        MivoIconPainter::paint(painter, glyphBox(places.leading), *_leading, iconSize,
                               _leadingColor, layoutDirection());
    if (_trailing && !_trailingWidget)
        MivoIconPainter::paint(painter, glyphBox(places.trailing), *_trailing, iconSize,
                               _trailingColor, layoutDirection());
}

void MivoFieldBox::resizeEvent(QResizeEvent* event) {
    _place();
    QWidget::resizeEvent(event);
}

bool MivoFieldBox::event(QEvent* event) {
    // A new direction, or an editor or trailing widget that asks for another size.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LayoutRequest) {
        // The box has no layout object to react to its children's requests, so it places them
        // itself and passes its new size hint on to the parent.
        _place();
        updateGeometry();
    }
    return QWidget::event(event);
}

void MivoFieldBox::enterEvent(QEnterEvent* event) {
    // Set before the signal, so that a slot which reads it sees the new state.
    _hovered = true;
    emit hoveredChanged(true);
    QWidget::enterEvent(event);
}

void MivoFieldBox::leaveEvent(QEvent* event) {
    _hovered = false;
    emit hoveredChanged(false);
    QWidget::leaveEvent(event);
}

void MivoFieldBox::mousePressEvent(QMouseEvent* event) {
    _pressed = event->button() == Qt::LeftButton;
    // Accepting the press brings the matching release to this box and keeps the click from the
    // parent.
    event->accept();
}

void MivoFieldBox::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs a left press before it and a release inside the box. The flag is cleared in
    // either case, so a release outside leaves nothing for the next one.
    if (std::exchange(_pressed, false) && rect().contains(event->position().toPoint()))
        emit tapped();
    event->accept();
}

} // namespace mivo
