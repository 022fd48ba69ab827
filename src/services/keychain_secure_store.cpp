#include "services/keychain_secure_store.h"

#include "services/delete_later.h"
#include "services/secure_store_exception.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <qt6keychain/keychain.h>

namespace mivo {

namespace {

// How the index notes an item.
constexpr char presentWord[] = "present";
constexpr char absentWord[] = "absent";

template <typename Job>
DeleteLaterPtr<Job> makeJob(const QString& service, const QString& key) {
    DeleteLaterPtr<Job> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, QString indexFile)
    : _service(std::move(service))
    , _indexFile(std::move(indexFile)) {}

KeychainSecureStore::~KeychainSecureStore() = default;

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    if (_memory)
        co_return co_await _memory->read(key);
    if (_noted(key) == false)
        co_return std::nullopt;
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    if (!co_await _run(*job, QKeychain::EntryNotFound))
        co_return co_await _memory->read(key);
    const bool found = job->error() != QKeychain::EntryNotFound;
    _note(key, found);
    if (!found)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    if (_memory)
        co_return co_await _memory->write(key, value);
    // Noted first: a write cut short leaves an item the next read asks the keychain for.
    _note(key, true);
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
        co_return co_await _memory->remove(key);
    _note(key, false);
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

std::optional<bool> KeychainSecureStore::_noted(const QString& key) const {
    if (_indexFile.isEmpty())
        return std::nullopt;
    // Anything but the two words (a file cut short, edited by hand) leaves the item unknown.
    const QString noted =
        QSettings(_indexFile, QSettings::IniFormat).value(_indexKey(key)).toString();
    if (noted == QLatin1String(presentWord))
        return true;
    if (noted == QLatin1String(absentWord))
        return false;
    return std::nullopt;
}

void KeychainSecureStore::_note(const QString& key, bool present) {
    if (_indexFile.isEmpty())
        return;
    QSettings index(_indexFile, QSettings::IniFormat);
    index.setValue(_indexKey(key), QLatin1String(present ? presentWord : absentWord));
    index.sync();
    if (index.status() != QSettings::NoError) {
        // An older note must not answer for the item: without the file every item is asked of
        // the keychain again (removing a file needs no room on a full disk).
        QFile::remove(_indexFile);
        qDebug().noquote() << "The keychain's index could not be written and was dropped:"
                           << _indexFile;
    }
}

QString KeychainSecureStore::_indexKey(const QString& key) const {
    return QStringLiteral("keychain-items/") +
           QString::fromLatin1(_service.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                          QByteArray::OmitTrailingEquals)) +
           QLatin1Char('/') + key;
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
