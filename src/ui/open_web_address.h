#pragma once

#include <QString>

class QWidget;

namespace mivo {

class BrowserLauncher;

// Opens an address the service handed out in the system browser, but only one that webAddress
// accepts (http or https); gives whether it was opened. Screens open checkout pages and sample
// files only through this.
bool openWebAddress(const QString& text, BrowserLauncher& launcher);
// The same through the desktop's URL handler.
bool openWebAddress(const QString& text);
// As above; when a web address was given but the browser did not open it, a dialog says so in
// the context's language and direction and shows the address for the learner to select and copy.
bool openWebAddress(const QString& text, BrowserLauncher& launcher, QWidget* context);
bool openWebAddress(const QString& text, QWidget* context);

} // namespace mivo
