/*
 * Keeps study time in two tallies that addSeconds fills together: per day split by source, and per
 * course over all recorded time. The constructor replays the seed through addSeconds, so seeded
 * time and time added later are counted alike. The statistics and streaks are worked out from
 * these tallies on each call and not stored.
 */
#include "study_log.h"

#include <QJsonArray>

namespace mivo::dev {

namespace {

QString dayKey(const QDate& day) {
    return day.toString(Qt::ISODate);
}

} // namespace

const QStringList StudyLog::sources{QStringLiteral("lesson"), QStringLiteral("exam"),
                                    QStringLiteral("reading"), QStringLiteral("tutor")};

int StudyLog::Day::total() const {
    int sum = 0;
    for (const int part : seconds)
        sum += part;
    return sum;
}

StudyLog::StudyLog(const QJsonObject& seed)
    : _goalMinutes(seed.value("goal_minutes").toInt(10)) {
    const QString courseId = seed.value("course_id").toString();
    const QDate today = QDate::currentDate();
    for (const QJsonValue& value : seed.value("days").toArray()) {
        const QJsonObject entry = value.toObject();
        // Seed days count back from the current local date, so the history stays recent whenever
        // the program runs: 0 or a missing value is today, 3 is three days ago.
        const QDate day = today.addDays(-entry.value("days_ago").toInt());
        for (const QString& source : sources)
            addSeconds(day, source, source == u"reading" ? QString() : courseId,
                       entry.value(source).toInt());
        // Adding instead of assigning lets two seed entries for the same day sum up.
        _days[day].lessons += entry.value("lessons").toInt();
        _days[day].exams += entry.value("exams").toInt();
    }
}

void StudyLog::addSeconds(const QDate& day, const QString& source, const QString& courseId,
                          int seconds) {
    // Returning before the map access keeps an empty day or course from being created.
    if (seconds <= 0)
        return;
    _days[day].seconds[source] += seconds;
    if (!courseId.isEmpty())
        _courseSeconds[courseId] += seconds;
}

QJsonObject StudyLog::stats(const QDate& today, int days,
                            const QHash<QString, QString>& titles) const {
    QJsonArray dayList;
    QHash<QString, int> bySource;
    // The range includes today: with today the 10th and 7 days it runs from the 4th to the 10th.
    // With 0 days it starts tomorrow and the list stays empty.
    for (QDate day = today.addDays(1 - days); day <= today; day = day.addDays(1)) {
        // A day without an entry reads as an empty one, so gaps appear as zeros and the map is not
        // changed.
        const Day entry = _days.value(day);
        for (auto part = entry.seconds.begin(); part != entry.seconds.end(); ++part)
            bySource[part.key()] += part.value();
        dayList.append(QJsonObject{{"date", dayKey(day)},
                                   {"seconds", entry.total()},
                                   {"lessons", entry.lessons},
                                   {"exams", entry.exams}});
    }
    QJsonArray sourceList;
    // Walking the fixed list instead of the hash gives a stable order; a source without time in
    // the range is left out.
    for (const QString& source : sources) {
        if (bySource.contains(source))
            sourceList.append(QJsonObject{{"source", source}, {"seconds", bySource.value(source)}});
    }
    // These totals cover all recorded time, not just the requested days, and come in the hash's
    // unspecified order.
    QJsonArray courseList;
    for (auto course = _courseSeconds.begin(); course != _courseSeconds.end(); ++course)
        courseList.append(QJsonObject{{"course_id", course.key()},
                                      {"title", titles.value(course.key())},
                                      {"seconds", course.value()}});
    return QJsonObject{{"goal_minutes", _goalMinutes},
                       {"today", dayKey(today)},
                       {"days", dayList},
                       {"by_source", sourceList},
                       {"by_course", courseList}};
}

QJsonObject StudyLog::activity(const QDate& today) const {
    const auto active = [this](const QDate& day) { return _days.value(day).active(); };

    int current = 0;
    // A streak that reached yesterday still stands while today has not been studied yet.
    for (QDate day = active(today) ? today : today.addDays(-1); active(day); day = day.addDays(-1))
        ++current;
    int longest = 0;
    int run = 0;
    QDate previous;
    for (auto entry = _days.begin(); entry != _days.end(); ++entry) {
        if (!entry.value().active())
            continue;
        // This relies on the map iterating by date. Active days 3, 4 and 6 give runs of 1, 2 and
        // 1, so the longest is 2.
        run = previous.isValid() && previous.addDays(1) == entry.key() ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = entry.key();
    }
    QJsonArray days;
    // Four weeks including today, 28 entries.
    for (QDate day = today.addDays(-27); day <= today; day = day.addDays(1))
        days.append(QJsonObject{{"date", dayKey(day)}, {"active", active(day)}});
    return QJsonObject{{"current_streak", current},
                       {"longest_streak", longest},
                       {"active_today", active(today)},
                       {"days", days}};
}

} // namespace mivo::dev
