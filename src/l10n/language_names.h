#pragma once

#include <QString>

namespace mivo {

class AppStrings;

// The name of the language of an ISO 639-1 code ("sv") in the interface's language; for a code
// without a translated name, the language's name as Qt knows it, else the code as it came.
QString languageName(const AppStrings& strings, const QString& code);

} // namespace mivo
