#include "app/main.h"

#include "app/guarded_application.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_window_frame.h"
#include "app/start_heap.h"
#include "app/window_geometry.h"
#include "app/window_menu_bar.h"
#include "l10n/app_strings.h"
#include "services/core_api.h"
#include "services/keychain_secure_store.h"
#include "ui/epub/epub_bridge.h"
#include "ui/mivo_brand.h"
#include "ui/mivo_fonts.h"
#include "ui/platform_motion.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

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

// Runs a task a frame's time after the window's first frame is painted, for what the first screen
// does not need: it never shares the turn of the event loop that ends the first frame, nor the
// work the first screen starts right after it.
class AfterFirstFrame final : public QObject {
public:
    AfterFirstFrame(QWidget* window, std::function<void()> task)
        : QObject(window)
        , _window(window)
        , _task(std::move(task)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && _task && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == _window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(frameTime, this, [this] {
                std::exchange(_task, {})();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr std::chrono::milliseconds frameTime{16};

    QWidget* _window;
    std::function<void()> _task;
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
    const QPointer<MivoWindowFrame> frame = MivoWindowFrame::install(*run->window);
    frame->followDesktopButtonLayout();
    mivoRestoreWindowGeometry(*run->window, run->preferences);
    run->window->show();
    // The desktop's motion setting and GNOME's button layout are asked after the first frame:
    // their answers came later anyway (gsettings runs as a process of its own), and starting
    // that process from one this size took about 6 ms of the first frame.
    new AfterFirstFrame(run->window.get(), [motion = run->motion.get(), frame] {
        if (motion)
            motion->follow();
        if (frame)
            frame->askDesktopButtonLayout();
    });
}

} // namespace

int main(int argc, char** argv, const HostSetup& setupHost) {
    // Fontconfig reads the system's configuration and font lists the first time a font is asked
    // for, about 7 ms here: it does so beside the application object's set-up, which asks for
    // none, and the interface's fonts are then registered while the window is built (the font
    // database may be used from any thread; the first text style waits for its fonts).
    const std::jthread systemFonts(&MivoFonts::readSystemConfiguration);
    // The web engine is loaded with the first EPUB, but what it needs of the application object
    // is set before that object is made.
    prepareWebEngine();
    GuardedApplication application(argc, argv);
    // Room for what the window and its first frame allocate, made ready beside them: about 2 MB
    // of heap and the backing store, which takes 8 MB at a full-screen 1920 by 1080.
    const std::jthread heap = prepareStartHeap(12u << 20);
    // The asset fonts are registered once that reading is done (MivoFonts waits for it).
    const std::jthread fonts(&MivoFonts::ensureLoaded);
    // The brand's picture, which the boot screen and the sign-in page show, is decoded beside the
    // window's construction; the first to need it waits for it.
    const std::jthread brand([] { mivoBrandImage(); });
    QApplication::setApplicationName(QStringLiteral("Mivo"));
    QApplication::setOrganizationName(QStringLiteral("Tarvoli"));
    // Closing the last window ends the run.
    QApplication::setQuitOnLastWindowClosed(true);

    Run run;
    start(&run, setupHost);
    return QApplication::exec();
}

} // namespace mivo
