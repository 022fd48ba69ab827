#pragma once

#include <QByteArray>
#include <QString>

namespace mivo::dev {

// The Ed25519 key that signs the update offers of development builds. It lives in a folder of
// its own (kept out of the source tree): the file "update-key.secret" holds the 32-byte seed in
// Base64, readable by its owner only; the public half is derived from it.
class UpdateKey {
public:
    static constexpr char secretFileName[] = "update-key.secret";

    // Makes a new key pair in `folder` (created when missing) unless it holds one already.
    // Returns whether a key was made. Throws std::runtime_error when the folder or the file
    // cannot be written.
    static bool create(const QString& folder);
    // The key of `folder`. Throws std::runtime_error when it is missing or malformed.
    static UpdateKey read(const QString& folder);

    UpdateKey(const UpdateKey&) = delete;
    UpdateKey& operator=(const UpdateKey&) = delete;
    UpdateKey(UpdateKey&& other) noexcept;
    UpdateKey& operator=(UpdateKey&&) = delete;
    ~UpdateKey();

    // The public key in Base64, as the build's list of trusted keys holds it.
    QString publicKey() const;
    // The Base64 signature of an archive's signed message. Throws std::invalid_argument when
    // the version is not two to four dotted numbers or the hash is not 64 hexadecimal digits
    // (the hash is signed in lower case, as the application checks it).
    QString sign(const QString& platform, const QString& version, const QString& sha256) const;

private:
    explicit UpdateKey(const QByteArray& seed);

    QByteArray _secret; // libsodium's 64-byte secret key: the seed, then the public key
};

} // namespace mivo::dev
