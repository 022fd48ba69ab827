/*
 * Creates, loads and uses an Ed25519 signing key through libsodium. The file holds just a random
 * seed in Base64; reading it back derives the full secret key in memory, from which the public key
 * and the signatures come. create only writes the file, so a caller gets a key object through
 * read. The local seed and text buffers are overwritten once used, and the object overwrites its
 * secret when destroyed.
 */
#include "update_key.h"

#include "services/updates/update_manifest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace mivo::dev {

namespace {

// May be called repeatedly: sodium_init returns 1 when the library is already set up, and only a
// negative result is a failure.
void initSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised.");
}

QString secretPath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(UpdateKey::secretFileName));
}

std::runtime_error failure(const QString& message) {
    return std::runtime_error(message.toStdString());
}

} // namespace

bool UpdateKey::create(const QString& folder) {
    const QString path = secretPath(folder);
    // Whatever the file contains, it is kept; a malformed one is reported by read and not replaced
    // here.
    if (QFile::exists(path))
        return false;
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            throw failure(QStringLiteral("Cannot make the folder %1.").arg(folder));
        // Applies only to a folder made just now; one that already existed keeps its permissions.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    initSodium();
    QByteArray seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), size_t(seed.size()));
    // The 32 bytes become 44 Base64 characters, 45 with the newline.
    QByteArray text = seed.toBase64() + '\n';
    sodium_memzero(seed.data(), size_t(seed.size()));

    // Made new and owner-only in one step, so that the secret is never readable by others.
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the check above. The flush is
    // part of the test because write may only have filled a buffer, and a full disk would show up
    // later.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                   QFile::ReadOwner | QFile::WriteOwner) &&
                         file.write(text) == text.size() && file.flush();
    // Cleared before the result is looked at, so the failure path is covered too.
    sodium_memzero(text.data(), size_t(text.size()));
    if (!written) {
        // Taken before close and remove, which can change the file's error.
        const QString reason = file.errorString();
        // The file is open only if this call created it, so a file that made NewOnly fail is not
        // deleted.
        if (file.isOpen()) {
            file.close();
            file.remove();
        }
        throw failure(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    return true;
}

UpdateKey UpdateKey::read(const QString& folder) {
    const QString path = secretPath(folder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failure(
            QStringLiteral("Cannot read the update key %1: %2").arg(path, file.errorString()));
    // Trimming drops the final newline, which the strict decoding below would reject.
    QByteArray text = file.readAll().trimmed();
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    sodium_memzero(text.data(), size_t(text.size()));
    // A reference and not a copy, so clearing it clears the decoded bytes themselves.
    QByteArray& seed = decoded.decoded;
    // Valid Base64 of the wrong length is refused as well, since the constructor reads a full seed
    // without checking the size.
    if (!decoded || seed.size() != crypto_sign_SEEDBYTES) {
        sodium_memzero(seed.data(), size_t(seed.size()));
        throw failure(QStringLiteral("The update key %1 is not the Base64 of %2 bytes.")
                          .arg(path)
                          .arg(crypto_sign_SEEDBYTES));
    }
    UpdateKey key(seed);
    sodium_memzero(seed.data(), size_t(seed.size()));
    return key;
}

// The derivation is deterministic: the same seed gives the same pair each time. The separate
// public key is dropped because the secret key contains it. The seed must be crypto_sign_SEEDBYTES
// long, which read checks.
UpdateKey::UpdateKey(const QByteArray& seed)
    : _secret(crypto_sign_SECRETKEYBYTES, '\0') {
    initSodium();
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(publicKey, reinterpret_cast<unsigned char*>(_secret.data()),
                             reinterpret_cast<const unsigned char*>(seed.constData()));
}

// Leaves the other key empty, which the destructor takes as the sign that it has nothing to clear.
UpdateKey::UpdateKey(UpdateKey&& other) noexcept
    : _secret(std::move(other._secret)) {}

UpdateKey::~UpdateKey() {
    if (!_secret.isEmpty()) // not moved from
        sodium_memzero(_secret.data(), size_t(_secret.size()));
}

QString UpdateKey::publicKey() const {
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    // Copies the public half out of the secret key, with no need for the seed.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                 reinterpret_cast<const unsigned char*>(_secret.constData()));
    return QString::fromLatin1(publicKey.toBase64());
}

QString UpdateKey::sign(const QString& platform, const QString& version,
                        const QString& sha256) const {
    static const QRegularExpression versionPattern(QStringLiteral("^[0-9]+(\\.[0-9]+){1,3}$"));
    static const QRegularExpression hashPattern(QStringLiteral("^[0-9a-f]{64}$"));
    // Lowered before the check, so upper-case digits are accepted while the signed message still
    // holds the lower-case form.
    const QString hash = sha256.toLower();
    if (!versionPattern.match(version).hasMatch())
        throw std::invalid_argument("The version must be two to four dotted numbers.");
    if (!hashPattern.match(hash).hasMatch())
        throw std::invalid_argument("The SHA-256 must be 64 hexadecimal digits.");

    const QByteArray message = signedMessage(platform, version, hash).toUtf8();
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length pointer may be null because an Ed25519 signature has a fixed size of 64 bytes,
    // which gives 88 Base64 characters.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         size_t(message.size()),
                         reinterpret_cast<const unsigned char*>(_secret.constData()));
    return QString::fromLatin1(signature.toBase64());
}

} // namespace mivo::dev
