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
//
// Waking the keychain is slow (its library and the keyring's session are set up by the first
// job: about 50 ms), and the start of a signed-out run reads items that are not there. With an
// index file, the store notes there which of its items exist, by name only, never a value: an
// item written is noted before the keychain holds it, one removed after the keychain let it go,
// and one read is noted as the keychain answered. A read of an item noted as absent answers at
// once; an item not noted at all (a first run, a lost file) is asked of the keychain.
class KeychainSecureStore : public SecureStore {
public:
    // `service` files the items; every read, write and delete uses it. `indexFile`: the
    // settings file (INI) holding the index; empty for none, every read then asks the keychain.
    explicit KeychainSecureStore(QString service, QString indexFile = {});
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

    // What the index holds for `key`: true when present, false when absent, nothing when the
    // item is not noted (or there is no index).
    std::optional<bool> _noted(const QString& key) const;
    void _note(const QString& key, bool present);
    QString _indexKey(const QString& key) const;

    QString _service;
    QString _indexFile;
    bool _reached = false;                      // the backend has answered a job
    std::unique_ptr<MemorySecureStore> _memory; // set once no secure backend was found
};

} // namespace mivo
