#pragma once

#include <QList>
#include <QString>

namespace mivo {

// The parts of the window's title strip that the desktop places: its menu and its buttons.
enum class WindowPart { menu, minimize, maximize, close };

// Where the desktop puts the window's buttons: the parts on the left and on the right of the
// title strip, each side from left to right. Read from a layout in the desktop's notation,
// "appmenu:minimize,maximize,close": the parts before the colon go to the left, those after it
// to the right; "appmenu", "menu" and "icon" stand for the menu, other names are skipped.
struct WindowButtonLayout {
    QList<WindowPart> left;
    QList<WindowPart> right;

    // The layout when the desktop says nothing: the menu on the left, the buttons on the right.
    static constexpr char fallback[] = "appmenu:minimize,maximize,close";

    // The layout a desktop's text describes; the fallback for an empty text or one that names
    // no part. A desktop written right to left mirrors its layout, as its own windows do: the
    // sides swap and each side's order turns round.
    static WindowButtonLayout parse(const QString& text, bool desktopRightToLeft = false);

    // The same layout with the menu: where the layout puts it, else at the outer end of the
    // side the close button is not on.
    WindowButtonLayout withMenu() const;
    // The same layout without the menu.
    WindowButtonLayout withoutMenu() const;

    bool operator==(const WindowButtonLayout&) const = default;
};

// The desktop's layout as far as it can be read without asking anyone (the toolkit settings
// file that desktops keep in step with their window manager), else an empty text.
QString desktopButtonLayoutFromSettingsFile(const QString& configFolder);

} // namespace mivo
