#pragma once

#include <QWidget>

namespace mivo {

// The score bar of an exam result, 14 px high: a grey track, a fill from the start side as wide
// as the score in per cent (teal when passed, amber otherwise) and a 2 px marker at the passing
// score. Scores outside 0..100 are held to it.
class Gauge : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 14;
    static constexpr int markerWidth = 2;

    Gauge(int score, int passingScore, bool passed, QWidget* parent = nullptr);

    // In the widget's coordinates. The marker is centred on the passing score's point, measured
    // from the start side, and may reach past the bar's edges.
    QRectF fillRect() const;
    QRectF markerRect() const;
    QColor fillColor() const;

    QSize sizeHint() const override { return {200, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _score;
    int _passingScore;
    bool _passed;
};

} // namespace mivo
