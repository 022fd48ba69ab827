#pragma once

#include "services/updates/asset_source.h"
#include "services/updates/release_entry.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>

#include <optional>

namespace mivo {

// The note lines of one release asset for a language: the language's list, or the English one
// when the language has none; trimmed, blank lines dropped, each at most 200 characters, at
// most 8 lines. Any unexpected shape gives no lines.
QStringList notesFor(const QJsonValue& value, const QString& language);

// Every shipped release ("release-notes/<version>.json") that has lines in the language, newest
// first. Assets that cannot be read or decoded are left out.
QCoro::Task<QList<ReleaseEntry>> loadReleaseNotes(AssetSource assets, QString language);

// Whether the notes of `installed` are shown at this start: only right after an update from a
// known older version.
bool shouldShowWhatsNew(const std::optional<QString>& previous, const QString& installed);

} // namespace mivo
