#pragma once

#include "ui/kit/mivo_focus_scope.h"

#include <QApplication>
#include <QWidget>

namespace mivo {

// Removes a child that may be inside its own event (the button whose tap asked for this): it
// disappears now and is deleted once the event is over. A focus inside it stays in the page: the
// page's focus scope takes it to the same control built anew, else the nearest one, once the new
// parts have shown. Outside a scope it stays with the nearest ancestor that can hold it, else
// nowhere, instead of passing, as hiding does, to whatever comes next in the window.
inline void dropLater(QWidget* child) {
    if (!child)
        return;
    const auto inChild = [child](const QWidget* focus) {
        return focus && (focus == child || child->isAncestorOf(focus));
    };
    if (QWidget* focus = QApplication::focusWidget();
        inChild(focus) && !MivoFocusScope::handOver(child)) {
        QWidget* holder = child->parentWidget();
        while (holder && !holder->isWindow() &&
               (holder->focusPolicy() == Qt::NoFocus || holder->focusProxy()))
            holder = holder->parentWidget();
        if (holder && !holder->isWindow())
            holder->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }
    child->hide();
    child->deleteLater();
}

} // namespace mivo
