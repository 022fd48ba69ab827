/*
 * Turns the manifest's JSON text into an offer for one platform. There are three outcomes: an
 * offer, none when the manifest has nothing newer for this platform, and the "manifest" exception
 * when a value that is examined breaks a rule. The signature is judged apart: parseManifest
 * rebuilds the signed message from the platform, version and hash, tries it against the given
 * keys, and records the result in the offer. parseKeys makes such a key list from the build
 * configuration.
 */
#include "services/updates/update_manifest.h"

#include "build_config.h"
#include "services/updates/update_exception.h"
#include "services/updates/versions.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sodium.h>

#include <cmath>

namespace mivo {

namespace {

constexpr qsizetype signatureBytes = crypto_sign_BYTES;
constexpr qsizetype publicKeyBytes = crypto_sign_PUBLICKEYBYTES;

// Being noreturn, it lets the code after a failed check rely on the value that was tested.
[[noreturn]] void refuse() {
    throw UpdateException(QStringLiteral("manifest"));
}

// The entry's member, else the root's; none when both are absent or null.
std::optional<QJsonValue> memberOf(const QJsonObject& entry, const QJsonObject& root,
                                   const QString& name) {
    for (const QJsonObject* object : {&entry, &root}) {
        const QJsonValue value = object->value(name);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return std::nullopt;
}

// Unlike memberOf, this does not fall back to the root: address, hash, signature and size describe
// one platform's archive and must stand in its own entry.
std::optional<QJsonValue> entryMember(const QJsonObject& entry, const QString& name) {
    const QJsonValue value = entry.value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString textOf(const QJsonValue& value) {
    if (!value.isString())
        refuse();
    return value.toString();
}

// Takes lower-case digits only, so the caller lowers the text first.
bool isSha256(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return pattern.match(text).hasMatch();
}

// The port a URL reaches: the one it names, else its scheme's default.
int effectivePort(const QUrl& url) {
    if (url.scheme() == u"https")
        return url.port(443);
    if (url.scheme() == u"http")
        return url.port(80);
    return url.port();
}

// Comparing effective ports makes an https address without a port equal to one that names 443.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && effectivePort(a) == effectivePort(b);
}

// The bytes of canonical, padded Base64 of exactly `size` bytes; none for anything else
// (characters outside the alphabet, white space, missing padding, stray bits in the last
// character, another length).
std::optional<QByteArray> strictBase64(const QString& text, qsizetype size) {
    const QByteArray encoded = text.toLatin1();
    // Every 3 bytes, or part of them, take 4 characters: a 64-byte signature needs 66 / 3 * 4 = 88
    // and a 32-byte key 34 / 3 * 4 = 44. Converting back exposes characters outside Latin-1, which
    // toLatin1 has replaced.
    if (encoded.size() != (size + 2) / 3 * 4 || QString::fromLatin1(encoded) != text)
        return std::nullopt;
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again catches stray bits in the last character, which decoding alone
    // would drop, so each byte sequence has just one accepted spelling.
    if (!decoded || decoded.decoded.size() != size || decoded.decoded.toBase64() != encoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

// The order of the checks matters: the version is judged first, and the address, hash, signature
// and size are looked at only for a version newer than the installed one.
std::optional<UpdateOffer> parseManifest(const QString& text, const QString& installed,
                                         const QString&, const QUrl& manifestAddress,
                                         const QString& platform, const QStringList& keys) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        refuse();
    const QJsonObject root = document.object();

    const QJsonValue files = root.value(QStringLiteral("files"));
    // A manifest without files, or without an entry for this platform, simply has no offer here;
    // it is not broken.
    if (!files.isObject())
        return std::nullopt;
    const QJsonValue entryValue = files.toObject().value(platform);
    if (!entryValue.isObject())
        return std::nullopt;
    const QJsonObject entry = entryValue.toObject();

    // The entry's own version wins over the root's, so one platform can be at another version than
    // the rest.
    const std::optional<QJsonValue> versionValue = memberOf(entry, root, QStringLiteral("version"));
    if (!versionValue)
        refuse();
    const QString version = textOf(*versionValue);
    if (!isDottedVersion(version))
        refuse();

    // Not part of the decision, but a build that is not a number breaks the manifest.
    if (const auto build = memberOf(entry, root, QStringLiteral("build"));
        build && !build->isDouble())
        refuse();

    if (compareVersions(version, installed) < 1)
        return std::nullopt;

    const std::optional<QJsonValue> urlValue = entryMember(entry, QStringLiteral("url"));
    if (!urlValue)
        refuse();
    const QUrl reference(textOf(*urlValue));
    if (!reference.isEmpty() && !reference.isValid())
        refuse();
    // A relative reference is resolved against the manifest: "app.zip" beside
    // /updates/manifest.json becomes /updates/app.zip. An absolute one passes only with the
    // manifest's scheme, host and port.
    const QUrl url = manifestAddress.resolved(reference);
    if (!url.isValid() || !sameOrigin(url, manifestAddress))
        refuse();

    const std::optional<QJsonValue> hashValue = entryMember(entry, QStringLiteral("sha256"));
    if (!hashValue)
        refuse();
    // Lowered before the signature is checked, so the signed message must hold the hash in lower
    // case even when the manifest writes it in capitals.
    const QString sha256 = textOf(*hashValue).toLower();
    if (!isSha256(sha256))
        refuse();

    // A missing or wrong signature does not refuse the manifest; the offer is still made, with
    // signatureValid false. A signature that is not text does refuse it, through textOf.
    bool signatureValid = false;
    if (const auto signature = entryMember(entry, QStringLiteral("signature")))
        signatureValid = verifySignature(keys, platform, sha256, textOf(*signature), version);

    std::optional<qint64> size;
    if (const auto sizeValue = entryMember(entry, QStringLiteral("size"))) {
        if (!sizeValue->isDouble())
            refuse();
        // Cut to an integer; a number no 64-bit integer can hold breaks the manifest.
        const double whole = std::trunc(sizeValue->toDouble());
        // The upper bound is excluded because 2^63 is one more than the largest qint64, while
        // -2^63 still fits. Converting a double outside this range would be undefined behaviour.
        if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
            refuse();
        size = qint64(whole);
    }

    return UpdateOffer(version, sha256, url, size, signatureValid);
}

// The signer must produce exactly these bytes: four lines joined by line breaks, with none at the
// end. As platform and version are included, a signature made for one platform or version does not
// fit another.
QString signedMessage(const QString& platform, const QString& version, const QString& sha256) {
    return QStringLiteral("mivo-update-v1\n%1\n%2\n%3").arg(platform, version, sha256);
}

// One matching key is enough, so a build can carry several. Keys that are not canonical Base64 of
// the right length are passed over, and an empty list verifies nothing.
bool verifySignature(const QStringList& keys, const QString& platform, const QString& sha256,
                     const QString& signature, const QString& version) {
    const std::optional<QByteArray> signatureBytesOf = strictBase64(signature, signatureBytes);
    if (!signatureBytesOf)
        return false;
    // sodium_init may be called repeatedly: it returns 1 when the library is already set up, and
    // only a negative value is a failure.
    if (sodium_init() < 0)
        return false;
    const QByteArray message = signedMessage(platform, version, sha256).toUtf8();
    for (const QString& key : keys) {
        const std::optional<QByteArray> keyBytes = strictBase64(key, publicKeyBytes);
        if (!keyBytes)
            continue;
        if (crypto_sign_verify_detached(
                reinterpret_cast<const unsigned char*>(signatureBytesOf->constData()),
                reinterpret_cast<const unsigned char*>(message.constData()),
                quint64(message.size()),
                reinterpret_cast<const unsigned char*>(keyBytes->constData())) == 0)
            return true;
    }
    return false;
}

// Blank pieces are dropped, so "a, ,b" gives two keys. Their form is not checked here;
// verifySignature does that when it uses them.
QStringList parseKeys() {
    QStringList keys;
    for (const QString& piece : QString::fromUtf8(build::updatePublicKeys).split(u',')) {
        const QString key = piece.trimmed();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

} // namespace mivo
