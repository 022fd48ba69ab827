#pragma once

#include "services/records/badge_item.h"

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QWidget>

#include <memory>

class QSettings;

namespace mivo {

class AppSession;
class CoreApi;
class FeedController;
class MivoChannel;
class MivoKeyboardInset;
class MivoNavigator;
class MivoRouterDelegate;
class StoreController;
class UpdateController;

// The application root: it owns the session, the router and the long-lived state holders for the
// life of the window and hands them to every screen; it rebuilds the page stack, the interface
// language and the window title whenever the session or the URI changes; it starts the updater,
// shows what is new once after an update and celebrates newly earned badges. Dialogs, sheets and
// toasts float on its overlay, above the page stack. The page stack stands inside the keyboard
// inset; every scroll area below the root can be dragged with the mouse (MivoScrollBehavior), and
// the root hands its padding down (MivoMediaPadding).
class MivoApp : public QWidget {
    Q_OBJECT

public:
    // The release notes of an update are considered this long after start.
    static constexpr std::chrono::seconds whatsNewDelay{3};

    // The client and the preferences must outlive the root.
    MivoApp(CoreApi& api, QSettings& preferences, MivoChannel& channel, QWidget* parent = nullptr);
    ~MivoApp() override;

    AppSession& session() const { return *_session; }
    MivoRouterDelegate& routerDelegate() const { return *_router; }
    MivoNavigator& navigator() const { return *_navigator; }
    UpdateController& updates() const { return *_update; }
    FeedController& feed() const { return *_feed; }
    StoreController& store() const { return *_store; }
    // The keyboard inset around the page stack.
    MivoKeyboardInset& keyboardInset() const { return *_keyboardInset; }

    // The padding screens keep clear of: the window's close, minimise and zoom buttons lie over
    // the top of the content.
    QMargins padding() const;
    static QMargins clearOfTrafficLights(const QMargins& padding);

public slots:
    void rebuild();

private:
    void _answer(const QString& method);
    void _celebrateBadges();
    QCoro::Task<> _celebrate(QList<BadgeItem> unseen);
    QCoro::Task<> _showWhatsNew();

    // Made in this order; disposed by the destructor in its own order.
    std::unique_ptr<UpdateController> _update;
    std::unique_ptr<AppSession> _session;
    std::unique_ptr<FeedController> _feed;
    std::unique_ptr<StoreController> _store;
    std::unique_ptr<MivoRouterDelegate> _router;
    // A badge celebration is open.
    bool _celebrating = false;
    MivoNavigator* _navigator;
    MivoKeyboardInset* _keyboardInset;
    // The process's language before the root set the interface's, given back when it goes.
    QLocale _languageBefore;
    Qt::LayoutDirection _directionBefore;
};

} // namespace mivo
