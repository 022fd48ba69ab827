#include "ui/kit/mivo_overlay.h"

#include <QEvent>
#include <QWidget>

namespace mivo {

MivoOverlay::MivoOverlay(QWidget* host)
    : QObject(host)
    , _host(host) {
    host->installEventFilter(this);
}

MivoOverlay& MivoOverlay::of(const QWidget* widget) {
    // The nearest ancestor that hosts one: the window, unless a preview frame (the kit gallery)
    // hosts its own.
    for (const QWidget* host = widget; host; host = host->parentWidget()) {
        if (auto* overlay = host->findChild<MivoOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            return *overlay;
        if (host->isWindow())
            break;
    }
    return *new MivoOverlay(widget->window());
}

void MivoOverlay::insertRoute(QWidget* route) {
    _insert(_routes, route);
}

void MivoOverlay::insertToast(QWidget* toast) {
    _insert(_toasts, toast);
}

void MivoOverlay::_insert(QList<QPointer<QWidget>>& layer, QWidget* entry) {
    layer.removeAll(nullptr);
    layer.append(entry);
    entry->setParent(_host);
    entry->setGeometry(_host->rect());
    entry->show();
    _restack();
}

void MivoOverlay::_restack() {
    for (const QList<QPointer<QWidget>>* layer : {&_routes, &_toasts}) {
        for (const QPointer<QWidget>& entry : *layer) {
            if (entry)
                entry->raise();
        }
    }
}

bool MivoOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) {
        for (const QList<QPointer<QWidget>>* layer : {&_routes, &_toasts}) {
            for (const QPointer<QWidget>& entry : *layer) {
                if (entry)
                    entry->setGeometry(_host->rect());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mivo
