/*
 * Serves the asynchronous store interface from a hash. The coroutines await nothing and QCoro
 * tasks start at once, so a change is made before its call returns.
 */
#include "services/memory_secure_store.h"

namespace mivo {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    co_return value(key);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    setValue(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    _items.remove(key);
    co_return;
}

std::optional<QString> MemorySecureStore::value(const QString& key) const {
    const auto it = _items.constFind(key);
    if (it == _items.cend())
        return std::nullopt;
    return *it;
}

} // namespace mivo
