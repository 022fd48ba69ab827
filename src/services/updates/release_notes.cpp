/*
 * Gathers the release notes shipped as assets and decides whether they are due after an update.
 * loadReleaseNotes takes the version from each asset's name and the lines from its JSON through
 * notesFor, then sorts by version. An asset that is unreadable, malformed or without usable lines
 * is skipped, so it does not hide the others.
 */
#include "services/updates/release_notes.h"

#include "services/updates/versions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace mivo {

namespace {

constexpr qsizetype maxLineLength = 200;
constexpr qsizetype maxLines = 8;

const QString folder = QStringLiteral("release-notes");
const QString suffix = QStringLiteral(".json");

} // namespace

QStringList notesFor(const QJsonValue& value, const QString& language) {
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    // Only an absent or null member falls back to English. A language with an empty list, or with
    // something other than a list, gives no lines even when English has some.
    QJsonValue member = object.value(language);
    if (member.isUndefined() || member.isNull())
        member = object.value(QStringLiteral("en"));
    if (!member.isArray())
        return {};
    QStringList lines;
    for (const QJsonValue item : member.toArray()) {
        // The limit counts the lines kept, so blank or non-text items do not use it up.
        if (lines.size() == maxLines)
            break;
        if (!item.isString())
            continue;
        const QString line = item.toString().trimmed();
        if (!line.isEmpty())
            lines << line.left(maxLineLength);
    }
    return lines;
}

QCoro::Task<QList<ReleaseEntry>> loadReleaseNotes(AssetSource assets, QString language) {
    QList<ReleaseEntry> entries;
    for (const QString& key : assets.keys(folder)) {
        if (!key.endsWith(suffix))
            continue;
        const std::optional<QByteArray> bytes = assets.read(key);
        if (!bytes)
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
        if (error.error != QJsonParseError::NoError)
            continue;
        // An array is passed on as it is, and notesFor answers it with no lines because it is not
        // an object.
        const QJsonValue value =
            document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        QStringList lines = notesFor(value, language);
        if (lines.isEmpty())
            continue;
        // For "release-notes/1.2.0.json" the first 14 characters go, the folder's 13 and the
        // slash, then the 5 of ".json", which leaves "1.2.0".
        const QString version = key.mid(folder.size() + 1).chopped(suffix.size());
        entries << ReleaseEntry(version, std::move(lines));
    }
    // Compared as versions, not as text, which would put 1.10 below 1.9. Entries that compare
    // equal keep the order of their keys.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ReleaseEntry& a, const ReleaseEntry& b) {
                         return compareVersions(a.version(), b.version()) > 0;
                     });
    co_return entries;
}

bool shouldShowWhatsNew(const std::optional<QString>& previous, const QString& installed) {
    return previous && compareVersions(installed, *previous) == 1;
}

} // namespace mivo
