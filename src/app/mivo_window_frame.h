#pragma once

#include "app/window_button_layout.h"
#include "app/window_platform.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QMainWindow;
class QMenu;
class QMenuBar;
class QProcess;

namespace mivo {

class MivoIconButton;

// The frame of the title-less window: a transparent strip along the window's top edge, as high as
// the padding the pages keep clear at the top, that holds the window's buttons (and the host's
// menu where the toolkit would draw its menu bar in the window) and serves, with the screen
// frame's top bar, as the title bar: a drag moves the window with the system's own move, a double
// click maximises and restores it. A press on any edge or corner resizes it with the system's own
// resize. The buttons lie on the sides and in the order the desktop uses, whatever the
// interface's direction; their labels follow the interface's language. They take no keyboard
// focus, as a desktop title bar's; F10 opens the menu.
class MivoWindowFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 32;
    static constexpr int buttonDiameter = 24;
    // How far from an edge a press resizes, and from a corner along its edges.
    static constexpr int edgeGrip = 6;
    static constexpr int cornerGrip = 16;

    // Makes the window title-less, translucent where the platform composites, and gives it the
    // frame, which the window owns. Call before the window is first shown.
    static MivoWindowFrame*
    install(QMainWindow& window,
            std::unique_ptr<WindowPlatform> platform = std::make_unique<WindowPlatform>());
    // The frame of the widget's window, if it has one.
    static MivoWindowFrame* of(const QWidget* widget);
    // Ends GNOME's settings tool if it has not answered yet.
    ~MivoWindowFrame() override;
    // Lets a title area (the strip, the top bar) handle a mouse event that reached it, that is one
    // none of its children took: gives whether it did.
    static bool titleAreaEvent(QWidget* area, QEvent* event);

    void setButtonLayout(const WindowButtonLayout& layout);
    // Reads the desktop's layout from the toolkit settings file.
    void followDesktopButtonLayout();
    // Asks GNOME's settings service for its layout, where the file did not say it; takes it
    // when the service answers. The service's tool runs as a process of its own.
    void askDesktopButtonLayout();
    // The layout in use, with the menu where the window shows it.
    WindowButtonLayout buttonLayout() const;
    // The button of a part, or none while the layout leaves it out.
    MivoIconButton* button(WindowPart part) const;
    // The edges a point of the window lies on, for a resize: none while maximised or full screen.
    Qt::Edges edgesAt(const QPoint& point) const;
    void toggleMaximized();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MivoWindowFrame(QMainWindow& window, std::unique_ptr<WindowPlatform> platform);

    // A move or resize the system refused, which the window then follows the pointer for itself.
    struct PointerDrag {
        QPointF pressedAt; // on the screen
        QRect from;
        Qt::Edges edges; // none: a move
    };

    bool _titleEvent(QEvent* event);
    bool _windowHandleEvent(QEvent* event);
    void _followPointer(const QPointF& at);
    void _hookWindowHandle();
    void _restoreCursor(const QPoint& point);
    QMenuBar* _hostMenuBar() const;
    // The host's menu under its button; opened by its key (F10), with its first item active.
    void _openMenu(bool byKey);
    void _endDesktopTool();
    void _relabel();
    void _place();
    Qt::LayoutDirection _readingDirection() const;

    // Only the widget's side of the window is used after the frame is made: the window may be
    // on its way out when it sends its last events.
    QWidget& _window;
    QPointer<QWidget> _content;
    QPointer<QMenuBar> _menuBar;
    std::unique_ptr<WindowPlatform> _platform;
    WindowButtonLayout _layout;
    // What the toolkit settings file says of the layout; empty when it says nothing.
    QString _layoutFromFile;
    // GNOME's settings tool while it has not answered: it goes with the frame, or with the
    // application when that quits first.
    QPointer<QProcess> _desktopTool;
    std::map<WindowPart, MivoIconButton*> _buttons;
    QPointer<QWindow> _handle;
    QPointer<QMenu> _menu;
    // Where a press in a title area began, until it moves the window or ends.
    std::optional<QPointF> _pressAt;
    std::optional<PointerDrag> _pointerDrag;
    bool _edgeCursor = false;
};

} // namespace mivo
