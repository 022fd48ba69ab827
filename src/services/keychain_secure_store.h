#pragma once

#include "services/memory_secure_store.h"

#include <memory>

namespace QKeychain {
class Job;
}

namespace mivo {

// The platform keychain (Secret Service on Linux, the login keychain on macOS), without the
// clear-text fallback: items persist across runs, are readable only while the user's session
// is unlocked and are never synchronised. On a machine without any secure backend the items
// are kept in memory for the run instead.
class KeychainSecureStore : public SecureStore {
public:
    // `service` files the items; every read, write and delete uses it.
    explicit KeychainSecureStore(QString service);
    ~KeychainSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    // Runs the job to its end. Answers false when no secure backend exists, after switching
    // this store to memory; throws SecureStoreException for any other failure except
    // `tolerated` (the error a caller treats as a normal outcome, such as a missing entry).
    QCoro::Task<bool> _run(QKeychain::Job& job, int tolerated);
    bool _isMissingBackend(const QKeychain::Job& job) const;
    void _useMemory(const QString& reason);

    QString _service;
    bool _reached = false;                      // the backend has answered a job
    std::unique_ptr<MemorySecureStore> _memory; // set once no secure backend was found
};

} // namespace mivo
