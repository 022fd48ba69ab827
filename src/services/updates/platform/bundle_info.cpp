/*
 * Reads one text value out of a bundle's Info.plist through libplist. The size limit, the parser
 * and the type checks each end the read with none, so a caller gets trimmed text that is not empty
 * or nothing at all.
 */
#include "services/updates/platform/bundle_info.h"

#include <QFile>

#include <plist/plist.h>

#include <memory>

namespace mivo {

namespace {

// Info.plist files are a few kilobytes; anything far larger is not one.
constexpr qint64 largestPlist = 4 * 1024 * 1024;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};

} // namespace

std::optional<QString> readBundleValue(const QString& bundle, const QString& key) {
    QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
    // The limit is tested before reading, so a huge file is never loaded, and it keeps the size
    // within the uint32_t passed to the parser.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestPlist)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;

    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &parsed);
    const std::unique_ptr<void, PlistFree> root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    // The item belongs to the dictionary and is freed with the root, so it gets no owner of its
    // own.
    const plist_t item = plist_dict_get_item(root.get(), key.toUtf8().constData());
    if (!item || plist_get_node_type(item) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    // The pointer leads into the parsed tree; fromUtf8 copies the text before the root is freed.
    const char* text = plist_get_string_ptr(item, &length);
    if (!text)
        return std::nullopt;
    const QString value = QString::fromUtf8(text, static_cast<qsizetype>(length)).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace mivo
