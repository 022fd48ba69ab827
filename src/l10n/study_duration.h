#pragma once

#include <QString>
#include <QtGlobal>

namespace mivo {

class AppStrings;

// An amount of study time in whole minutes, rounded to the nearest (halves up), at least one
// minute for any time above zero: "45 min", "2 h", "1 h 5 min" in the interface's language and
// digits.
QString studyDuration(const AppStrings& strings, qint64 seconds);

} // namespace mivo
