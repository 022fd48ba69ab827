/*
 * Asks the desktop to open an address; true means requested, not displayed.
 */
#include "ui/desktop_browser_launcher.h"

#include <QDesktopServices>

namespace mivo {

bool DesktopBrowserLauncher::open(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

} // namespace mivo
