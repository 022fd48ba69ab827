#pragma once

#include "app/mivo_router_delegate.h"
#include "app/scope.h"

namespace mivo {

// The navigation handle of screens: they move only through it, never by pushing pages.
class MivoNav {
public:
    // The handle of the navigator above `widget`; the widget rebuilds whenever the URI changes.
    template <typename Widget>
    static MivoNav of(Widget* widget);
    // The handle without a dependency, for actions.
    static MivoNav read(const QWidget* widget);

    const QUrl& uri() const { return _delegate->currentUri(); }
    bool go(const QString& path) const { return _delegate->go(path); }
    bool replace(const QString& path) const { return _delegate->replace(path); }
    void back() const { _delegate->back(); }
    bool backTo(const QString& path) const { return _delegate->backTo(path); }

private:
    explicit MivoNav(MivoRouterDelegate& delegate)
        : _delegate(&delegate) {}

    MivoRouterDelegate* _delegate;
};

// Carries the router delegate to the pages; MivoNav reads it.
struct MivoNavScope : Scope<MivoRouterDelegate, MivoNavScope> {
    static constexpr char property[] = "mivoNavScope";
    static constexpr auto notifier = &MivoRouterDelegate::uriChanged;
};

template <typename Widget>
MivoNav MivoNav::of(Widget* widget) {
    return MivoNav(MivoNavScope::of(widget));
}

inline MivoNav MivoNav::read(const QWidget* widget) {
    return MivoNav(MivoNavScope::read(widget));
}

} // namespace mivo
