#pragma once

#include <QWidget>

class QVariantAnimation;

namespace mivo {

class MivoScaleFadeEffect;

// The entrance of a newly earned medal: the child grows from 55 % with an elastic overshoot
// while it fades in over the first half, 650 ms in all, started the first time it shows. Under
// reduced motion it stands at full size and opacity from the first frame. The child sits in the
// middle of a margin that leaves room for the overshoot.
class BadgeReveal : public QWidget {
    Q_OBJECT

public:
    static constexpr int duration = 650;

    // Takes the child over.
    explicit BadgeReveal(QWidget* child, QWidget* parent = nullptr);

    // The elastic ease-out with period 0.4, 0 at 0 and 1 at 1.
    static qreal elasticOut(qreal t);
    // The cubic Bézier ease-out with control points (0, 0) and (0.58, 1).
    static qreal easeOut(qreal t);
    // The child's scale and opacity at the share t of the entrance.
    static qreal scaleAt(qreal t);
    static qreal opacityAt(qreal t);

    // The share of the entrance shown: 0 before it starts, 1 once over.
    qreal progress() const { return _progress; }
    bool isRunning() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _apply(qreal t);

    QVariantAnimation* _controller = nullptr;
    MivoScaleFadeEffect* _effect = nullptr;
    qreal _progress = 0;
};

} // namespace mivo
