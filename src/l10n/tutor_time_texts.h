#pragma once

#include <QDateTime>
#include <QString>

namespace mivo {

class AppStrings;

// The texts of a tutoring moment: a session, a free slot, a review deadline. They read the
// moment's own calendar fields and convert nothing, so callers pass local times. In the Persian
// interface every digit is Persian.

// The moment's day as weekdayDateText writes it: "Wednesday 5 Mar", "چهارشنبه ۱۵ اسفند".
QString tutorDay(const AppStrings& strings, const QDateTime& time);

// The hour on a 24-hour clock and the minute, two digits each: "09:05".
QString tutorTime(const AppStrings& strings, const QDateTime& time);

// tutorDay, " · ", tutorTime.
QString tutorDateTime(const AppStrings& strings, const QDateTime& time);

} // namespace mivo
