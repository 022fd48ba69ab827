#pragma once

#include <QString>
#include <QStringList>

namespace mivo {

// The release notes of one version in one language.
class ReleaseEntry {
public:
    ReleaseEntry(QString version, QStringList notes)
        : _version(std::move(version))
        , _notes(std::move(notes)) {}

    const QString& version() const { return _version; }
    // At least one line.
    const QStringList& notes() const { return _notes; }

private:
    QString _version;
    QStringList _notes;
};

} // namespace mivo
