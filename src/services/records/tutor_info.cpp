/*
 * Reads a tutor's name, bio and languages from JSON.
 */
#include "services/records/tutor_info.h"

#include "services/record_reader.h"

namespace mivo {

TutorInfo TutorInfo::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The id has no field in the record, so nothing is stored here.
    read.typeOnly("id", QJsonValue::String);
    TutorInfo tutor;
    tutor._displayName = read.text("display_name");
    tutor._bio = read.text("bio");
    tutor._languages = read.textList("languages");
    return tutor;
}

} // namespace mivo
