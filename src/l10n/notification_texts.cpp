/*
 * Turns a notification's kind and JSON payload into a translated title and body with a tone and a
 * route, and its creation time into a short age. describe picks the translation keys and gathers
 * the placeholder values, and describeNotification then looks the texts up. Only the plan's name
 * is translated earlier, because it is itself a placeholder value. The payload readers replace
 * missing or mistyped fields with defaults, so a sparse payload still yields a view.
 */
#include "l10n/notification_texts.h"

#include "l10n/app_strings.h"
#include "services/records/app_notification.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

using Values = AppStrings::Values;

// A payload text; anything else, absence included, reads as empty.
QString textOf(const QJsonObject& payload, const char* name) {
    return payload.value(QLatin1String(name)).toString();
}

// A payload number truncated toward zero; anything else reads as 0.
qint64 wholeOf(const QJsonObject& payload, const char* name) {
    const QJsonValue value = payload.value(QLatin1String(name));
    if (!value.isDouble())
        return 0;
    // Beyond 2^53 a double holds no fraction, and beyond 2^63 it would not fit: keep to the range
    // of whole numbers a JSON number carries exactly.
    constexpr double largest = 9007199254740992.0;
    // 3.9 becomes 3 and -3.9 becomes -3. The clamp has to come before the cast, because converting
    // a double outside the range of qint64 is undefined behaviour.
    return qint64(std::trunc(std::clamp(value.toDouble(), -largest, largest)));
}

// True only for a JSON true: the number 1 and the text "true" both read as false.
bool flagOf(const QJsonObject& payload, const char* name) {
    const QJsonValue value = payload.value(QLatin1String(name));
    return value.isBool() && value.toBool();
}

// The choice made for one kind, before its title and body are translated. The pointers are set
// from string literals, so they stay valid after describe returns.
struct Described {
    // The translation keys of the title and the body, written out in full for the key test.
    const char* titleKey;
    const char* bodyKey;
    // Placeholder names with their values; left empty for kinds whose texts are given none.
    Values values;
    NotificationTone tone;
    const char* route;
};

// Compares the kind with the known ones in turn and returns at the first match. Described is
// filled by position, so the braces must follow the order of its fields: title key, body key,
// values, tone, route. A new kind needs its branch before the final return.
Described describe(const AppStrings& strings, const QString& kind, const QJsonObject& payload) {
    using Tone = NotificationTone;
    // A plan other than "tutoring", a missing one included, gets the name from planMivoPlus.
    const auto plan = [&] {
        const QString name = textOf(payload, "plan") == QLatin1String("tutoring")
                                 ? strings.text(QStringLiteral("planTutoring"))
                                 : strings.text(QStringLiteral("planMivoPlus"));
        return std::pair<QString, QVariant>(QStringLiteral("plan"), name);
    };
    // The first argument is the placeholder in the translated text, the second the payload field
    // it is read from; the two may differ.
    const auto text = [&](const char* placeholder, const char* name) {
        return std::pair<QString, QVariant>(QLatin1String(placeholder), textOf(payload, name));
    };
    // Hands the value over as a number, not as text, so its formatting is left to
    // AppStrings::text.
    const auto whole = [&](const char* placeholder, const char* name) {
        return std::pair<QString, QVariant>(QLatin1String(placeholder), wholeOf(payload, name));
    };

    if (kind == QLatin1String("renewal_reminder")) {
        const Values values{plan(), whole("days", "days")};
        // Only the exact text "automatic" selects the Auto wording; a missing or different
        // payment_mode gets the Manual one.
        if (textOf(payload, "payment_mode") == QLatin1String("automatic"))
            return {"notif.renewalReminderAuto.title", "notif.renewalReminderAuto.body", values,
                    Tone::warn, "/plus"};
        return {"notif.renewalReminderManual.title", "notif.renewalReminderManual.body", values,
                Tone::warn, "/plus"};
    }
    // The placeholder is "days" as in the reminder, but the number comes from "grace_days".
    if (kind == QLatin1String("renewal_due"))
        return {"notif.renewalDue.title", "notif.renewalDue.body",
                Values{plan(), whole("days", "grace_days")}, Tone::warn, "/plus"};
    if (kind == QLatin1String("payment_failed"))
        return {"notif.paymentFailed.title", "notif.paymentFailed.body", Values{plan()}, Tone::bad,
                "/plus"};
    if (kind == QLatin1String("renewed"))
        return {"notif.renewed.title", "notif.renewed.body", Values{plan()}, Tone::good, "/plus"};
    if (kind == QLatin1String("expired"))
        return {"notif.expired.title", "notif.expired.body", Values{plan()}, Tone::bad, "/plus"};
    if (kind == QLatin1String("cancelled"))
        return {"notif.cancelled.title", "notif.cancelled.body", Values{plan()}, Tone::info,
                "/plus"};
    if (kind == QLatin1String("tutor_assigned"))
        return {"notif.tutorAssigned.title", "notif.tutorAssigned.body",
                Values{text("tutor", "tutor")}, Tone::info, "/tutor"};
    if (kind == QLatin1String("review_ready"))
        return {"notif.reviewReady.title", "notif.reviewReady.body", Values{text("node", "node")},
                Tone::good, "/tutor"};
    if (kind == QLatin1String("correction_requested"))
        return {"notif.correctionRequested.title", "notif.correctionRequested.body",
                Values{text("node", "node")}, Tone::warn, "/tutor"};
    // The three session kinds read nothing from the payload, so their texts get no values.
    if (kind == QLatin1String("session_booked"))
        return {"notif.sessionBooked.title", "notif.sessionBooked.body", {}, Tone::info, "/tutor"};
    if (kind == QLatin1String("session_cancelled"))
        return {"notif.sessionCancelled.title",
                "notif.sessionCancelled.body",
                {},
                Tone::info,
                "/tutor"};
    if (kind == QLatin1String("session_reminder"))
        return {
            "notif.sessionReminder.title", "notif.sessionReminder.body", {}, Tone::warn, "/tutor"};
    // Both outcomes share the same values. Without a true "passed" the result reads as failed,
    // which carries the info tone and not the bad one.
    if (kind == QLatin1String("exam_result")) {
        const Values values{text("section", "section"), whole("score", "score"),
                            whole("passing", "passing_score")};
        if (flagOf(payload, "passed"))
            return {"notif.examPassed.title", "notif.examPassed.body", values, Tone::good,
                    "/progress"};
        return {"notif.examFailed.title", "notif.examFailed.body", values, Tone::info, "/progress"};
    }
    if (kind == QLatin1String("badge_earned")) {
        // No fallback to the other language: an empty name stays empty.
        const char* name = strings.languageCode() == QLatin1String("fa") ? "name_fa" : "name_en";
        // The placeholder is "name" in both languages; only the payload field changes with the
        // interface.
        return {"notif.badgeEarned.title", "notif.badgeEarned.body", Values{text("name", name)},
                Tone::good, "/badges"};
    }
    if (kind == QLatin1String("course_completed"))
        return {"notif.courseCompleted.title", "notif.courseCompleted.body",
                Values{text("course", "course")}, Tone::good, "/progress"};
    if (kind == QLatin1String("placement_result"))
        return {"notif.placementResult.title", "notif.placementResult.body",
                Values{whole("score", "score")}, Tone::info, "/progress"};
    // Reached when no comparison above matched; the payload is not read at all.
    return {"notif.other.title", "notif.other.body", {}, Tone::info, "/"};
}

} // namespace

NotificationView describeNotification(const AppStrings& strings,
                                      const AppNotification& notification) {
    const Described described = describe(strings, notification.kind(), notification.payload());
    // One pass of substitution each (AppStrings::text): a title or name from the payload that
    // holds "{score}" is shown as it is.
    const QString titleKey = QLatin1String(described.titleKey);
    const QString bodyKey = QLatin1String(described.bodyKey);
    // Designated initializers must keep the order in which NotificationView declares its fields.
    return NotificationView{
        .title = strings.text(titleKey, described.values),
        .body = strings.text(bodyKey, described.values),
        .tone = described.tone,
        .route = QLatin1String(described.route),
    };
}

// Each unit is cut from the same elapsed milliseconds, and the limits are tested from the smallest
// unit up, so each branch relies on the earlier ones having failed.
QString notificationAge(const AppStrings& strings, const QDateTime& created, const QDateTime& now) {
    // Instants: the zones of the two times do not matter.
    const qint64 elapsed = created.msecsTo(now);
    // Division cuts toward zero: 59,999 ms gives 0, and a creation time 90 seconds ahead gives -1,
    // both below 1. An invalid time on either side makes msecsTo return 0, which also reads as
    // "timeNow".
    const qint64 minutes = elapsed / 60'000;
    if (minutes < 1)
        return strings.text(QStringLiteral("timeNow"));
    if (minutes < 60)
        return strings.text(QStringLiteral("timeMinutesAgo"), {{QStringLiteral("n"), minutes}});
    const qint64 hours = elapsed / 3'600'000;
    if (hours < 24)
        return strings.text(QStringLiteral("timeHoursAgo"), {{QStringLiteral("n"), hours}});
    // Blocks of 24 hours, not calendar days: 30 hours are 108,000,000 ms, which gives 1 and
    // "timeYesterday", while 20 hours still show as hours even if midnight lies between.
    const qint64 days = elapsed / 86'400'000;
    if (days == 1)
        return strings.text(QStringLiteral("timeYesterday"));
    if (days < 7)
        return strings.text(QStringLiteral("timeDaysAgo"), {{QStringLiteral("n"), days}});
    return {};
}

} // namespace mivo
