#pragma once

#include <QString>

#include <functional>

namespace mivo {

// The method channel between the host program and the application: the host invokes methods by
// name ("showAbout" when the About item of its menu is chosen); the application answers them.
// Every call is answered with an empty result.
class MivoChannel {
public:
    static constexpr char name[] = "tarvoli.mivo/app";

    using Handler = std::function<void(const QString& method)>;

    void setHandler(Handler handler) { _handler = std::move(handler); }
    void invoke(const QString& method) const {
        if (_handler)
            _handler(method);
    }

private:
    Handler _handler;
};

} // namespace mivo
