#pragma once

#include <QtCore/qnamespace.h>

class QWindow;

namespace mivo {

// What the title-less window asks of the windowing system: the system's own move and resize,
// started from a press in the title strip or on an edge, and whether a compositor draws the
// desktop, so that the window can be translucent. A test puts a recording one in its place.
class WindowPlatform {
public:
    virtual ~WindowPlatform() = default;

    // Each gives whether the system took the move or resize over.
    virtual bool startSystemMove(QWindow& window);
    virtual bool startSystemResize(QWindow& window, Qt::Edges edges);
    // Whether windows may be translucent: always under Wayland, under X11 while a compositing
    // manager runs, never elsewhere.
    virtual bool composites() const;
};

} // namespace mivo
