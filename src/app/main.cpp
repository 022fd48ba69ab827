#include "app/main.h"

#include "app/guarded_application.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_window_frame.h"
#include "app/window_geometry.h"
#include "app/window_menu_bar.h"
#include "l10n/app_strings.h"
#include "services/core_api.h"
#include "services/keychain_secure_store.h"
#include "ui/epub/epub_bridge.h"
#include "ui/mivo_fonts.h"
#include "ui/platform_motion.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

#include <thread>

namespace mivo {

namespace {

// What lives for the whole run, in the order it is made; destroyed in reverse, the window
// before the client it uses.
struct Run {
    std::unique_ptr<PlatformMotion> motion = PlatformMotion::make();
    QSettings preferences;
    MivoChannel channel;
    std::unique_ptr<CoreApi> api;
    std::unique_ptr<QMainWindow> window;
};

QCoro::Task<> start(Run* run, HostSetup setupHost) {
    QString baseUrl;
    try {
        baseUrl = co_await resolveCoreApiBaseUrl();
    } catch (const std::exception& failure) {
        qDebug().noquote() << "The service's address could not be resolved:" << failure.what();
        QApplication::exit(1);
        co_return;
    }
    // The keychain's index lies beside the preferences, in a file of its own.
    const QFileInfo preferences(run->preferences.fileName());
    run->api = std::make_unique<CoreApi>(
        baseUrl, std::make_unique<KeychainSecureStore>(
                     QString::fromLatin1(CoreApi::keychainAccount),
                     preferences.dir().filePath(preferences.completeBaseName() +
                                                QStringLiteral("-keychain.conf"))));
    run->window = std::make_unique<QMainWindow>();
    auto* root = new MivoApp(*run->api, run->preferences, run->channel);
    run->window->setCentralWidget(root);
    if (setupHost)
        setupHost(*run->window, run->channel);
    mivoTranslateWindowMenu(*run->window, AppStrings::of(root));
    mivoFitWindowMenuBar(*run->window);
    MivoWindowFrame* frame = MivoWindowFrame::install(*run->window);
    frame->followDesktopButtonLayout();
    mivoRestoreWindowGeometry(*run->window, run->preferences);
    run->window->show();
    // The desktop's motion setting and GNOME's button layout answer later, from processes of
    // their own.
    if (run->motion)
        run->motion->follow();
    frame->askDesktopButtonLayout();
}

} // namespace

int main(int argc, char** argv, const HostSetup& setupHost) {
    // Fontconfig reads the system's font configuration on a thread of its own while the
    // application object connects to the display (it asks for no font): the first screen's first
    // text would otherwise wait for it.
    std::jthread systemFonts(&MivoFonts::readSystemConfiguration);
    // The web engine is loaded with the first EPUB, but what it needs of the application object
    // is set before that object is made.
    prepareWebEngine();
    GuardedApplication application(argc, argv);
    systemFonts.join();
    QApplication::setApplicationName(QStringLiteral("Mivo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvoli"));
    // Closing the last window ends the run.
    QApplication::setQuitOnLastWindowClosed(true);

    Run run;
    start(&run, setupHost);
    return QApplication::exec();
}

} // namespace mivo
