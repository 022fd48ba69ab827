#pragma once

#include "services/updates/update_offer.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace mivo {

// The manifest's names of the platforms it offers archives for.
inline constexpr char macPlatform[] = "macos";
inline constexpr char linuxPlatform[] = "linux";

// Fetches the manifest's text. Fails with UpdateException "manifest" (status other than 200,
// bytes that are not UTF-8) or "network" (no answer in time, connection or TLS failure).
QCoro::Task<QString> fetchManifest(QUrl address);

// The offer of a version newer than `installed` for `platform`, or none. Fails with
// UpdateException "manifest" when the manifest breaks a rule.
std::optional<UpdateOffer> parseManifest(const QString& text, const QString& installed,
                                         const QString& language, const QUrl& manifestAddress,
                                         const QString& platform, const QStringList& keys = {});

// The text an archive's signature covers.
QString signedMessage(const QString& platform, const QString& version, const QString& sha256);

// Whether `signature` (Base64) is an Ed25519 signature of the signed message by one of `keys`
// (Base64 public keys).
bool verifySignature(const QStringList& keys, const QString& platform, const QString& sha256,
                     const QString& signature, const QString& version);

// The public keys this build trusts, from its settings.
QStringList parseKeys();

} // namespace mivo
