/*
 * Plays a one-time entrance in which a child widget springs up from a smaller scale while fading
 * in. The first show starts an animation whose progress, from 0 to 1, passes through _apply to the
 * scale and opacity curves and on to the graphics effect. Progress 1 removes the effect, and
 * reduced motion goes there at once.
 */
#include "ui/badge_reveal.h"

#include "ui/kit/mivo_scale_fade_effect.h"
#include "ui/motion.h"

#include <QEasingCurve>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mivo {

namespace {

constexpr qreal startScale = 0.55;
constexpr qreal period = 0.4;
// Room around the child for the overshoot, as a share of its size on each side.
constexpr qreal overshootRoom = 0.1;

QEasingCurve cssEaseOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

BadgeReveal::BadgeReveal(QWidget* child, QWidget* parent)
    : QWidget(parent) {
    // Measured once, so later growth of the child is not followed. A 100 by 60 child gets a room
    // of 10 and a widget of 120 by 80.
    const QSize size = child->sizeHint().expandedTo(child->minimumSize());
    const int room = int(std::ceil(std::max(size.width(), size.height()) * overshootRoom));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(room, room, room, room);
    layout->addWidget(child, 0, Qt::AlignCenter);
    setFixedSize(size + QSize(2 * room, 2 * room));
    // Hidden until the entrance begins.
    _effect = new MivoScaleFadeEffect(this);
    _effect->setScaleAndOpacity(scaleAt(0), opacityAt(0));
    setGraphicsEffect(_effect);
}

qreal BadgeReveal::elasticOut(qreal t) {
    if (t <= 0)
        return 0;
    // The formula itself would end slightly above 1, at about 1.001.
    if (t >= 1)
        return 1;
    return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * 2 * std::numbers::pi / period) + 1;
}

qreal BadgeReveal::easeOut(qreal t) {
    static const QEasingCurve curve = cssEaseOut();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// At t = 0.2 elasticOut gives 1.25, so the scale is 0.55 + 0.45 * 1.25 = 1.1125, beyond full size.
qreal BadgeReveal::scaleAt(qreal t) {
    return startScale + (1 - startScale) * elasticOut(t);
}

qreal BadgeReveal::opacityAt(qreal t) {
    // Fully opaque from t = 0.5 on, while the scale still swings.
    return easeOut(std::min(1.0, 2 * t));
}

bool BadgeReveal::isRunning() const {
    return _controller && _controller->state() == QAbstractAnimation::Running;
}

void BadgeReveal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows do not replay it: _controller stays set, or _progress is already 1 where reduced
    // motion made no controller.
    if (_controller || _progress >= 1)
        return;
    if (MivoMotion::reduced()) {
        _apply(1);
        return;
    }
    _controller = new QVariantAnimation(this);
    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    _controller->setDuration(duration);
    connect(_controller, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _apply(value.toReal()); });
    connect(_controller, &QVariantAnimation::finished, this, [this] { _apply(1); });
    _controller->start();
}

void BadgeReveal::_apply(qreal t) {
    _progress = t;
    if (t >= 1) {
        // At rest: the child paints straight, without the effect's pixmap.
        if (_effect) {
            setGraphicsEffect(nullptr); // deletes it
            // The finished handler applies 1 again after the last value; the cleared pointer makes
            // that harmless.
            _effect = nullptr;
        }
        return;
    }
    if (_effect)
        _effect->setScaleAndOpacity(scaleAt(t), opacityAt(t));
}

} // namespace mivo
