/*
 * Tests the literal prefix first, then what the strict parser makes of the text.
 */
#include "services/web_address.h"

namespace mivo {

std::optional<QUrl> webAddress(const QString& text) {
    if (!text.startsWith(u"http://") && !text.startsWith(u"https://"))
        return std::nullopt;
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() ||
        (address.scheme() != u"http" && address.scheme() != u"https"))
        return std::nullopt;
    return address;
}

} // namespace mivo
