#include "app/window_geometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace mivo {

namespace {

// Writes the window's geometry whenever it moves or changes size, as well as on each close and
// when the application quits: a process that an update ends at once keeps it too. (The
// preferences write it to disk later, or when the updater flushes them.)
class GeometryKeeper : public QObject {
public:
    GeometryKeeper(QWidget& window, QSettings& preferences)
        : QObject(&window)
        , _window(window)
        , _preferences(preferences) {
        window.installEventFilter(this);
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &GeometryKeeper::keep);
    }

    void keep() {
        _preferences.setValue(QLatin1String(mivoWindowGeometryKey), _window.saveGeometry());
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
};

} // namespace

void mivoRestoreWindowGeometry(QWidget& window, QSettings& preferences) {
    const QByteArray kept = preferences.value(QLatin1String(mivoWindowGeometryKey)).toByteArray();
    if (kept.isEmpty() || !window.restoreGeometry(kept)) {
        QSize size = mivoWindowSize;
        if (const QScreen* screen = window.screen())
            size = size.boundedTo(screen->availableSize());
        window.resize(size);
    }
    new GeometryKeeper(window, preferences);
}

} // namespace mivo
