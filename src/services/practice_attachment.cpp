/*
 * Sorts attachments by file extension and reads one into memory within a size limit. Excess size
 * is an ordinary result, while a file error is thrown.
 */
#include "services/practice_attachment.h"

#include "services/failure.h"

#include <QFile>

namespace mivo::PracticeAttachment {

const QStringList& audioExtensions() {
    static const QStringList extensions{"mp3", "m4a", "aac", "wav", "ogg", "oga", "opus", "webm"};
    return extensions;
}

const QStringList& imageExtensions() {
    static const QStringList extensions{"jpg", "jpeg", "png", "webp", "heic"};
    return extensions;
}

bool isAudio(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "Talk.MP3" gives "mp3" and "a.mp3.png" gives "png"; a name without a dot gives an empty
    // extension, which the list does not hold.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    return audioExtensions().contains(extension);
}

Read read(const QString& path, std::optional<qint64> reportedSize, qint64 limit) {
    if (reportedSize && *reportedSize > limit)
        return {.bytes = {}, .tooLarge = true};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot open the attachment: ") + file.errorString());
    // One byte past the limit tells a file that is too large from one that just fits, without
    // reading a large file whole.
    QByteArray bytes = file.read(limit + 1);
    // A failed read can return few or no bytes, so without this check it would pass for a short or
    // empty file.
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("cannot read the attachment: ") + file.errorString());
    if (bytes.size() > limit)
        return {.bytes = {}, .tooLarge = true};
    return {.bytes = std::move(bytes), .tooLarge = false};
}

} // namespace mivo::PracticeAttachment
