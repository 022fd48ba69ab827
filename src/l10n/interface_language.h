#pragma once

#include <QLocale>

namespace mivo {

// The interface's language for everything that is not (yet) placed under the root: a widget made
// without a parent, and every child made inside it, takes this locale and its direction, so that
// texts looked up while a page or a view is being built come out in the interface's language.
// Qt's own texts (the file dialog, the window menu's standard items) follow it too. The root sets
// it on every change of the language; returns false when it was already the language.
bool setInterfaceLanguage(const QLocale& locale);

} // namespace mivo
