#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace mivo::test {

// One chapter of a made-up EPUB: its contents label, its language and direction and the body's
// XHTML (headings included).
struct EpubChapter {
    QString label;
    QString body;
    QString language = QStringLiteral("en");
    QString direction = QStringLiteral("ltr");
};

namespace detail {

inline std::uint32_t crc32(const QByteArray& data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char byte : data)
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

inline void put16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xFFU));
    out.append(static_cast<char>((value >> 8) & 0xFFU));
}

inline void put32(QByteArray& out, std::uint32_t value) {
    put16(out, value & 0xFFFFU);
    put16(out, value >> 16);
}

} // namespace detail

// The raw deflate stream of `data` (zlib's stream without its header and check).
inline QByteArray deflated(const QByteArray& data) {
    const QByteArray zlib = qCompress(data, 9);
    // qCompress puts the length in four bytes, then two bytes of zlib header; four bytes of check
    // close the stream.
    return zlib.mid(6, zlib.size() - 10);
}

// One entry of a made-up zip archive: stored as it is unless deflated; `declaredSize`, when
// given, is the inflated size the archive claims instead of the true one.
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool deflate = false;
    std::optional<std::uint32_t> declaredSize = std::nullopt;
};

// A zip archive of the given entries, in the given order.
inline QByteArray zip(const QList<ZipEntry>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& entry : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = detail::crc32(entry.data);
        const QByteArray body = entry.deflate ? deflated(entry.data) : entry.data;
        const std::uint32_t method = entry.deflate ? 8 : 0;
        const auto packed = static_cast<std::uint32_t>(body.size());
        const auto size =
            entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
        const auto nameSize = static_cast<std::uint32_t>(entry.name.size());
        // The fields the local header and the directory entry share, from the flags to the
        // extra field's length.
        const auto putShared = [&](QByteArray& to) {
            detail::put16(to, 0);
            detail::put16(to, method);
            detail::put16(to, 0);
            detail::put16(to, 0x21);
            detail::put32(to, crc);
            detail::put32(to, packed);
            detail::put32(to, size);
            detail::put16(to, nameSize);
            detail::put16(to, 0);
        };
        detail::put32(out, 0x04034b50U);
        detail::put16(out, 20);
        putShared(out);
        out.append(entry.name);
        out.append(body);
        detail::put32(directory, 0x02014b50U);
        detail::put16(directory, 20);
        detail::put16(directory, 20);
        putShared(directory);
        detail::put16(directory, 0);
        detail::put16(directory, 0);
        detail::put16(directory, 0);
        detail::put32(directory, 0);
        detail::put32(directory, offset);
        directory.append(entry.name);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out.append(directory);
    detail::put32(out, 0x06054b50U);
    detail::put16(out, 0);
    detail::put16(out, 0);
    detail::put16(out, static_cast<std::uint32_t>(entries.size()));
    detail::put16(out, static_cast<std::uint32_t>(entries.size()));
    detail::put32(out, static_cast<std::uint32_t>(directory.size()));
    detail::put32(out, directoryOffset);
    detail::put16(out, 0);
    return out;
}

namespace detail {

inline QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace detail

// The entries of an EPUB 3 book with one spine item and one contents entry per chapter, all
// stored; `direction` "rtl" sets the spine's page progression.
inline QList<ZipEntry> epubEntries(const QString& title, const QList<EpubChapter>& chapters,
                                   const QString& language = QStringLiteral("en"),
                                   const QString& direction = QStringLiteral("ltr")) {
    QList<ZipEntry> entries;
    entries.append(ZipEntry{"mimetype", "application/epub+zip"});
    entries.append(
        ZipEntry{"META-INF/container.xml",
                 "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                 "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                 "<rootfile full-path=\"OEBPS/content.opf\" "
                 "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"});
    QString manifest;
    QString spine;
    QString toc;
    QList<ZipEntry> chapterFiles;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const EpubChapter& chapter = chapters.at(i);
        const QString id = QStringLiteral("c%1").arg(i + 1);
        manifest += QStringLiteral("<item id=\"%1\" href=\"%1.xhtml\" "
                                   "media-type=\"application/xhtml+xml\"/>")
                        .arg(id);
        spine += QStringLiteral("<itemref idref=\"%1\"/>").arg(id);
        toc += QStringLiteral("<li><a href=\"%1.xhtml\">%2</a></li>")
                   .arg(id, detail::escaped(chapter.label));
        const QString xhtml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
                           "xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"%1\" xml:lang=\"%1\" "
                           "dir=\"%2\"><head><title>%3</title></head><body>%4</body></html>")
                .arg(chapter.language, chapter.direction, detail::escaped(chapter.label),
                     chapter.body);
        chapterFiles.append(
            ZipEntry{QStringLiteral("OEBPS/%1.xhtml").arg(id).toUtf8(), xhtml.toUtf8()});
    }
    const QString opf =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package "
            "xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">"
            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier "
            "id=\"id\">urn:test:%1</dc:identifier><dc:title>%2</dc:title><dc:language>%3"
            "</dc:language></metadata><manifest><item id=\"nav\" href=\"nav.xhtml\" "
            "media-type=\"application/xhtml+xml\" properties=\"nav\"/>%4</manifest>"
            "<spine page-progression-direction=\"%5\">%6</spine></package>")
            .arg(QString::number(qHash(title)), detail::escaped(title), language, manifest,
                 direction, spine);
    const QString nav =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
                       "xmlns=\"http://www.w3.org/1999/xhtml\" "
                       "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>%1</title>"
                       "</head><body><nav epub:type=\"toc\"><ol>%2</ol></nav></body></html>")
            .arg(detail::escaped(title), toc);
    entries.append(ZipEntry{"OEBPS/content.opf", opf.toUtf8()});
    entries.append(ZipEntry{"OEBPS/nav.xhtml", nav.toUtf8()});
    entries.append(chapterFiles);
    return entries;
}

// The same book as one zip archive.
inline QByteArray makeEpub(const QString& title, const QList<EpubChapter>& chapters,
                           const QString& language = QStringLiteral("en"),
                           const QString& direction = QStringLiteral("ltr")) {
    return zip(epubEntries(title, chapters, language, direction));
}

} // namespace mivo::test
