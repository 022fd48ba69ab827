#include "app/mivo_app.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_channel.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "app/mivo_window_frame.h"
#include "app/preferences_scope.h"
#include "app/route_table.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "app/update_controller.h"
#include "app/update_scope.h"
#include "app/window_menu_bar.h"
#include "l10n/app_strings.h"
#include "l10n/interface_language.h"
#include "ui/badge_celebration.h"
#include "ui/kit/mivo_keyboard_inset.h"
#include "ui/kit/mivo_overlay.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_media_padding.h"
#include "ui/mivo_scroll_behavior.h"
#include "ui/whats_new_dialog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace mivo {

MivoApp::MivoApp(CoreApi& api, QSettings& preferences, MivoChannel& channel, QWidget* parent)
    : QWidget(parent)
    , _update(std::make_unique<UpdateController>())
    , _session(std::make_unique<AppSession>(api, preferences))
    , _feed(std::make_unique<FeedController>(*_session))
    , _store(std::make_unique<StoreController>(*_session))
    , _router(std::make_unique<MivoRouterDelegate>(*_session, buildPages))
    , _navigator(new MivoNavigator(this))
    , _languageBefore(QLocale())
    , _directionBefore(QGuiApplication::layoutDirection()) {
    // The channel may outlive the root (the host keeps it): calls after that are not answered.
    channel.setHandler([self = QPointer<MivoApp>(this)](const QString& method) {
        if (self)
            self->_answer(method);
    });
    connect(_feed.get(), &FeedController::changed, this, &MivoApp::_celebrateBadges);
    _update->setPreferences(preferences);
    _update->start([this] { return AppStrings::of(this).languageCode(); });
    if (_update->hasPlatformUpdater())
        QTimer::singleShot(whatsNewDelay, this, [this] { _showWhatsNew(); });

    UpdateScope::provide(this, _update.get());
    FeedScope::provide(this, _feed.get());
    StoreScope::provide(this, _store.get());
    SessionScope::provide(this, _session.get());
    MivoNavScope::provide(this, _router.get());
    PreferencesScope::provide(this, &preferences);
    new MivoOverlay(this);
    // Every scroll area of the interface can be dragged with the mouse too; the window's own
    // buttons lie over the top of the content.
    new MivoScrollBehavior(this);
    MivoMediaPadding::provide(this, padding());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, MivoColors::ink);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page stack stands above an on-screen keyboard's padding, where a platform has one.
    _keyboardInset = new MivoKeyboardInset(_navigator);
    layout->addWidget(_keyboardInset);

    connect(_router.get(), &MivoRouterDelegate::changed, this, &MivoApp::rebuild);
    connect(_navigator, &MivoNavigator::pageRemoved, _router.get(),
            &MivoRouterDelegate::pageRemoved);
    _router->setNewRoutePath(QUrl(MivoLinks::home()));
    rebuild();
}

MivoApp::~MivoApp() {
    setInterfaceLanguage(_languageBefore);
    QGuiApplication::setLayoutDirection(_directionBefore);
    disconnect(_feed.get(), &FeedController::changed, this, &MivoApp::_celebrateBadges);
    // Pages go before the holders they read; then the holders in their order.
    delete _navigator;
    _update.reset();
    _feed.reset();
    _store.reset();
    _router.reset();
    _session.reset();
}

void MivoApp::rebuild() {
    const bool english = _session->locale().language() == QLocale::English;
    setLocale(_session->locale());
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    // What pages and dialogs build before they are placed speaks the same language.
    if (setInterfaceLanguage(_session->locale())) {
        if (auto* host = qobject_cast<QMainWindow*>(window()))
            mivoTranslateWindowMenu(*host, AppStrings::of(this));
    }
    QList<MivoRoutePage> pages = _router->build(this);
    _navigator->setPages(pages, _router->visit());
    const QString title = _navigator->topTitle();
    window()->setWindowTitle(title.isEmpty() ? AppStrings::of(this).text(QStringLiteral("appName"))
                                             : title);
}

QMargins MivoApp::padding() const {
    // The window's title strip, with its buttons, lies over the top of the content.
    return clearOfTrafficLights(QMargins());
}

QMargins MivoApp::clearOfTrafficLights(const QMargins& padding) {
    QMargins clear = padding;
    clear.setTop(std::max(padding.top(), MivoWindowFrame::stripHeight));
    return clear;
}

void MivoApp::_answer(const QString& method) {
    if (method == u"showAbout" && _session->phase() == SessionPhase::ready)
        _router->go(MivoLinks::about());
}

void MivoApp::_celebrateBadges() {
    if (_celebrating || _session->phase() != SessionPhase::ready)
        return;
    const QList<BadgeItem> unseen = _feed->badges().unseen();
    if (unseen.isEmpty())
        return;
    // Set first: marking the badges seen notifies again.
    _celebrating = true;
    _feed->badgesSeen(); // runs on by itself; its failures are swallowed
    _celebrate(unseen);
}

QCoro::Task<> MivoApp::_celebrate(QList<BadgeItem> unseen) {
    const QPointer<MivoApp> self(this);
    const std::function<void()> seeAll = [self] {
        if (self)
            self->_router->go(MivoLinks::badges());
    };
    try {
        co_await showBadgeCelebration(_navigator, unseen, seeAll);
    } catch (const std::exception& failure) {
        qDebug().noquote() << "The badge celebration failed:" << failure.what();
    }
    // Badges earned while the dialog was open wait for the next notification of the feed.
    if (self)
        self->_celebrating = false;
}

QCoro::Task<> MivoApp::_showWhatsNew() {
    const QPointer<MivoApp> self(this);
    const std::optional<ReleaseEntry> entry =
        co_await _update->takeWhatsNew(AssetSource(), AppStrings::of(this).languageCode());
    if (self && entry)
        co_await showWhatsNewDialog(self->_navigator, *entry);
}

} // namespace mivo
