#pragma once

#include <QWidget>

namespace mivo {

// Removes a child that may be inside its own event (the button whose tap asked for this): it
// disappears now and is deleted once the event is over.
inline void dropLater(QWidget* child) {
    if (!child)
        return;
    child->hide();
    child->deleteLater();
}

} // namespace mivo
