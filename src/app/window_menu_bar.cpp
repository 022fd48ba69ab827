/*
 * Recolours and renames the menu bar that a main window already has. Both functions look it up
 * through menuWidget(), which, unlike menuBar(), creates none, so a window without a QMenuBar is
 * left alone. Palettes are derived from each widget's current one, so roles not set here keep
 * their colours.
 */
#include "app/window_menu_bar.h"

#include "l10n/app_strings.h"
#include "ui/mivo_colors.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace mivo {

namespace {

QPalette darkPalette(const QPalette& base, const QColor& background) {
    QPalette palette = base;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(role, MivoColors::text);
    palette.setColor(QPalette::Highlight, MivoColors::raised);
    // Setting a role without a group covers every group, so the disabled colour has to come after
    // the general text colour to last.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, MivoColors::muted);
    return palette;
}

} // namespace

void mivoFitWindowMenuBar(QMainWindow& window) {
    auto* bar = qobject_cast<QMenuBar*>(window.menuWidget());
    if (!bar || bar->isNativeMenuBar())
        return;
    bar->setPalette(darkPalette(bar->palette(), MivoColors::ink));
    // The menus open as windows of their own, which take no palette from the bar.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        menu->setPalette(darkPalette(menu->palette(), MivoColors::surface));
}

void mivoTranslateWindowMenu(QMainWindow& window, const AppStrings& strings) {
    auto* bar = qobject_cast<QMenuBar*>(window.menuWidget());
    if (!bar)
        return;
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // The item is found by its role, not its text, so a later call in another language
            // still finds it.
            if (action->menuRole() != QAction::AboutRole)
                continue;
            action->setText(strings.text(QStringLiteral("aboutTitle")));
            menu->setTitle(strings.text(QStringLiteral("appName")));
        }
    }
}

} // namespace mivo
