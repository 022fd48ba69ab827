#include "app/window_geometry.h"

#include "services/preference_writer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <utility>

namespace mivo {

namespace {

// Writes the window's geometry whenever it moves or changes size, as well as on each close and
// when the application quits: a process that an update ends at once keeps it too. The
// preferences' writer puts it on disk off the interface thread (a drag that resizes the window
// would otherwise rewrite the file between its frames), and at the latest when the application
// quits or the updater flushes the preferences.
class GeometryKeeper : public QObject {
public:
    // `kept`: what the preferences hold now.
    GeometryKeeper(QWidget& window, QSettings& preferences, QByteArray kept)
        : QObject(&window)
        , _window(window)
        , _preferences(preferences)
        , _kept(std::move(kept)) {
        window.installEventFilter(this);
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            keep();
            PreferenceWriter::shared().flush();
        });
    }

    // Only a geometry that differs from the one kept: a start shows the window where the last
    // run left it, and rewriting the file then only runs beside the start.
    void keep() {
        QByteArray geometry = _window.saveGeometry();
        if (geometry == _kept)
            return;
        _kept = geometry;
        PreferenceWriter::shared().write(_preferences.fileName(), _preferences.format(),
                                         QLatin1String(mivoWindowGeometryKey), std::move(geometry));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &_window) {
            switch (event->type()) {
            case QEvent::Close:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                keep();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& _window;
    QSettings& _preferences;
    QByteArray _kept;
};

} // namespace

void mivoRestoreWindowGeometry(QWidget& window, QSettings& preferences) {
    const QString key = QLatin1String(mivoWindowGeometryKey);
    const QByteArray kept = PreferenceWriter::shared()
                                .waiting(preferences.fileName(), key)
                                .value_or(preferences.value(key))
                                .toByteArray();
    if (kept.isEmpty() || !window.restoreGeometry(kept)) {
        QSize size = mivoWindowSize;
        if (const QScreen* screen = window.screen())
            size = size.boundedTo(screen->availableSize());
        window.resize(size);
    }
    new GeometryKeeper(window, preferences, kept);
}

} // namespace mivo
