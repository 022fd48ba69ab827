#include "l10n/spoken_list.h"

namespace mivo {

QString spokenList(const QLocale& locale, const QStringList& names) {
    return names.join(locale.language() == QLocale::Persian ? QStringLiteral("\u060C ")
                                                            : QStringLiteral(", "));
}

} // namespace mivo
