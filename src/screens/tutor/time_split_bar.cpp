/*
 * Turns two minute counts into coloured boxes laid out left to right, which painting then mirrors
 * for right-to-left layouts.
 */
#include "screens/tutor/time_split_bar.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr qreal barHeight = 10;
constexpr qreal gap = 3;

} // namespace

TimeSplitBar::TimeSplitBar(int monthlyMinutes, int purchasedMinutes, QWidget* parent)
    : QWidget(parent)
    , _monthly(qMax(0, monthlyMinutes))
    , _purchased(qMax(0, purchasedMinutes)) {
    setFixedHeight(int(barHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<std::pair<QRectF, QColor>> TimeSplitBar::parts(qreal width) const {
    // Added as qreal, so two very large counts cannot overflow an int.
    const qreal total = qreal(_monthly) + qreal(_purchased);
    if (total <= 0)
        return {{QRectF(0, 0, width, barHeight), MivoColors::raised}};
    const qreal room = _monthly > 0 && _purchased > 0 ? width - gap : width;
    QList<std::pair<QRectF, QColor>> parts;
    qreal x = 0;
    if (_monthly > 0) {
        // Width 103 with 30 monthly and 10 bought minutes: room is 100, teal takes 75, and gold
        // starts at 78 and fills the last 25.
        const qreal share = room * _monthly / total;
        parts.append({QRectF(x, 0, share, barHeight), MivoColors::teal});
        x += share + gap;
    }
    // Gold runs to the far edge, so rounding leaves no sliver; without monthly minutes x is 0 and
    // it fills the bar.
    if (_purchased > 0)
        parts.append({QRectF(x, 0, width - x, barHeight), MivoColors::goldLabel});
    return parts;
}

void TimeSplitBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const auto& [box, color] : parts(width())) {
        painter.setBrush(color);
        painter.drawRoundedRect(mivoMirrored(box, QRectF(rect()), layoutDirection()), 5, 5);
    }
}

} // namespace mivo
