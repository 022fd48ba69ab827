#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo::dev {

// Reads one JSON object of the seed. Texts of the form "now", "now-3d", "now+2h" or
// "now+1d at 18:30" (days, hours or minutes from the moment of reading, optionally at a local
// time of day) become ISO-8601 instants, so that dates in the seed stay recent.
// Throws std::runtime_error naming the file when it is missing or not a JSON object.
QJsonObject readSeedFile(const QString& path);

} // namespace mivo::dev
