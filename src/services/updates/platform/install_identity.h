#pragma once

#include <QString>

#include <optional>

namespace mivo {

// What the identity file of an install folder says: which application the folder holds, and its
// version. The file lies at the folder's top, beside the program.
struct InstallIdentity {
    QString id;
    QString version;
};

inline constexpr char identityFileName[] = "identity.json";

// The identity of the install folder; none when its identity file is missing, not a regular
// file, larger than a few kilobytes, not a JSON object, or its "id" or "version" is not text
// (empty text or a version that is not two to four dotted numbers count as missing).
std::optional<InstallIdentity> readInstallIdentity(const QString& folder);

} // namespace mivo
