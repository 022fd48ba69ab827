#pragma once

#include "services/records/study_bucket.h"
#include "services/records/study_range.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace mivo {

class AppStrings;

// The bars of the study chart against the daily goal: one bar per bucket, oldest first, so the
// newest stands at the end side; a label band under them, a dashed goal line behind them and a
// highlight behind the selected one. The bar under the pointer (moved over or pressed) is
// offered through barSelected; the owner keeps the selection and hands it back.
class StudyBars : public QWidget {
    Q_OBJECT

public:
    // Below the baseline: the label band. Above the scale's top: headroom.
    static constexpr qreal labelBand = 24;
    static constexpr qreal headroom = 14;

    struct Inputs {
        QList<StudyBucket> buckets;
        // The goal of one bar; 0 without a goal.
        qint64 goalSeconds = 0;
        StudyRange range = StudyRange::week;
        // The selected bar; -1 for none.
        int selected = -1;
        // The height of the drawing, label band included.
        int height = 150;
    };

    explicit StudyBars(Inputs inputs, QWidget* parent = nullptr);
    ~StudyBars() override;

    const Inputs& inputs() const { return _inputs; }
    // Repaints only when what is painted changed.
    void setInputs(Inputs inputs);
    // One label per bucket, in the interface language.
    const QStringList& labels() const { return _labels; }

    // The seconds at the top of the scale: the goal or the largest bar, whichever is higher,
    // with room above, and at least a minute.
    static qreal scaleTop(const QList<StudyBucket>& buckets, qint64 goalSeconds);
    // The bar under a point `x` from the left edge of a drawing `width` wide with `count` bars.
    static int indexAt(qreal x, qreal width, int count, Qt::LayoutDirection direction);
    // Week: the weekday's first letter; month: the day of the month on the newest bar and every
    // fifth before it; quarter: the month's name on bars starting in its first seven days.
    static QStringList labelsOf(const AppStrings& strings, const QList<StudyBucket>& buckets,
                                StudyRange range);

    // Where things stand at the present size.
    qreal baseline() const;
    qreal centreOf(int index) const;
    QRectF barRect(int index) const;
    // The goal line's height; none without a goal.
    std::optional<qreal> goalLineY() const;
    // How many times the bars were repainted for a change of their inputs.
    int repaintsAsked() const { return _repaintsAsked; }

    QSize sizeHint() const override;

signals:
    void barSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Painter;

    void _select(qreal x);
    // Makes the painter for the inputs; repaints when it paints anything differently.
    void _renew();

    Inputs _inputs;
    QStringList _labels;
    std::unique_ptr<Painter> _painter;
    int _repaintsAsked = 0;
};

} // namespace mivo
