/*
 * Reads one kind of study and its seconds from JSON; the kind stays plain text and is not mapped
 * to an enum.
 */
#include "services/records/study_source.h"

#include "services/record_reader.h"

namespace mivo {

StudySource StudySource::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    StudySource source;
    source._source = read.text("source");
    source._seconds = read.integer("seconds");
    return source;
}

} // namespace mivo
