/*
 * Paints a circular progress ring and holds one optional child over its middle. The widget's size
 * is fixed at construction, and the child is placed again when it is set or the ring is resized. A
 * new value repaints the ring without touching the child.
 */
#include "ui/kit/mivo_progress_ring.h"

#include "ui/mivo_colors.h"

#include <QPainter>

#include <algorithm>

namespace mivo {

MivoProgressRing::MivoProgressRing(qreal value, int diameter, qreal strokeWidth, QWidget* parent)
    : QWidget(parent)
    , _value(std::clamp(value, 0.0, 1.0))
    , _diameter(diameter)
    , _strokeWidth(strokeWidth) {
    setFixedSize(diameter, diameter);
}

void MivoProgressRing::setValue(qreal value) {
    _value = std::clamp(value, 0.0, 1.0);
    update();
}

void MivoProgressRing::setChild(QWidget* child) {
    delete _child;
    _child = child;
    if (!child)
        return;
    child->setParent(this);
    _placeChild();
    // A child added to a parent that is already visible stays hidden until it is shown.
    child->show();
}

void MivoProgressRing::_placeChild() {
    if (!_child)
        return;
    // A child wanting 80 by 20 in a ring of 64 gets 64 by 20, placed at (0, 22).
    const QSize size = _child->sizeHint().boundedTo(this->size());
    _child->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void MivoProgressRing::resizeEvent(QResizeEvent* event) {
    _placeChild();
    QWidget::resizeEvent(event);
}

void MivoProgressRing::paintEvent(QPaintEvent*) {
    // The pen straddles the circle's line, so half its width is kept free: a stroke of 6 in a ring
    // of 64 runs along a circle from 3 to 61.
    const qreal inset = _strokeWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(MivoColors::raised, _strokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(circle);
    if (_value <= 0)
        return;
    pen.setColor(MivoColors::progress);
    painter.setPen(pen);
    // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree.
    const int sweep = qRound(_value * 360 * 16);
    // Starts at 12 o'clock, and a negative sweep runs clockwise: 0.25 gives 1440, a quarter turn
    // ending at 3 o'clock, or at 9 o'clock right to left.
    painter.drawArc(circle, 90 * 16, layoutDirection() == Qt::RightToLeft ? sweep : -sweep);
}

} // namespace mivo
