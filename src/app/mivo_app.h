#pragma once

#include <QMargins>
#include <QWidget>

#include <memory>

class QSettings;

namespace mivo {

class AppSession;
class CoreApi;
class MivoChannel;
class MivoNavigator;
class MivoRouterDelegate;

// The application root: it owns the session and the router for the life of the window, hands
// the session to every screen, and rebuilds the page stack, the interface language and the
// window title whenever the session or the URI changes.
class MivoApp : public QWidget {
    Q_OBJECT

public:
    // The client and the preferences must outlive the root.
    MivoApp(CoreApi& api, QSettings& preferences, MivoChannel& channel, QWidget* parent = nullptr);
    ~MivoApp() override;

    AppSession& session() const { return *_session; }
    MivoRouterDelegate& routerDelegate() const { return *_router; }
    MivoNavigator& navigator() const { return *_navigator; }

    // The padding screens keep clear of: the window's close, minimise and zoom buttons lie over
    // the top of the content.
    QMargins padding() const;
    static QMargins clearOfTrafficLights(const QMargins& padding);

public slots:
    void rebuild();

private:
    void _answer(const QString& method);

    // Declared in their order of making: destroyed in reverse, the router before the session.
    std::unique_ptr<AppSession> _session;
    std::unique_ptr<MivoRouterDelegate> _router;
    MivoNavigator* _navigator;
};

} // namespace mivo
