#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <utility>

namespace mivo {

// The shares of the month's tutoring minutes and the bought ones: a teal part and a gold part
// side by side (3 apart when both are there) in proportion to the minutes, or one grey bar when
// there are none. 10 high, the full width, from the start side.
class TimeSplitBar : public QWidget {
    Q_OBJECT

public:
    TimeSplitBar(int monthlyMinutes, int purchasedMinutes, QWidget* parent = nullptr);

    // The parts as painted in a bar of the width, left to right: each part's box and colour.
    QList<std::pair<QRectF, QColor>> parts(qreal width) const;

    QSize sizeHint() const override { return {120, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _monthly;
    int _purchased;
};

} // namespace mivo
