#pragma once

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>

#include <chrono>

namespace mivo::test {

// Qt's animation clock, driven by hand while this lives: animations, pauses and every delay that
// runs on them stand still until advance() moves the time on. One at a time.
class AnimationClock : public QAnimationDriver {
public:
    AnimationClock() {
        install();
        // Something always runs, so the clock never stops between animations and pauses are
        // never left to a timer of their own: every start is counted from the current tick.
        _keepRunning.start();
        for (int turn = 0; turn < 10 && !isRunning(); ++turn)
            QCoreApplication::processEvents();
        Q_ASSERT(isRunning());
        advanceAnimation(); // the first tick takes the time as it stands
    }

    ~AnimationClock() override {
        _keepRunning.stop();
        uninstall();
    }

    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // Lets animations started meanwhile begin, moves the time on by `step`, then handles what
    // that caused (finished animations, deletions).
    void advance(std::chrono::milliseconds step) {
        QCoreApplication::processEvents();
        _now += step.count();
        advanceAnimation();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    qint64 elapsed() const override { return _now; }
    // No ticks of its own: time moves only in advance(step).
    void advance() override {}

private:
    class KeepRunning : public QAbstractAnimation {
    public:
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override {}
    };

    qint64 _now = 0;
    KeepRunning _keepRunning;
};

} // namespace mivo::test
