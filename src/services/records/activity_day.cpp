/*
 * Reads one day's date text and active flag; absent members give empty text and false.
 */
#include "services/records/activity_day.h"

#include "services/record_reader.h"

namespace mivo {

ActivityDay ActivityDay::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    ActivityDay day;
    day._date = read.text("date");
    day._active = read.flag("active");
    return day;
}

} // namespace mivo
