/*
 * Paints a text in its own direction and answers questions about its size, caret and ranges. Each
 * answer that needs a layout builds a MivoTextPainter anew from the widget's fields. _placed()
 * adds the layout in the current width and the corner it stands at, so painting and hit testing
 * agree. Changes that affect the measure go through _remeasure(), which empties the small cache of
 * heights and has the parent layout ask again.
 */
#include "ui/kit/directed_text.h"

#include "l10n/direction_of.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text_accessible.h"
#include "ui/kit/live_region.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <algorithm>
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
    // Sent after the text is stored, because a screen reader may ask for the new name while
    // handling the event.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    if (_live)
        announceLive(this); // a new message in a shown live text
    _remeasure();
    update();
}

void DirectedText::setMaxLines(int maxLines) {
    _maxLines = maxLines;
    _remeasure();
    update();
}

void DirectedText::setEllipsis(bool ellipsis) {
    _ellipsis = ellipsis;
    _measured = 0;
    update();
}

// Moves the text inside the widget without changing its measure, so a repaint is enough and the
// kept heights stay valid.
void DirectedText::setAlignment(Qt::Alignment horizontal) {
    _alignment = horizontal;
    update();
}

void DirectedText::setHeading(bool heading) {
    _heading = heading;
}

// Only sets the flag; nothing is announced until the text next changes or the widget shows.
void DirectedText::setLive(bool live) {
    _live = live;
}

void DirectedText::setStyle(const MivoTextStyle& style) {
    _style = style;
    _remeasure();
    update();
}

void DirectedText::setTextDirection(std::optional<Qt::LayoutDirection> direction) {
    if (direction == _textDirection)
        return;
    _textDirection = direction;
    _remeasure();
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

// The width may shrink to nothing, but one line must fit in height: a line box of 20 with an
// overflow of 1.5 above and 1 below gives 22.5, rounded up to 23.
QSize DirectedText::minimumSizeHint() const {
    const QMarginsF overflow = _painter().overflow();
    return {0, int(std::ceil(_style.lineBoxHeight() + overflow.top() + overflow.bottom()))};
}

int DirectedText::heightForWidth(int width) const {
    // Only the entries written since the last reset count: with _measured at 2 the first two are
    // searched, with 8 all six. Older ones stay in the array but are out of reach.
    const auto kept = _measures.cbegin() + std::min(_measured, int(_measures.size()));
    const auto known = std::find_if(_measures.cbegin(), kept, [width](const Measure& measure) {
        return measure.width == width;
    });
    if (known != kept)
        return known->height;
    // Tall glyphs get room beyond their line boxes, since a widget cannot paint outside itself.
    MivoTextPainter painter = _painter();
    const qreal height = painter.layout(width).height();
    const QMarginsF overflow = painter.overflow();
    const int measured = int(std::ceil(height + overflow.top() + overflow.bottom()));
    // The counter keeps growing and the remainder picks the slot, so the seventh width (6 % 6 = 0)
    // replaces the first.
    _measures[_measured++ % _measures.size()] = {width, measured};
    return measured;
}

std::pair<MivoTextPainter, QPointF> DirectedText::_placed() const {
    MivoTextPainter text = _painter();
    const QSizeF size = text.layout(width());
    const QRectF box = QRectF(rect()).marginsRemoved(text.overflow());
    // The side comes from the widget's layout direction, not the text's. The box leaves out the
    // overflow margins that heightForWidth() added, so tall glyphs paint into them.
    const QPointF topLeft =
        mivoPlaced(box, size, _alignment | Qt::AlignVCenter, layoutDirection()).topLeft();
    return {std::move(text), topLeft};
}

int DirectedText::positionAt(QPointF point) const {
    const auto [text, topLeft] = _placed();
    // The painter counts from its own top-left corner, so the corner is taken off here and added
    // back in caretRect() and rangeRects().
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

void DirectedText::changeEvent(QEvent* event) {
    // A text with no letters of its own follows the surrounding direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        _remeasure();
    QWidget::changeEvent(event);
}

void DirectedText::_remeasure() {
    // Forgets the heights first, so that the layout's next question is measured anew.
    _measured = 0;
    updateGeometry();
}

void DirectedText::paintEvent(QPaintEvent*) {
    const auto [text, topLeft] = _placed();
    QPainter painter(this);
    text.paint(painter, topLeft);
}

} // namespace mivo
