#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// The files that ship with the application, named by keys relative to a root folder
// ("release-notes/1.0.0.json"). The application reads its compiled-in assets; tests point the
// source at a folder of their own.
class AssetSource {
public:
    explicit AssetSource(QString root = QStringLiteral(":/assets"));

    // The keys of the files directly inside `folder` (a key without a trailing "/"), in name
    // order; empty when the folder does not exist.
    QStringList keys(const QString& folder) const;
    // The file's bytes, or none when it cannot be read.
    std::optional<QByteArray> read(const QString& key) const;

private:
    QString _root;
};

} // namespace mivo
