/*
 * Turns the reported inset into a padding animated under the child. Each report goes through
 * _follow, which picks target and duration, then _animate moves _padding there and _place resizes
 * the child. While the inset grows, a pause is started over; when it runs out, _settle replaces
 * the guessed target by the real height and remembers it for the process.
 */
#include "ui/kit/mivo_keyboard_inset.h"

#include "ui/motion.h"

#include <QApplication>
#include <QLineEdit>
#include <QPauseAnimation>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariantAnimation>

namespace mivo {

namespace {

qreal remembered = 0;

bool isEditableText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

} // namespace

MivoKeyboardInset::MivoKeyboardInset(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , _child(child)
    , _settleTimer(new QPauseAnimation(settleDelay, this))
    , _move(new QVariantAnimation(this)) {
    child->setParent(this);
    connect(_settleTimer, &QPauseAnimation::finished, this, &MivoKeyboardInset::_settle);
    _move->setEasingCurve(QEasingCurve::OutCubic);
    connect(_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _padding = value.toReal();
        _place();
    });
}

qreal MivoKeyboardInset::rememberedHeight() {
    return remembered;
}

void MivoKeyboardInset::forgetRememberedHeight() {
    remembered = 0;
}

void MivoKeyboardInset::setReportedInset(qreal inset) {
    _follow(inset);
    _animate();
}

void MivoKeyboardInset::_follow(qreal inset) {
    const qreal previous = std::exchange(_lastInset, inset);
    if (inset > previous + deadBand) {
        // With nothing remembered, a window 800 px high and an inset of 40 give a target of 304;
        // the next line raises a guess that lies below the reported inset.
        _target = remembered > 0 ? remembered : firstGuess * window()->height();
        _target = std::max(_target, inset);
        _duration = openDuration;
        _settleTimer->stop(); // each growth puts the settle step off again
        _settleTimer->start();
    } else if (inset < previous - deadBand) {
        _target = 0;
        _duration = closeDuration;
        _settleTimer->stop();
        // With 300 remembered the limit is 180: a report of 170 takes the focus away, one of 200
        // leaves it. The call is queued, so it runs after this report has been handled.
        const qreal reference = remembered > 0 ? remembered : previous;
        if (inset < dismissShare * reference || inset == 0)
            QMetaObject::invokeMethod(this, &MivoKeyboardInset::_unfocus, Qt::QueuedConnection);
    } else if (inset == 0) {
        _target = 0;
    }
}

void MivoKeyboardInset::_settle() {
    if (_lastInset <= 0)
        return;
    remembered = _lastInset;
    _target = _lastInset;
    _duration = settleDuration;
    _animate();
}

void MivoKeyboardInset::_unfocus() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && isEditableText(focused))
        focused->clearFocus();
}

void MivoKeyboardInset::_animate() {
    // The bottom view padding (a home indicator) already lies under the keyboard's height.
    const qreal goal = std::max<qreal>(0, _target);
    // A move already heading for this goal runs on; restarting it at each report would stretch it
    // out.
    if (goal == _move->endValue().toReal() && _move->state() == QAbstractAnimation::Running)
        return;
    _move->stop();
    if (MivoMotion::reduced()) {
        _padding = goal;
        _place();
        return;
    }
    _move->setDuration(_duration);
    // Starting from the present padding lets a move turn round halfway without a jump.
    _move->setStartValue(_padding);
    _move->setEndValue(goal);
    _move->start();
}

void MivoKeyboardInset::_place() {
    if (_child)
        _child->setGeometry(0, 0, width(), std::max(0, height() - qRound(_padding)));
}

void MivoKeyboardInset::resizeEvent(QResizeEvent* event) {
    _place();
    QWidget::resizeEvent(event);
}

QSize MivoKeyboardInset::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}

} // namespace mivo
