/*
 * Answers questions about study time from a list of days read from JSON. The figures over several
 * days go through last(), which takes entries from the end of the list, so they count entries and
 * not calendar dates. withToday() and withGoal() return a changed copy and leave the original as
 * it is.
 */
#include "services/records/study_stats.h"

#include "services/record_reader.h"

#include <algorithm>
#include <limits>

namespace mivo {

namespace {

constexpr int monthDays = 30;

} // namespace

StudyStats StudyStats::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StudyStats stats;
    stats._goalMinutes = read.integer("goal_minutes", 10);
    stats._today = read.text("today");
    stats._days = read.recordList<StudyDay>("days");
    stats._bySource = read.recordList<StudySource>("by_source");
    stats._byCourse = read.recordList<StudyCourse>("by_course");
    return stats;
}

StudyStats StudyStats::withToday(int seconds) const {
    StudyStats stats = *this;
    // Without days there is no entry to raise, and last() on an empty list would be undefined.
    if (stats._days.isEmpty())
        return stats;
    StudyDay& today = stats._days.last();
    // The sum is made in 64 bits and then clamped, since overflowing an int is undefined:
    // 2147483000 + 1000 gives 2147483647.
    today._seconds =
        int(std::clamp<qint64>(qint64(today._seconds) + seconds, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max()));
    return stats;
}

StudyStats StudyStats::withGoal(int minutes) const {
    StudyStats stats = *this;
    stats._goalMinutes = minutes;
    return stats;
}

bool StudyStats::isEmpty() const {
    return _days.isEmpty();
}

int StudyStats::todaySeconds() const {
    return _days.isEmpty() ? 0 : _days.last().seconds();
}

double StudyStats::goalRatio() const {
    const qint64 goalSeconds = qint64(_goalMinutes) * 60;
    // Keeps the division below from running with 0. A goal of 10 minutes is 600 seconds, so 150
    // seconds give 0.25 and 900 seconds are capped at 1.
    if (goalSeconds == 0)
        return 0;
    return std::clamp(double(todaySeconds()) / double(goalSeconds), 0.0, 1.0);
}

QList<StudyDay> StudyStats::last(int count) const {
    // With 5 days and a count of 7 the start would be -2; it is raised to 0 and all 5 days come
    // back.
    return _days.mid(std::max<qsizetype>(0, _days.size() - count));
}

qint64 StudyStats::secondsIn(int count) const {
    qint64 sum = 0;
    for (const StudyDay& day : last(count))
        sum += day.seconds();
    return sum;
}

int StudyStats::activeDaysIn(int count) const {
    const QList<StudyDay> days = last(count);
    return int(std::count_if(days.begin(), days.end(),
                             [](const StudyDay& day) { return day.seconds() > 0; }));
}

qint64 StudyStats::averageSecondsIn(int count) const {
    const int active = activeDaysIn(count);
    // Idle days do not lower the average: days of 600, 0 and 300 seconds give 900 / 2 = 450.
    return active == 0 ? 0 : secondsIn(count) / active;
}

qint64 StudyStats::lessonsIn() const {
    qint64 sum = 0;
    for (const StudyDay& day : last(monthDays))
        sum += day.lessons();
    return sum;
}

int StudyStats::goalDaysIn() const {
    const qint64 goalSeconds = qint64(_goalMinutes) * 60;
    // Without this check a goal of 0 would count idle days as reached too.
    if (goalSeconds <= 0)
        return 0;
    const QList<StudyDay> days = last(monthDays);
    return int(std::count_if(days.begin(), days.end(), [goalSeconds](const StudyDay& day) {
        return day.seconds() >= goalSeconds;
    }));
}

std::optional<StudyDay> StudyStats::bestDayIn() const {
    std::optional<StudyDay> best;
    for (const StudyDay& day : last(monthDays)) {
        if (day.seconds() > (best ? best->seconds() : 0))
            best = day;
    }
    return best;
}

QList<StudyBucket> StudyStats::buckets(StudyRange range) const {
    QList<StudyBucket> bars;
    if (range != StudyRange::quarter) {
        for (const StudyDay& day : last(range == StudyRange::week ? 7 : monthDays))
            bars.append(StudyBucket(day.day(), day.seconds()));
        return bars;
    }
    // 91 days make 13 bars of 7 days. With only 30 days, 30 % 7 = 2 skips the two oldest and
    // leaves 4 bars; fewer than 7 days give no bar at all.
    const QList<StudyDay> days = last(91);
    // Whole weeks only, ending today: the oldest remainder is left out.
    for (qsizetype first = days.size() % 7; first < days.size(); first += 7) {
        qint64 seconds = 0;
        // The days from first to the end are a multiple of 7, so i stays inside the list.
        for (qsizetype i = first; i < first + 7; ++i)
            seconds += days[i].seconds();
        bars.append(StudyBucket(days[first].day(), seconds));
    }
    return bars;
}

} // namespace mivo
