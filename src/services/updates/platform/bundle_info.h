#pragma once

#include <QString>

#include <optional>

namespace mivo {

// A text value of a bundle's "Contents/Info.plist" (XML or binary); none when the file cannot
// be read or parsed, or the value is missing, not text or empty.
std::optional<QString> readBundleValue(const QString& bundle, const QString& key);

} // namespace mivo
