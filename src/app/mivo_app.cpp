#include "app/mivo_app.h"

#include "app/app_session.h"
#include "app/mivo_channel.h"
#include "app/mivo_nav.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "app/route_table.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

// Height of the window's own buttons over the content.
constexpr int trafficLightsHeight = 32;

} // namespace

MivoApp::MivoApp(CoreApi& api, QSettings& preferences, MivoChannel& channel, QWidget* parent)
    : QWidget(parent)
    , _session(std::make_unique<AppSession>(api, preferences))
    , _router(std::make_unique<MivoRouterDelegate>(*_session, buildPages))
    , _navigator(new MivoNavigator(this)) {
    channel.setHandler([this](const QString& method) { _answer(method); });
    SessionScope::provide(this, _session.get());
    MivoNavScope::provide(this, _router.get());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, MivoColors::ink);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(MivoText::body().font());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);

    connect(_router.get(), &MivoRouterDelegate::changed, this, &MivoApp::rebuild);
    connect(_navigator, &MivoNavigator::pageRemoved, _router.get(),
            &MivoRouterDelegate::pageRemoved);
    _router->setNewRoutePath(QUrl(QStringLiteral("/")));
    rebuild();
}

MivoApp::~MivoApp() {
    // Pages go before the holders they read.
    delete _navigator;
}

void MivoApp::rebuild() {
    const bool english = _session->locale().language() == QLocale::English;
    setLocale(_session->locale());
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    _navigator->setPages(_router->build(this));
    const QString title = _navigator->topTitle();
    window()->setWindowTitle(title.isEmpty() ? AppStrings::of(this).text(QStringLiteral("appName"))
                                             : title);
}

QMargins MivoApp::padding() const {
    // The platform reports no padding of its own for a framed window here.
    return clearOfTrafficLights(QMargins());
}

QMargins MivoApp::clearOfTrafficLights(const QMargins& padding) {
    QMargins clear = padding;
    clear.setTop(std::max(padding.top(), trafficLightsHeight));
    return clear;
}

void MivoApp::_answer(const QString& method) {
    if (method == u"showAbout" && _session->phase() == SessionPhase::ready)
        _router->go(QStringLiteral("/about"));
}

} // namespace mivo
