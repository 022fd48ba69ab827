/*
 * Draws the plus card's road from a single progress value, with no animation state of its own.
 * Each stop has a position e from 0 at the start to 1 at the end, and its look follows from how
 * far progress is from e. The track and fill go down first, then the stops, then the moving head
 * on top. Distances are measured from the start side and mirrored as the last step, so the timing
 * is the same in both directions.
 */
#include "ui/kit/plus_road.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr int mostShown = 8;
constexpr qreal stopSize = 30;
constexpr qreal stopTop = 2;
// Centres the track on the stops: 15.5 + 3 / 2 = 17, the same as 2 + 30 / 2.
constexpr qreal trackTop = 15.5;
constexpr qreal trackHeight = 3;
constexpr qreal headSize = 9;

constexpr QColor trackColor = mivoArgb(0xFF2F3C78);
constexpr QColor headColor = mivoArgb(0xFFFFF1D0);
// A closed ring's colour before it lights up.
constexpr QColor unlitColor = mivoArgb(0xFF4A5A9E);

// The value kept within 0..1.
qreal clamped(qreal value) {
    return std::clamp(value, 0.0, 1.0);
}

QRectF around(QPointF centre, qreal size) {
    return {centre - QPointF(size, size) / 2, QSizeF(size, size)};
}

// Scales what follows about the centre.
void scaleAbout(QPainter& painter, QPointF centre, qreal scale) {
    // The painter applies the last call to a point first: move to the origin, scale, move back.
    // The transform stays in force, so callers wrap this in save() and restore().
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

} // namespace

QList<std::optional<int>> PlusRoad::stops(int count) {
    QList<std::optional<int>> stops;
    if (count > mostShown)
        return {1, 2, 3, std::nullopt, count};
    for (int number = 1; number <= count; ++number)
        stops.append(number);
    return stops;
}

qreal PlusRoad::stopCentre(qsizetype index, qsizetype stopCount, qreal width) {
    // A lone stop sits in the middle, which also avoids dividing by zero. For stop 1 of 5 on a
    // width of 330, e = 0.25 and the centre is 0.25 * 300 + 15 = 90.
    const qreal e = stopCount == 1 ? 0.5 : qreal(index) / qreal(stopCount - 1);
    return e * (width - stopSize) + stopSize / 2;
}

PlusRoad::PlusRoad(int count, qreal progress, AppStrings strings)
    : _count(count)
    , _progress(progress)
    , _strings(std::move(strings)) {}

void PlusRoad::paint(QPainter& painter, const QRectF& box, Qt::LayoutDirection direction) const {
    const QList<std::optional<int>> all = stops(_count);
    if (all.isEmpty())
        return;
    // The track runs between the centres of the outer stops, half a stop in from each edge.
    const qreal length = std::max<qreal>(0, box.width() - stopSize);
    const qreal p = _progress;
    const qreal y = box.top() + stopTop + stopSize / 2;
    const auto at = [&](qreal fromStart) {
        return mivoMirrored(QRectF(box.left() + fromStart, y, 0, 0), box, direction).center();
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(
        mivoMirrored(QRectF(box.left() + stopSize / 2, box.top() + trackTop, length, trackHeight),
                     box, direction),
        trackColor);
    // Progress runs past 1 for the last pulse, so it is clamped to keep the gold on the track.
    if (const qreal fill = clamped(p) * length; fill > 0)
        painter.fillRect(
            mivoMirrored(QRectF(box.left() + stopSize / 2, box.top() + trackTop, fill, trackHeight),
                         box, direction),
            MivoColors::gold);

    for (qsizetype i = 0; i < all.size(); ++i) {
        const QPointF centre = at(stopCentre(i, all.size(), box.width()));
        // Must stay the same fraction as in stopCentre(), or stops would light up before or after
        // the fill reaches them.
        const qreal e = all.size() == 1 ? 0.5 : qreal(i) / qreal(all.size() - 1);
        if (all[i])
            _paintRing(painter, centre, _strings.number(*all[i]), e);
        else
            _paintDots(painter, centre, e);
    }

    // The head shows only while travelling. Its centre uses the same formula as the stops, so it
    // meets a stop exactly when progress equals e.
    if (p > 0 && p < 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(headColor);
        painter.drawEllipse(around(at(p * length + stopSize / 2), headSize));
    }
    painter.restore();
}

void PlusRoad::_paintRing(QPainter& painter, QPointF centre, const QString& label, qreal e) const {
    const qreal p = _progress;
    // Rises from 0 to 1 while progress goes from e - 0.12 to e. For e = 0.5 and progress 0.44 it
    // is 0.5.
    const qreal lit = clamped((p - e + 0.12) / 0.12);
    // Runs from e - 0.02 to e + 0.12. OutBack overshoots 1 before settling, so the disc briefly
    // swells past its size. The first stop (e = 0) is already about half open at progress 0.
    const qreal pop =
        QEasingCurve(QEasingCurve::OutBack).valueForProgress(clamped((p - e + 0.02) / 0.14));
    // Starts at e and lasts 0.25, so the last stop (e = 1) needs progress up to 1.25 to finish.
    const qreal pulse = clamped((p - e) / 0.25);

    if (pulse > 0 && pulse < 1) {
        painter.save();
        // Multiplying by the present opacity keeps any fade the caller has set.
        painter.setOpacity(painter.opacity() * (1 - pulse) * 0.7);
        scaleAbout(painter, centre, 1 + 1.1 * pulse);
        painter.setPen(QPen(MivoColors::gold, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(around(centre, 28 - 2));
        painter.restore();
    }

    // The closed ring fades out as the disc grows; the clamp keeps the overshoot from making this
    // negative.
    if (const qreal closed = 1 - clamped(pop); closed > 0) {
        const QColor color = mivoMix(unlitColor, MivoColors::gold, lit);
        painter.save();
        painter.setOpacity(painter.opacity() * closed);
        scaleAbout(painter, centre, 1 + 0.12 * lit);
        if (lit > 0 && pop <= 0) { // three shakes that grow as it lights up
            painter.translate(centre);
            // The angle is in radians until converted. Shaking stops when lit reaches 0.10 / 0.12
            // = 5/6, where the sine of 5 pi is 0, so the lock opens without a jump.
            painter.rotate(qRadiansToDegrees(std::sin(6 * M_PI * lit) * 0.12 * lit));
            painter.translate(-centre);
        }
        painter.setPen(QPen(color, 2));
        painter.setBrush(MivoColors::blueDeep);
        // The 2-wide pen straddles the outline, so a diameter of 24 gives an outer size of 26.
        painter.drawEllipse(around(centre, 26 - 2));
        MivoIconPainter::paint(painter, around(centre, 26),
                               pop > 0 ? MivoIcon::lockOpen : MivoIcon::lock, 13, color);
        painter.restore();
    }

    // Painted after the closed ring so that the disc covers it. The disc itself is opaque; only
    // the number fades in.
    if (pop > 0) {
        painter.save();
        scaleAbout(painter, centre, pop);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::gold);
        painter.drawEllipse(around(centre, 28));
        painter.setOpacity(painter.opacity() * clamped(pop));
        MivoLabelRow(label,
                     MivoText::caption()
                         .withWeight(QFont::ExtraBold)
                         .withLineHeight(1.1)
                         .withColor(MivoColors::onGold),
                     Qt::LeftToRight)
            .paint(painter, around(centre, 28), Qt::AlignHCenter);
        painter.restore();
    }
}

void PlusRoad::_paintDots(QPainter& painter, QPointF centre, qreal e) const {
    // Fades in around the stop's position: 0 at e - 0.06, 0.5 at e, 1 at e + 0.06. Meanwhile the
    // dots grow from 2.4 to 4.
    const qreal appear = clamped((_progress - e) / 0.12 + 0.5);
    if (appear <= 0)
        return;
    constexpr qreal dot = 4;
    constexpr qreal spacing = 8;
    painter.save();
    painter.setOpacity(painter.opacity() * appear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::gold);
    for (int i = -1; i <= 1; ++i) {
        const QPointF at = centre + QPointF(i * spacing, 0);
        painter.drawEllipse(around(at, dot * (0.6 + 0.4 * appear)));
    }
    painter.restore();
}

} // namespace mivo
