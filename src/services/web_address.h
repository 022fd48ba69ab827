#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace mivo {

// An address handed out by the service (a checkout page, a sample file) as one to open in the
// system browser: only a well-formed absolute address that begins "http://" or "https://" (in
// lower case) with a host. Anything else (another scheme such as file: or javascript:, a
// relative or malformed address) gives none, so that a reply can never make the browser run a
// local file or another handler.
std::optional<QUrl> webAddress(const QString& text);

} // namespace mivo
