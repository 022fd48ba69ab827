#pragma once

#include <QString>

namespace mivo {

// Steps that every updater that replaces its own files takes.

// Whether the file still has the hash (lower-case hexadecimal SHA-256). The archive is checked
// again right before it is used: it lies on disk between the download and the install, possibly
// for hours.
bool archiveMatches(const QString& archive, const QString& sha256);

// Removes the file or folder at `path`; a link goes, not what it points to. True when nothing is
// left there.
bool removeEntry(const QString& path);

// An empty staging folder at `path`, made anew. Fails with UpdateException "install".
void prepareStaging(const QString& path);

// Writes the script as a new file that only its owner may read, write and run. Fails with
// UpdateException "install".
void writeScript(const QString& path, const QString& text);

// Whether the folder that holds `path` accepts a new file.
bool folderWritable(const QString& path);

} // namespace mivo
