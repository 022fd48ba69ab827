/*
 * Opens a text as a web address and reports whether the launcher took it. The text has to pass
 * webAddress() before a launcher sees it, and the overloads without a launcher make a desktop one
 * for the call. With a context, a failed launch also shows a dialog with the address; a refused
 * address shows none.
 */
#include "ui/open_web_address.h"

#include "l10n/app_strings.h"
#include "services/web_address.h"
#include "ui/desktop_browser_launcher.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/mivo_text.h"

#include <QDebug>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int addressGap = 12;

// Says that the browser did not open and shows the address by itself, to be selected and copied:
// as it is, with Latin digits and left to right, in every interface language.
QCoro::Task<> tellNotOpened(QWidget* context, QString address) {
    const AppStrings strings = AppStrings::of(context);
    auto* close = new MivoButton(strings.text(QStringLiteral("close")));
    close->setCompact(true);
    // The button is also the connection's context object, so the captured pointer cannot outlive
    // it.
    QObject::connect(close, &MivoPressable::tapped, close,
                     [close] { MivoModalRoute::close(close); });
    auto* text = new DirectedText(address, MivoText::bodyStrong());
    text->setTextDirection(Qt::LeftToRight);
    auto* place = new QWidget;
    auto* column = new QVBoxLayout(place);
    column->setContentsMargins(0, addressGap, 0, 0);
    auto* selectable = new MivoSelectable(text);
    selectable->setTabStop(true); // no pointer needed to copy it
    column->addWidget(selectable);
    auto* body =
        new MivoDialogBody(strings.text(QStringLiteral("browserNotOpenedTitle")),
                           strings.text(QStringLiteral("browserNotOpenedBody")), {close}, place);
    // The coroutine is suspended here after its caller has returned, which is why the address is
    // taken by value: a reference to the caller's temporary string would dangle.
    co_await showMivoDialog(context, body);
}

} // namespace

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

bool openWebAddress(const QString& text, BrowserLauncher& launcher, QWidget* context) {
    const std::optional<QUrl> address = webAddress(text);
    if (!address) {
        qDebug() << "An address that is not http or https was not opened.";
        return false;
    }
    if (launcher.open(*address))
        return true;
    // Without a context the return value alone tells of the failure.
    if (context) {
        // A QCoro task starts at once and keeps running after its Task object is gone, so false is
        // returned while the dialog is still open.
        [[maybe_unused]] QCoro::Task<> told = tellNotOpened(context, address->toString());
    }
    return false;
}

bool openWebAddress(const QString& text, QWidget* context) {
    // Lives only for this call, which is enough: the dialog that may outlast it is never given the
    // launcher.
    DesktopBrowserLauncher launcher;
    return openWebAddress(text, launcher, context);
}

} // namespace mivo
