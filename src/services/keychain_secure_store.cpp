#include "services/keychain_secure_store.h"

#include "services/delete_later.h"
#include "services/secure_store_exception.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace mivo {

namespace {

template <typename Job>
DeleteLaterPtr<Job> makeJob(const QString& service, const QString& key) {
    DeleteLaterPtr<Job> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : _service(std::move(service)) {}

KeychainSecureStore::~KeychainSecureStore() = default;

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    if (_memory)
        co_return co_await _memory->read(key);
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    if (!co_await _run(*job, QKeychain::EntryNotFound))
        co_return co_await _memory->read(key);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    if (_memory)
        co_return co_await _memory->write(key, value);
    auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    if (!co_await _run(*job, QKeychain::NoError))
        co_await _memory->write(key, value);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    if (_memory)
        co_return co_await _memory->remove(key);
    auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    if (!co_await _run(*job, QKeychain::EntryNotFound))
        co_await _memory->remove(key);
}

QCoro::Task<bool> KeychainSecureStore::_run(QKeychain::Job& job, int tolerated) {
    // Started from the event loop so that the finished signal is connected before the job can
    // emit it, even when it fails at once.
    QMetaObject::invokeMethod(&job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() == QKeychain::NoError || job.error() == tolerated) {
        _reached = true;
        co_return true;
    }
    if (_isMissingBackend(job)) {
        _useMemory(job.errorString());
        co_return false;
    }
    throw SecureStoreException(QStringLiteral("Keychain: ") + job.errorString());
}

bool KeychainSecureStore::_isMissingBackend(const QKeychain::Job& job) const {
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return true;
    case QKeychain::OtherError:
        // Without a session bus or keyring daemon the backend fails this way; once it has
        // answered, the same error is a real failure.
        return !_reached;
    default:
        return false;
    }
}

void KeychainSecureStore::_useMemory(const QString& reason) {
    if (_memory)
        return;
    _memory = std::make_unique<MemorySecureStore>();
    qDebug().noquote() << "No secure keychain backend (" + reason +
                              "): sign-in items are kept in memory for this run only.";
}

} // namespace mivo
