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
    QWidget* window = widget->window();
    auto* overlay = window->findChild<MivoOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    return overlay ? *overlay : *new MivoOverlay(window);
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
