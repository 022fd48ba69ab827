#pragma once

#include <QDateTime>
#include <QString>

namespace mivo {

class AppNotification;
class AppStrings;

// The colour class of a notification, in the order the lists' palettes follow.
enum class NotificationTone { info, good, warn, bad };

// What the interface shows of one notification and where a tap on it leads.
struct NotificationView {
    QString title{};
    QString body{};
    NotificationTone tone = NotificationTone::info;
    // One of "/plus", "/tutor", "/progress", "/badges" and "/".
    QString route{};
};

// The translated texts, tone and route of a notification. Its kind is compared exactly; a kind
// the application does not know shows the "other" texts and opens the home page. Payload values
// are read leniently: a missing text is empty, a missing number 0.
NotificationView describeNotification(const AppStrings& strings,
                                      const AppNotification& notification);

// How long ago a notification came, measured from `now`: "timeNow" below a minute (also for a
// creation time in the future), then minutes, hours, "yesterday" (24 to 47 hours) and days up to
// six; the empty text from seven days on, when no age is shown.
QString notificationAge(const AppStrings& strings, const QDateTime& created, const QDateTime& now);

} // namespace mivo
