#pragma once

#include "app/mivo_screen.h"

#include <QWidget>

namespace mivo::test {

// The screen frame a page shows itself in: the page itself, else the frame shown inside it (a
// route loader's). Null for a page without one (a lesson).
inline MivoScreen* frameOf(QWidget* page) {
    if (auto* screen = qobject_cast<MivoScreen*>(page))
        return screen;
    for (MivoScreen* screen : page ? page->findChildren<MivoScreen*>() : QList<MivoScreen*>()) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

} // namespace mivo::test
