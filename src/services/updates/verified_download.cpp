#include "services/updates/verified_download.h"

#include "services/delete_later.h"
#include "services/reply_size_limit.h"
#include "services/updates/update_exception.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>

namespace mivo {

namespace {

// Streams one reply into a file while hashing it, and reports progress. It ends when the reply
// finishes, stalls, cannot be written or brings more than the offered size (the reply is then
// aborted). Either way every connection
// is cut before the waiter is resumed from the event loop, so nothing reaches this object once it
// is gone. Keep it in a named variable while it is awaited.
class ArchiveTransfer {
public:
    ArchiveTransfer(QNetworkReply* reply, QFile& file, std::optional<qint64> size,
                    PlatformUpdater::Progress progress, DownloadTimeouts timeouts)
        : _reply(reply)
        , _file(file)
        , _size(size)
        , _progress(std::move(progress))
        , _timeouts(timeouts)
        , _hash(QCryptographicHash::Sha256) {
        _timer.setSingleShot(true);
    }

    // True when the whole reply was received and written.
    auto ended() {
        struct Awaiter {
            ArchiveTransfer* self;
            bool await_ready() const { return false; }
            void await_suspend(std::coroutine_handle<> waiter) { self->_start(waiter); }
            bool await_resume() const { return self->_complete; }
        };
        return Awaiter{this};
    }

    // The hash of everything written, in lower-case hexadecimal.
    QString digest() const { return QString::fromLatin1(_hash.result().toHex()); }
    // Whether the reply announced or brought more than the offered size.
    bool oversized() const { return _oversized; }

private:
    void _start(std::coroutine_handle<> waiter) {
        _waiter = waiter;
        const auto active = [this] { _timer.start(_timeouts.stall); };
        _connections = {
            QObject::connect(_reply, &QNetworkReply::requestSent, active),
            QObject::connect(_reply, &QNetworkReply::metaDataChanged, [this] { _head(); }),
            QObject::connect(_reply, &QNetworkReply::readyRead, [this] { _read(); }),
            QObject::connect(_reply, &QNetworkReply::finished, [this] { _finish(); }),
            QObject::connect(_reply, &QObject::destroyed, [this] { _settle(false); }),
            QObject::connect(&_timer, &QTimer::timeout, [this] { _stop(); }),
        };
        _timer.start(_timeouts.connect);
    }

    bool _accepted() const {
        return _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

    // The reply's length when it gives one, else the offer's size, else 0 (unknown).
    qint64 _expected() const {
        const qint64 length = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length >= 1)
            return length;
        return _size.value_or(0);
    }

    // The offered size, when the offer gives one, is the most the archive may be.
    bool _past(qint64 length) const { return _size.value_or(0) >= 1 && length > *_size; }

    void _head() {
        _timer.start(_timeouts.stall);
        const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
        if (_accepted() && length.isValid() && !_reply->hasRawHeader("Content-Encoding") &&
            _past(length.toLongLong())) {
            _oversized = true;
            _stop();
        }
    }

    void _read() {
        _timer.start(_timeouts.stall);
        const QByteArray chunk = _reply->readAll();
        if (!_accepted()) // the body of a refusal is read and dropped
            return;
        if (_past(_received + chunk.size())) {
            _oversized = true;
            _stop();
            return;
        }
        if (_file.write(chunk) != chunk.size()) {
            _stop();
            return;
        }
        _hash.addData(chunk);
        _received += chunk.size();
        const qint64 expected = _expected();
        if (expected >= 1 && _progress)
            _progress(std::clamp(double(_received) / double(expected), 0.0, 1.0));
    }

    void _finish() {
        if (_reply->bytesAvailable() > 0)
            _read();
        if (_connections.isEmpty()) // stopped while reading the rest
            return;
        _settle(_reply->error() == QNetworkReply::NoError && _accepted() && _whole());
    }

    // Whether the body is as long as the reply announced: a connection that closes early does
    // not always show as an error of the reply. A compressed body is counted after decoding,
    // so its announced length says nothing.
    bool _whole() const {
        const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
        return !length.isValid() || _reply->hasRawHeader("Content-Encoding") ||
               _received >= length.toLongLong();
    }

    void _stop() {
        _settle(false);
        _reply->abort();
    }

    void _settle(bool complete) {
        for (const QMetaObject::Connection& connection : std::as_const(_connections))
            QObject::disconnect(connection);
        _connections.clear();
        _timer.stop();
        _complete = complete;
        QMetaObject::invokeMethod(
            &_timer, [waiter = _waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> _reply;
    QFile& _file;
    std::optional<qint64> _size;
    PlatformUpdater::Progress _progress;
    DownloadTimeouts _timeouts;
    QCryptographicHash _hash;
    qint64 _received = 0;
    bool _complete = false;
    bool _oversized = false;
    QTimer _timer;
    std::coroutine_handle<> _waiter;
    QList<QMetaObject::Connection> _connections;
};

[[noreturn]] void fail(QFile& file, const char* code) {
    file.close();
    file.remove();
    throw UpdateException(QString::fromLatin1(code));
}

} // namespace

QCoro::Task<> downloadVerified(UpdateOffer offer, QString file, PlatformUpdater::Progress progress,
                               DownloadTimeouts timeouts) {
    // The archive takes its name only once it is whole and verified; until then it is partial.
    QFile::remove(file);
    QFile output(file + QStringLiteral(".part"));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UpdateException(QStringLiteral("network"));

    // A manager of its own: a fresh connection.
    const DeleteLaterPtr<QNetworkAccessManager> network(new QNetworkAccessManager);
    const QNetworkRequest request(offer.url());
    const DeleteLaterPtr<QNetworkReply> reply(network->get(request));
    // A body that comes faster than it is handed over would otherwise be held whole in memory
    // before the first readyRead.
    ReplySizeLimit::pace(reply.get(), offer.size() && *offer.size() >= 1
                                          ? ReplySizeLimit::windowFor(*offer.size())
                                          : ReplySizeLimit::window);

    ArchiveTransfer transfer(reply.get(), output, offer.size(), std::move(progress), timeouts);
    const bool complete = co_await transfer.ended();
    if (transfer.oversized())
        fail(output, "mismatch");
    if (!complete || !output.flush())
        fail(output, "network");
    output.close();
    if (transfer.digest() != offer.sha256())
        fail(output, "mismatch");
    if (!output.rename(file))
        fail(output, "network");
}

} // namespace mivo
