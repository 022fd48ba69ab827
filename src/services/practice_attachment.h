#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// The files a learner may attach to a practice answer, and how one is read for the upload.
namespace PracticeAttachment {

inline constexpr int mostFiles = 5;
inline constexpr qint64 mostBytes = 20 * 1024 * 1024;

// Lower-case extensions, audio first.
const QStringList& audioExtensions();
const QStringList& imageExtensions();

// Whether the name's extension (after the last dot, any case) is one of the audio ones; every
// other file counts as an image.
bool isAudio(const QString& fileName);

// A file read for the upload, or the note that it is too large.
struct Read {
    QByteArray bytes;
    bool tooLarge = false;
};

// Reads the file at the path. A size above `limit` (as the picker reported it) is refused without
// reading. Otherwise at most `limit` + 1 bytes are read, whatever size was reported or when none
// was, and a file that holds more than `limit` is refused too. A file that cannot be opened or
// read throws Failure.
Read read(const QString& path, std::optional<qint64> reportedSize, qint64 limit = mostBytes);

} // namespace PracticeAttachment

} // namespace mivo
