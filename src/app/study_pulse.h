#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>

namespace mivo {

// What the study-time tracker follows besides its screen: a tick every second, the local time and
// whether the application is in the foreground. The application's pulse is made by default;
// tests drive one of their own.
class StudyPulse : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Ticks every second from now on, reads the clock and follows the application's state.
    static std::unique_ptr<StudyPulse> application();

    // The local time (Clock::now()).
    virtual QDateTime now() const;

signals:
    void ticked();
    void lifecycleChanged(Qt::ApplicationState state);
};

} // namespace mivo
