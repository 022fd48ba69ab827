/*
 * Paints a score bar in three layers: track, fill, then marker, so the marker stays visible over
 * the fill. The rectangles are computed from the current width and layout direction on every call,
 * so nothing has to be updated on a resize.
 */
#include "screens/home/gauge.h"

#include "ui/mivo_colors.h"

#include <QPainter>

#include <algorithm>

namespace mivo {

namespace {

// A score of 130 gives 1.0 and -5 gives 0.
qreal share(int percent) {
    return std::clamp(percent, 0, 100) / 100.0;
}

} // namespace

Gauge::Gauge(int score, int passingScore, bool passed, QWidget* parent)
    : QWidget(parent)
    , _score(score)
    , _passingScore(passingScore)
    , _passed(passed) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF Gauge::fillRect() const {
    const qreal w = share(_score) * width();
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
    return {x, 0, w, qreal(barHeight)};
}

// At 200 px a passing score of 60 puts the marker at 119 to 121; right to left it is at 79 to 81,
// centred on 200 - 120 = 80.
QRectF Gauge::markerRect() const {
    // The passing score's point less 1 px, counted from the start edge.
    const qreal fromStart = share(_passingScore) * width() - markerWidth / 2.0;
    const qreal x =
        layoutDirection() == Qt::RightToLeft ? width() - fromStart - markerWidth : fromStart;
    return {x, 0, qreal(markerWidth), qreal(barHeight)};
}

QColor Gauge::fillColor() const {
    return _passed ? MivoColors::teal : MivoColors::gold;
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal round = barHeight / 2.0;
    painter.setBrush(MivoColors::raised);
    painter.drawRoundedRect(QRectF(rect()), round, round);
    const QRectF fill = fillRect();
    if (fill.width() > 0) {
        // A fill narrower than the bar's height gets a smaller horizontal radius: 4 px wide gives
        // 2 instead of 7.
        const qreal r = std::min(round, fill.width() / 2);
        painter.setBrush(fillColor());
        painter.drawRoundedRect(fill, r, round);
    }
    painter.setBrush(MivoColors::text);
    painter.drawRect(markerRect());
}

} // namespace mivo
