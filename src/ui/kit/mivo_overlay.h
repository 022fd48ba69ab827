#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace mivo {

// The layer of a top-level window on which dialogs, sheets and toasts float. Its entries are
// children of the window that cover it whole, above the window's content: modal routes in the
// order they open, toasts above every route. Every widget finds the overlay through its window,
// so overlays opened from nested content still cover the whole window.
//
// The host's accessibility node is the overlay's as long as the host is a plain widget (the
// root, a preview frame) whose node had not been made before the overlay.
class MivoOverlay : public QObject {
    Q_OBJECT

public:
    // Hosts an overlay on the top-level widget (a child of it, gone with it).
    explicit MivoOverlay(QWidget* host);

    // The overlay of the widget's window; a window gets one the first time it needs one. (A
    // widget inside a frame that hosts an overlay of its own, as the kit gallery's previews do,
    // finds that one.)
    static MivoOverlay& of(const QWidget* widget);

    QWidget* host() const { return _host; }

    // Adds a modal route above the routes already open, below the toasts.
    void insertRoute(QWidget* route);
    // Adds a toast above everything.
    void insertToast(QWidget* toast);

    // The open route above the others, unless it is closing. While there is one, assistive
    // technology reads only it and the toasts: the host's node leaves the page behind out.
    QWidget* modalRoute() const;
    bool isToast(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _insert(QList<QPointer<QWidget>>& layer, QWidget* entry);
    void _restack();

    QWidget* _host;
    QList<QPointer<QWidget>> _routes;
    QList<QPointer<QWidget>> _toasts;
};

} // namespace mivo
