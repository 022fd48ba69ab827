#pragma once

#include "services/records/activity_day.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace mivo {

// The learner's recent days as a calendar: a row of weekday letters for the first week of the
// list, then one rounded square per day, seven to a row from the start side: amber when the
// learner was active, dark amber with an amber outline for today (the last day) while it is not,
// grey otherwise.
class ActivityCalendar : public QWidget {
    Q_OBJECT

public:
    static constexpr int perRow = 7;
    static constexpr int gap = 6;
    static constexpr qreal radius = 9;
    static constexpr qreal outline = 2;
    static constexpr int headerGap = 10;

    // `weekdayNames`: seven names, Monday first.
    ActivityCalendar(QList<ActivityDay> days, QStringList weekdayNames, QWidget* parent = nullptr);

    // The first letter of the weekday of the day's date; empty when the date cannot be read.
    static QString letterOf(const ActivityDay& day, const QStringList& weekdayNames);
    // The side of a square at the width.
    static qreal squareSide(int width);

    const QList<ActivityDay>& days() const { return _days; }
    // The header's letters, for the first seven days.
    QStringList letters() const;
    // A day's square in the widget's coordinates, mirrored by the direction.
    QRectF squareRect(int index) const;
    QColor squareColor(int index) const;
    // Only today's square, while today is not active.
    bool hasOutline(int index) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int _headerHeight() const;
    QRectF _squareRect(int index, int width) const;

    QList<ActivityDay> _days;
    QStringList _weekdayNames;
};

} // namespace mivo
