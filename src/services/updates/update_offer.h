#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace mivo {

// A newer version offered by the update manifest.
class UpdateOffer {
public:
    UpdateOffer(QString version, QString sha256, QUrl url, std::optional<qint64> size,
                bool signatureValid)
        : _version(std::move(version))
        , _sha256(std::move(sha256))
        , _url(std::move(url))
        , _size(size)
        , _signatureValid(signatureValid) {}

    // Dotted numbers.
    const QString& version() const { return _version; }
    // Lower-case hexadecimal SHA-256 of the archive.
    const QString& sha256() const { return _sha256; }
    const QUrl& url() const { return _url; }
    // The archive's size in bytes, for progress when the download has no length.
    const std::optional<qint64>& size() const { return _size; }
    // Whether the manifest's signature for this entry verified.
    bool signatureValid() const { return _signatureValid; }

private:
    QString _version;
    QString _sha256;
    QUrl _url;
    std::optional<qint64> _size;
    bool _signatureValid;
};

} // namespace mivo
