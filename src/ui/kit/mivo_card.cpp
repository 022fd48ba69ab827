/*
 * Wraps one child in a rounded surface and keeps three things in step with it: the margins, the
 * animated fill and border, and the child's mask. Setters store a value and then refresh what
 * depends on it. The mask depends on the geometry of both card and child, so it is renewed when
 * the card resizes and, through an event filter, when the child moves or resizes.
 */
#include "ui/kit/mivo_card.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_card_accessible.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr qreal borderWidth = 2;

// Lays a translucent colour over another and keeps the lower one's alpha. White at 5 % over a
// channel of 0.2 gives 0.05 + 0.2 * 0.95 = 0.24.
QColor blended(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a), bottom.alphaF());
}

} // namespace

MivoCard::MivoCard(QWidget* child, QWidget* parent)
    : MivoPressable(parent)
    , _fillColor(MivoColors::surface)
    , _fill(new MivoAnimatedValue(this, QColor(MivoColors::surface)))
    , _border(new MivoAnimatedValue(this, QColor(Qt::transparent)))
    , _child(child) {
    installAccessibleNode<MivoCard, MivoCardAccessible>();
    setBorderRadius(MivoCorners::all(20));
    auto* layout = new QVBoxLayout(this);
    // The layout makes the card the child's parent and so its owner. The child must not be null:
    // it is used directly below.
    layout->addWidget(child);
    child->installEventFilter(this);
    _applyPadding();
    connect(this, &MivoPressable::pressStateChanged, this, &MivoCard::_restyle);
    // The base constructor can't reach this class's acceptsTaps, so the state is brought up to
    // date here.
    refreshPressState();
}

void MivoCard::setTappable(bool tappable) {
    // Must be set before the refresh, which depends on acceptsTaps.
    _tappable = tappable;
    refreshPressState();
    _restyle();
}

void MivoCard::setPadding(const QMargins& padding) {
    _padding = padding;
    _applyPadding();
}

void MivoCard::_applyPadding() {
    // The stored left margin means the start side. A start of 24 and an end of 8 become right 24
    // and left 8 in a right-to-left layout.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    layout()->setContentsMargins(rtl ? _padding.right() : _padding.left(), _padding.top(),
                                 rtl ? _padding.left() : _padding.right(), _padding.bottom());
}

void MivoCard::setFill(const QColor& fill) {
    _fillColor = fill;
    _restyle();
}

void MivoCard::setBorder(std::optional<QColor> border) {
    _borderColor = border;
    _restyle();
    // A border narrows the room for the child by 2 on each side, so the mask changes with it.
    _clipChild();
}

void MivoCard::setCornerRadius(qreal radius) {
    setBorderRadius(MivoCorners::all(radius));
    _clipChild();
    update();
}

void MivoCard::_clipChild() {
    // The child may have been deleted elsewhere; the guarded pointer is then null.
    if (!_child)
        return;
    // Inside the border, so that the border stays whole over a child that reaches the edge. A
    // widget's mask has no soft edge: the card's own edge outside it stays smooth.
    const qreal inset = _borderColor ? borderWidth : 0;
    const QPainterPath shape =
        borderRadius().grown(-inset).path(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    // A mask is in the child's own coordinates, so the card's shape is shifted by the child's
    // position.
    const QRegion inside = QRegion(shape.toFillPolygon().toPolygon()).translated(-_child->pos()) &
                           QRegion(_child->rect());
    // Clearing also drops a mask left from an earlier size or radius.
    if ((QRegion(_child->rect()) - inside).isEmpty())
        _child->clearMask(); // well inside the padding: nothing to cut
    else
        _child->setMask(inside);
}

void MivoCard::_restyle() {
    // A card without a tap action keeps its plain fill even under the pointer.
    const bool tinted = _tappable && pressState().active();
    _fill->setTarget(tinted ? blended(MivoColors::hoveredCard, _fillColor) : _fillColor);
    _border->setTarget(_borderColor.value_or(Qt::transparent));
}

void MivoCard::paintContent(QPainter& painter, const MivoPressState&) {
    const QColor border = _border->value<QColor>();
    // Follows the animated colour, so a removed border is still drawn while it fades. The stroke's
    // path runs 1 inside the edge and covers 0 to 2, just what _clipChild leaves free.
    const qreal inset = border.alpha() ? borderWidth / 2 : 0;
    painter.setPen(border.alpha() ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(_fill->value<QColor>());
    painter.drawPath(
        borderRadius().grown(-inset).path(QRectF(rect()).adjusted(inset, inset, -inset, -inset)));
}

void MivoCard::resizeEvent(QResizeEvent* event) {
    MivoPressable::resizeEvent(event);
    _clipChild();
}

bool MivoCard::eventFilter(QObject* watched, QEvent* event) {
    // The layout may place the child after the card's own resize has been handled, which would
    // leave the mask at the old position.
    if (watched == _child && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _clipChild();
    // The event is only observed here and still goes on to the child unless the base stops it.
    return MivoPressable::eventFilter(watched, event);
}

void MivoCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _applyPadding();
    MivoPressable::changeEvent(event);
}

} // namespace mivo
