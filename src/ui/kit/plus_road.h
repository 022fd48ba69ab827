#pragma once

#include "l10n/app_strings.h"

#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

namespace mivo {

// The road of the plus card: numbered stops on a track that a gold fill runs along; each stop
// lights up as the fill nears it, shakes its lock, pops open into a gold disc with its number
// and sends out a pulse. Painted for a progress from 0 to 1.25 (the last 0.25 lets the last
// stop's pulse finish), from the start side of the direction.
class PlusRoad {
public:
    static constexpr qreal height = 34;

    // The stops' numbers: 1 to count for a count of at most 8, else 1, 2, 3, the ellipsis (none)
    // and the count. No stops for a count below 1.
    static QList<std::optional<int>> stops(int count);
    // The distance of the centre of stop i of m from the start edge of a road of the width.
    static qreal stopCentre(qsizetype index, qsizetype stopCount, qreal width);

    PlusRoad(int count, qreal progress, AppStrings strings);

    void paint(QPainter& painter, const QRectF& box, Qt::LayoutDirection direction) const;

private:
    void _paintRing(QPainter& painter, QPointF centre, const QString& label, qreal e) const;
    void _paintDots(QPainter& painter, QPointF centre, qreal e) const;

    int _count;
    qreal _progress;
    AppStrings _strings;
};

} // namespace mivo
