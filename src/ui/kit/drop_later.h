#pragma once

#include <QApplication>
#include <QWidget>

namespace mivo {

// Removes a child that may be inside its own event (the button whose tap asked for this): it
// disappears now and is deleted once the event is over. A focus inside it stays where it was:
// with the nearest ancestor that can hold it (a page's scroll view), else nowhere, instead of
// passing, as hiding does, to whatever comes next in the window (a side bar's first entry,
// which would show a ring nobody asked for).
inline void dropLater(QWidget* child) {
    if (!child)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == child || child->isAncestorOf(focus))) {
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
