#pragma once

#include <QApplication>

#include <exception>

namespace mivo {

// The application object of a run. Qt cannot carry an exception through its event loop: one
// that leaves an event handler or a slot would end the process and lose what the learner was
// doing. Every event is delivered inside a last guard that stops such a failure, writes one
// diagnostic line and shows the error notice of the window concerned; the action that failed
// simply has no effect.
class GuardedApplication : public QApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What the guard does with a failure that reached it while `receiver` handled an event.
    static void report(QObject* receiver, std::exception_ptr failure);
};

} // namespace mivo
