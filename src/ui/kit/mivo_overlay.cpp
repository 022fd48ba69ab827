/*
 * Floats modal routes and toasts over a host widget, as children of it that are kept at its size.
 * A lookup finds or creates the overlay, insertions append to one of two lists and restack both,
 * and an event filter follows the host's resizing. The same lists decide what assistive technology
 * sees, through a node that a factory makes for plain hosts. They hold guarded pointers, so an
 * entry destroyed elsewhere leaves a null that every walk must tolerate.
 */
#include "ui/kit/mivo_overlay.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_modal_route.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QWidget>

namespace mivo {

namespace {

// Direct children only: a frame deeper inside may host an overlay of its own, which is not this
// host's.
const MivoOverlay* overlayOf(const QWidget* host) {
    return host->findChild<MivoOverlay*>(QString(), Qt::FindDirectChildrenOnly);
}

// The node of a widget that hosts an overlay: its children are the host's, less the page and the
// routes below while a route is open.
class OverlayHostAccessible : public QAccessibleWidget {
public:
    explicit OverlayHostAccessible(QWidget* host)
        : QAccessibleWidget(host, host->isWindow() ? QAccessible::Window : QAccessible::Client) {}

    int childCount() const override { return int(_children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = _children();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        return int(_children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // With a page, routes A and B opened in that order and a toast, this gives B and the toast.
    // Once B is closing, A takes its place; once both are closing, nothing is left out. Count,
    // child and index all come from this list, so they agree.
    QList<QWidget*> _children() const {
        QList<QWidget*> children;
        const MivoOverlay* overlay = overlayOf(widget());
        const QWidget* modal = overlay ? overlay->modalRoute() : nullptr;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow())
                continue;
            if (!modal || child == modal || overlay->isToast(child))
                children.append(child);
        }
        return children;
    }
};

// A plain widget of the application's own (no Qt class between it and QWidget) that hosts an
// overlay.
bool isPlainHost(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !overlayOf(widget))
        return false;
    for (const QMetaObject* meta = object->metaObject(); meta != &QWidget::staticMetaObject;
         meta = meta->superClass()) {
        // The walk goes from the object's own class up to QWidget. A QMainWindow, for example, is
        // refused here by its name; hostNode then returns null and Qt looks for another node.
        if (QByteArrayView(meta->className()).startsWith("Q"))
            return false;
    }
    return true;
}

QAccessibleInterface* hostNode(const QString& className, QObject* object) {
    return mayBeWidget(className) && isPlainHost(object)
               ? new OverlayHostAccessible(static_cast<QWidget*>(object))
               : nullptr;
}

} // namespace

MivoOverlay::MivoOverlay(QWidget* host)
    : QObject(host)
    , _host(host) {
    // The static makes the first overlay install the factory, once for the process.
    static const bool installed = (QAccessible::installFactory(hostNode), true);
    Q_UNUSED(installed);
    host->installEventFilter(this);
}

QWidget* MivoOverlay::modalRoute() const {
    // Newest first. Destroyed routes fail the cast and closing ones are passed over, so a route
    // below becomes the modal one as soon as the one above starts to close.
    for (auto it = _routes.crbegin(); it != _routes.crend(); ++it) {
        auto* route = qobject_cast<MivoModalRoute*>(it->data());
        if (route && !route->isClosing())
            return route;
    }
    return nullptr;
}

bool MivoOverlay::isToast(const QWidget* widget) const {
    for (const QPointer<QWidget>& toast : _toasts) {
        if (toast == widget)
            return true;
    }
    return false;
}

MivoOverlay& MivoOverlay::of(const QWidget* widget) {
    // The nearest ancestor that hosts one: the window, unless a preview frame (the kit gallery)
    // hosts its own.
    for (const QWidget* host = widget; host; host = host->parentWidget()) {
        if (auto* overlay = host->findChild<MivoOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            return *overlay;
        // A window ends the search, so a dialog does not pick up the overlay of its parent's
        // window.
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
    // setParent hides the widget, and its geometry is relative to the new parent, so show comes
    // last.
    entry->setParent(_host);
    entry->setGeometry(_host->rect());
    entry->show();
    _restack();
}

void MivoOverlay::_restack() {
    // The later raise wins: with route A and a toast present, inserting B raises A, B and then the
    // toast.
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
