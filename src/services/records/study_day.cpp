/*
 * Reads one day's counts from JSON and keeps the date as text, which day() parses anew on each
 * call. A caller that needs the date often should hold on to the result.
 */
#include "services/records/study_day.h"

#include "services/iso8601.h"
#include "services/record_reader.h"

namespace mivo {

StudyDay StudyDay::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StudyDay day;
    day._date = read.text("date");
    day._seconds = read.integer("seconds");
    day._lessons = read.integer("lessons");
    day._exams = read.integer("exams");
    return day;
}

QDateTime StudyDay::day() const {
    return readIsoInstant(_date).value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

} // namespace mivo
