/*
 * Reads the desktop's button layout text from the toolkit's settings file and parses such text
 * into the parts of the left and right side. Both sides are filled through one shared list of
 * parts already seen, so a parsed layout holds each part at most once. The menu variants work on
 * copies and leave the layout they are called on unchanged.
 */
#include "app/window_button_layout.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <algorithm>
#include <optional>

namespace mivo {

namespace {

std::optional<WindowPart> partNamed(QStringView name) {
    if (name == u"close")
        return WindowPart::close;
    if (name == u"minimize")
        return WindowPart::minimize;
    if (name == u"maximize")
        return WindowPart::maximize;
    if (name == u"appmenu" || name == u"menu" || name == u"icon")
        return WindowPart::menu;
    return std::nullopt;
}

// The parts one side names; a part named before, on this side or the other, is skipped.
QList<WindowPart> sideParts(QStringView side, QList<WindowPart>& seen) {
    QList<WindowPart> parts;
    for (QStringView name : side.split(u',')) {
        const std::optional<WindowPart> part = partNamed(name.trimmed());
        // For "close,icon:menu,close" the left side takes close and menu, and the right side stays
        // empty, since both of its names were seen.
        if (part && !seen.contains(*part)) {
            seen.append(*part);
            parts.append(*part);
        }
    }
    return parts;
}

QList<WindowPart> without(QList<WindowPart> parts, WindowPart part) {
    parts.removeAll(part);
    return parts;
}

} // namespace

WindowButtonLayout WindowButtonLayout::parse(const QString& text, bool desktopRightToLeft) {
    const qsizetype colon = text.indexOf(u':');
    const QStringView all(text);
    QList<WindowPart> seen;
    WindowButtonLayout layout;
    layout.left = sideParts(colon < 0 ? all : all.left(colon), seen);
    if (colon >= 0)
        layout.right = sideParts(all.mid(colon + 1), seen);
    // Nothing was recognised, so the fallback is parsed with the same direction and is mirrored
    // too. Comparing with the fallback itself keeps this call from repeating without end.
    if (seen.isEmpty() && text != QLatin1String(fallback))
        return parse(QLatin1String(fallback), desktopRightToLeft);
    // Right to left, the fallback becomes close, maximize, minimize on the left and the menu on
    // the right.
    if (desktopRightToLeft) {
        std::swap(layout.left, layout.right);
        std::reverse(layout.left.begin(), layout.left.end());
        std::reverse(layout.right.begin(), layout.right.end());
    }
    return layout;
}

WindowButtonLayout WindowButtonLayout::withMenu() const {
    if (left.contains(WindowPart::menu) || right.contains(WindowPart::menu))
        return *this;
    WindowButtonLayout layout = *this;
    // With close on neither side the menu goes left too.
    if (left.contains(WindowPart::close) && !right.contains(WindowPart::close))
        layout.right.append(WindowPart::menu);
    else
        layout.left.prepend(WindowPart::menu);
    return layout;
}

WindowButtonLayout WindowButtonLayout::withoutMenu() const {
    return {without(left, WindowPart::menu), without(right, WindowPart::menu)};
}

QString desktopButtonLayoutFromSettingsFile(const QString& configFolder) {
    const QString path = QDir(configFolder).filePath(QStringLiteral("gtk-3.0/settings.ini"));
    if (!QFile::exists(path))
        return {};
    const QSettings settings(path, QSettings::IniFormat);
    // The file's format reads an unquoted list with commas as several values.
    const QVariant value = settings.value(QStringLiteral("Settings/gtk-decoration-layout"));
    // "menu:minimize,close" arrives as "menu:minimize" and "close"; joining restores the text that
    // parse expects.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace mivo
