#include "ui/kit/directed_text.h"

#include "l10n/direction_of.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text_accessible.h"
#include "ui/kit/live_region.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

DirectedText::DirectedText(const QString& text, const MivoTextStyle& style, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _style(style) {
    installAccessibleNode<DirectedText, DirectedTextAccessible>();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DirectedText::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    if (_live)
        announceLive(this); // a new message in a shown live text
    updateGeometry();
    update();
}

void DirectedText::setMaxLines(int maxLines) {
    _maxLines = maxLines;
    updateGeometry();
    update();
}

void DirectedText::setEllipsis(bool ellipsis) {
    _ellipsis = ellipsis;
    update();
}

void DirectedText::setAlignment(Qt::Alignment horizontal) {
    _alignment = horizontal;
    update();
}

void DirectedText::setHeading(bool heading) {
    _heading = heading;
}

void DirectedText::setLive(bool live) {
    _live = live;
}

void DirectedText::setStyle(const MivoTextStyle& style) {
    _style = style;
    updateGeometry();
    update();
}

void DirectedText::setTextDirection(std::optional<Qt::LayoutDirection> direction) {
    if (direction == _textDirection)
        return;
    _textDirection = direction;
    updateGeometry();
    update();
}

Qt::LayoutDirection DirectedText::textDirection() const {
    return _textDirection.value_or(directionOf(_text, layoutDirection()));
}

MivoTextPainter DirectedText::_painter() const {
    MivoTextPainter painter(_text, _style, textDirection());
    painter.setMaxLines(_maxLines);
    painter.setEllipsis(_ellipsis);
    return painter;
}

QSize DirectedText::sizeHint() const {
    MivoTextPainter painter = _painter();
    const int width = int(painter.naturalWidth());
    return {width, heightForWidth(width)};
}

QSize DirectedText::minimumSizeHint() const {
    const QMarginsF overflow = _painter().overflow();
    return {0, int(std::ceil(_style.lineBoxHeight() + overflow.top() + overflow.bottom()))};
}

int DirectedText::heightForWidth(int width) const {
    // Tall glyphs get room beyond their line boxes, since a widget cannot paint outside itself.
    MivoTextPainter painter = _painter();
    const qreal height = painter.layout(width).height();
    const QMarginsF overflow = painter.overflow();
    return int(std::ceil(height + overflow.top() + overflow.bottom()));
}

std::pair<MivoTextPainter, QPointF> DirectedText::_placed() const {
    MivoTextPainter text = _painter();
    const QSizeF size = text.layout(width());
    const QRectF box = QRectF(rect()).marginsRemoved(text.overflow());
    const QPointF topLeft =
        mivoPlaced(box, size, _alignment | Qt::AlignVCenter, layoutDirection()).topLeft();
    return {std::move(text), topLeft};
}

int DirectedText::positionAt(QPointF point) const {
    const auto [text, topLeft] = _placed();
    return text.positionAt(point - topLeft);
}

QRectF DirectedText::caretRect(int position) const {
    const auto [text, topLeft] = _placed();
    return text.caretRect(position).translated(topLeft);
}

QList<QRectF> DirectedText::rangeRects(int from, int to) const {
    const auto [text, topLeft] = _placed();
    QList<QRectF> rects = text.rangeRects(from, to);
    for (QRectF& box : rects)
        box.translate(topLeft);
    return rects;
}

void DirectedText::paintEvent(QPaintEvent*) {
    const auto [text, topLeft] = _placed();
    QPainter painter(this);
    text.paint(painter, topLeft);
}

} // namespace mivo
