#pragma once

#include <QString>

namespace mivo {

class BrowserLauncher;

// Opens an address the service handed out in the system browser, but only one that webAddress
// accepts (http or https); gives whether it was opened. Screens open checkout pages and sample
// files only through this.
bool openWebAddress(const QString& text, BrowserLauncher& launcher);
// The same through the desktop's URL handler.
bool openWebAddress(const QString& text);

} // namespace mivo
