#pragma once

#include "l10n/app_strings.h"

#include <QLocale>

namespace mivo::test {

// The two interface languages' tables, loaded once per test program.
inline const AppStrings& persian() {
    static const AppStrings strings = AppStrings::load(QLocale(QLocale::Persian, QLocale::Iran));
    return strings;
}

inline const AppStrings& english() {
    static const AppStrings strings = AppStrings::load(QLocale(QLocale::English));
    return strings;
}

} // namespace mivo::test
