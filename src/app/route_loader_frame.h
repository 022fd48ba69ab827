#pragma once

#include <QWidget>

#include <exception>

namespace mivo {

class MivoScreen;

// The part of a route loader that does not depend on its result: the waiting, not-found and
// error pages inside the frame, the retry, and the page's screen once the load has ended.
class RouteLoaderFrame : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, missing, failed, loaded };

    State state() const { return _state; }
    // The screen built from the result; none before.
    QWidget* screen() const { return _screen; }

protected:
    explicit RouteLoaderFrame(QWidget* parent);

    // Starts the load; it reports through _loaded or _failed.
    virtual void _run() = 0;
    // Takes the screen over and shows it in place of the frame.
    void _loaded(QWidget* screen);
    // A missing course or book shows the not-found notice; a 401 shows nothing (the client has
    // signed the learner out); any other failure shows its message with a retry.
    void _failed(std::exception_ptr failure);

    void changeEvent(QEvent* event) override;

private:
    void _show();
    void _retry();

    State _state = State::loading;
    std::exception_ptr _failure;
    MivoScreen* _frame;
    QWidget* _screen = nullptr;
};

} // namespace mivo
