#pragma once

#include "services/updates/update_offer.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace mivo {

// The manifest's names of the platforms it offers archives for.
inline constexpr char macPlatform[] = "macos";
inline constexpr char linuxPlatform[] = "linux";

// The limits of one manifest request, each counted from the end of the step before: the
// connection (until the request is sent), the head of the reply, and its whole body.
struct ManifestTimeouts {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds head{15'000};
    std::chrono::milliseconds body{15'000};
};

// The most a manifest may be, far above any real one.
constexpr qint64 manifestSizeLimit = 1 << 20;

// Fetches the manifest's text over a connection of its own, never from a cache. Fails with
// UpdateException "manifest" (status other than 200, a body larger than `sizeLimit`, bytes that
// are not UTF-8) or "network" (no answer in time, connection or TLS failure).
QCoro::Task<QString> fetchManifest(QUrl address, ManifestTimeouts timeouts = {},
                                   qint64 sizeLimit = manifestSizeLimit);

// The offer of a version newer than `installed` for `platform`, or none (no entry for the
// platform, or no newer version). Fails with UpdateException "manifest" when the manifest is not
// a JSON object, breaks a rule, or holds a member of the wrong JSON type. The language does not
// change the result.
std::optional<UpdateOffer> parseManifest(const QString& text, const QString& installed,
                                         const QString& language, const QUrl& manifestAddress,
                                         const QString& platform, const QStringList& keys = {});

// The text an archive's signature covers.
QString signedMessage(const QString& platform, const QString& version, const QString& sha256);

// Whether `signature` (Base64) is an Ed25519 signature of the signed message by one of `keys`
// (Base64 public keys). Only canonical, padded Base64 of the right length counts; a key that is
// not one is skipped.
bool verifySignature(const QStringList& keys, const QString& platform, const QString& sha256,
                     const QString& signature, const QString& version);

// The public keys this build trusts, from its settings.
QStringList parseKeys();

} // namespace mivo
