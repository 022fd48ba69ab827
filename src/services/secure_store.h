#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace mivo {

// A small key-value store for secrets (tokens, the device id). Every operation is
// asynchronous because the platform keychain answers over IPC.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The stored text, or none when the key has no item.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Deleting a key that has no item succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace mivo
