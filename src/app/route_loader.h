#pragma once

#include "app/app_session.h"
#include "app/route_loader_frame.h"
#include "app/session_scope.h"
#include "services/with_timeout.h"

#include <QPointer>

#include <chrono>
#include <functional>

namespace mivo {

// A page that must load data before its screen can be built: it waits inside the frame, runs the
// load once (again on retry) within its time-out, then builds the screen from the result.
template <typename T>
class RouteLoader : public RouteLoaderFrame {
public:
    // The session may go while the load runs; the load then fails.
    using Load = std::function<QCoro::Task<T>(QPointer<AppSession> session)>;
    using Builder = std::function<QWidget*(QWidget* parent, const T& data)>;

    RouteLoader(Load load, Builder builder, std::chrono::milliseconds timeout, QWidget* parent)
        : RouteLoaderFrame(parent)
        , _load(std::move(load))
        , _builder(std::move(builder))
        , _timeout(timeout) {
        _run();
    }

protected:
    void _run() override { _drive(this, _load(&SessionScope::read(this)), _timeout); }

private:
    // Runs on by itself; a result or failure that arrives after the page went is dropped.
    static QCoro::Task<> _drive(QPointer<RouteLoader> self, QCoro::Task<T> load,
                                std::chrono::milliseconds timeout) {
        try {
            const T data = co_await withTimeout(std::move(load), timeout);
            if (self)
                self->_loaded(self->_builder(self, data));
        } catch (...) {
            if (self)
                self->_failed(std::current_exception());
        }
    }

    Load _load;
    Builder _builder;
    std::chrono::milliseconds _timeout;
};

} // namespace mivo
