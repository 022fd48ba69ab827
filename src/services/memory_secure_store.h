#pragma once

#include "services/secure_store.h"

#include <QHash>

namespace mivo {

// Keeps the items in memory for the run: the store of tests, and the keychain's stand-in on a
// machine without a secure backend.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Synchronous access for tests and benchmarks that arrange or inspect the items.
    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& value) { _items.insert(key, value); }
    void clear() { _items.clear(); }

private:
    QHash<QString, QString> _items;
};

} // namespace mivo
