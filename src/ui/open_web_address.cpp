#include "ui/open_web_address.h"

#include "l10n/app_strings.h"
#include "services/web_address.h"
#include "ui/desktop_browser_launcher.h"
#include "ui/kit/mivo_toast.h"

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

bool openWebAddress(const QString& text, BrowserLauncher& launcher, const QWidget* context) {
    const std::optional<QUrl> address = webAddress(text);
    if (!address) {
        qDebug() << "An address that is not http or https was not opened.";
        return false;
    }
    if (launcher.open(*address))
        return true;
    if (context) {
        // The address keeps its own direction inside the sentence.
        const QString isolated = QChar(0x2068) + address->toString() + QChar(0x2069);
        showMivoToast(context, AppStrings::of(context).text(QStringLiteral("browserNotOpened"),
                                                            {{"address", isolated}}));
    }
    return false;
}

bool openWebAddress(const QString& text, const QWidget* context) {
    DesktopBrowserLauncher launcher;
    return openWebAddress(text, launcher, context);
}

} // namespace mivo
