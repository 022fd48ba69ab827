#include "ui/open_web_address.h"

#include "services/web_address.h"
#include "ui/desktop_browser_launcher.h"

#include <QDebug>

namespace mivo {

bool openWebAddress(const QString& text, BrowserLauncher& launcher) {
    const std::optional<QUrl> address = webAddress(text);
    if (!address) {
        qDebug() << "An address that is not http or https was not opened.";
        return false;
    }
    return launcher.open(*address);
}

bool openWebAddress(const QString& text) {
    DesktopBrowserLauncher launcher;
    return openWebAddress(text, launcher);
}

} // namespace mivo
