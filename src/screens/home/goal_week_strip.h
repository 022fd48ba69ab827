#pragma once

#include "services/records/activity_day.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace mivo {

// The last days of activity as a row of boxes, oldest at the start side, each over the first
// letter of its weekday: amber when the learner was active, and the last day, today, outlined in
// amber while it is still inactive. The boxes share the width equally.
class GoalWeekStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal gap = 6;
    static constexpr qreal boxHeight = 30;
    static constexpr qreal radius = 9;
    static constexpr qreal letterGap = 6;
    static constexpr qreal todayOutline = 2;

    explicit GoalWeekStrip(QWidget* parent = nullptr);

    // The days, oldest first, and the weekday names of the interface, Monday first.
    void setDays(const QList<ActivityDay>& days, const QStringList& weekdayNames);
    const QList<ActivityDay>& days() const { return _days; }
    // The letter under each day, in order.
    const QStringList& letters() const { return _letters; }
    // Where the box of the day at the index stands.
    QRectF boxRect(int index) const;

    // The first character, as a reader sees it, of the weekday name of a day key; a key that
    // cannot be read takes Monday's name.
    static QString letterOf(const QString& date, const QStringList& weekdayNames);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ActivityDay> _days;
    QStringList _letters;
};

} // namespace mivo
