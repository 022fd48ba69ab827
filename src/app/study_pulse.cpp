/*
 * Turns a one-second QTimer and the GUI application's state changes into the pulse's two signals.
 */
#include "app/study_pulse.h"

#include "services/clock.h"

#include <QGuiApplication>
#include <QTimer>

namespace mivo {

std::unique_ptr<StudyPulse> StudyPulse::application() {
    auto pulse = std::make_unique<StudyPulse>();
    // The timer is the pulse's child, so the ticks end with it.
    auto* timer = new QTimer(pulse.get());
    timer->setInterval(std::chrono::seconds(1));
    connect(timer, &QTimer::timeout, pulse.get(), &StudyPulse::ticked);
    timer->start();
    // Without a QGuiApplication the cast gives null and the pulse ticks without lifecycle changes.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, pulse.get(),
                &StudyPulse::lifecycleChanged);
    return pulse;
}

QDateTime StudyPulse::now() const {
    return Clock::now();
}

} // namespace mivo
