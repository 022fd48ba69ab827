#pragma once

class QMainWindow;

namespace mivo {

class AppStrings;

// The host's menu bar where the platform has no global one and the toolkit draws it in the
// window: it takes the window's dark colours (and its menus too) instead of the toolkit's light
// ones, so that no light strip stands above the page, and the host's items (About) stay at hand.
// A global menu bar is left as it is.
void mivoFitWindowMenuBar(QMainWindow& window);

} // namespace mivo

namespace mivo {

// The host's menu in the interface's language: the menu that holds the About item is named after
// the application, and the item says "About" with the application's name.
void mivoTranslateWindowMenu(QMainWindow& window, const AppStrings& strings);

} // namespace mivo
