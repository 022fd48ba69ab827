#pragma once

#include "ui/kit/mivo_focus_ring.h"

#include <QRegion>
#include <QWidget>

namespace mivo::test {

// What the widgets around a focused element cut off its focus ring, in window coordinates:
// the ring's rectangle less the part every widget from the ring's host up to the window shows.
// Empty when the ring shows whole; the ring's own rectangle when the element shows none.
inline QRegion focusRingCut(const QWidget& element) {
    const QWidget* window = element.window();
    const int gap = int(MivoFocusRing::gap);
    const QRect wanted =
        QRect(element.mapTo(window, QPoint(0, 0)), element.size()).adjusted(-gap, -gap, gap, gap);
    for (const MivoFocusRing* ring : window->findChildren<MivoFocusRing*>()) {
        if (!ring->isVisible() || QRect(ring->mapTo(window, QPoint(0, 0)), ring->size()) != wanted)
            continue;
        QRect shown = wanted;
        for (const QWidget* host = ring->parentWidget(); host; host = host->parentWidget())
            shown &= QRect(host->mapTo(window, QPoint(0, 0)), host->size());
        return QRegion(wanted) - QRegion(shown);
    }
    return QRegion(wanted);
}

} // namespace mivo::test
