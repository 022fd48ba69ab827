/*
 * Backs the preference interface with a hash: a missing key reads as nullopt, while a stored empty
 * text still comes back as a value.
 */
#include "services/memory_preferences.h"

namespace mivo {

std::optional<QString> MemoryPreferences::text(const QString& key) const {
    const auto found = _items.constFind(key);
    if (found == _items.constEnd())
        return std::nullopt;
    return *found;
}

void MemoryPreferences::setText(const QString& key, const QString& value) {
    _items.insert(key, value);
}

void MemoryPreferences::remove(const QString& key) {
    _items.remove(key);
}

} // namespace mivo
