// Fetching the update manifest: one request over a connection of its own, with a limit for each
// step.

#include "services/delete_later.h"
#include "services/reply_size_limit.h"
#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <coroutine>

namespace mivo {

namespace {

// Follows one request through its steps: the connection until the request is sent, then the head
// of the reply, then its body, each within its own limit. It ends when the reply finishes or a
// limit passes (the reply is then aborted). Either way every connection is cut before the waiter
// is resumed from the event loop, so nothing reaches this object once it is gone. Keep it in a
// named variable while it is awaited.
class ManifestExchange {
public:
    ManifestExchange(QNetworkReply* reply, ManifestTimeouts timeouts)
        : _reply(reply)
        , _timeouts(timeouts) {
        _timer.setSingleShot(true);
    }

    // True when the reply finished in time.
    auto ended() {
        struct Awaiter {
            ManifestExchange* self;
            bool await_ready() const { return !self->_reply || self->_reply->isFinished(); }
            void await_suspend(std::coroutine_handle<> waiter) { self->_start(waiter); }
            bool await_resume() const {
                return !self->_expired && self->_reply && self->_reply->isFinished();
            }
        };
        return Awaiter{this};
    }

private:
    enum class Step { connecting, waitingForHead, readingBody };

    void _start(std::coroutine_handle<> waiter) {
        _waiter = waiter;
        _connections = {
            QObject::connect(_reply, &QNetworkReply::requestSent,
                             [this] { _enter(Step::waitingForHead); }),
            QObject::connect(_reply, &QNetworkReply::metaDataChanged,
                             [this] { _enter(Step::readingBody); }),
            QObject::connect(_reply, &QNetworkReply::finished, [this] { _settle(); }),
            QObject::connect(_reply, &QObject::destroyed, [this] { _settle(); }),
            QObject::connect(&_timer, &QTimer::timeout, [this] { _expire(); }),
        };
        _timer.start(_timeouts.connect);
    }

    // Steps only move forward: a redirect sends its request and head again, within the limits
    // already running.
    void _enter(Step step) {
        if (step <= _step)
            return;
        _step = step;
        _timer.start(step == Step::waitingForHead ? _timeouts.head : _timeouts.body);
    }

    void _expire() {
        _expired = true;
        _settle();
        if (_reply)
            _reply->abort();
    }

    void _settle() {
        for (const QMetaObject::Connection& connection : std::as_const(_connections))
            QObject::disconnect(connection);
        _connections.clear();
        _timer.stop();
        QMetaObject::invokeMethod(
            &_timer, [waiter = _waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> _reply;
    ManifestTimeouts _timeouts;
    Step _step = Step::connecting;
    bool _expired = false;
    QTimer _timer;
    std::coroutine_handle<> _waiter;
    QList<QMetaObject::Connection> _connections;
};

[[noreturn]] void fail(const char* code) {
    throw UpdateException(QString::fromLatin1(code));
}

} // namespace

QCoro::Task<QString> fetchManifest(QUrl address, ManifestTimeouts timeouts, qint64 sizeLimit) {
    // A manager of its own: a fresh connection, and nothing kept between checks.
    const DeleteLaterPtr<QNetworkAccessManager> network(new QNetworkAccessManager);
    QNetworkRequest request(address);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    const DeleteLaterPtr<QNetworkReply> reply(network->get(request));
    ReplySizeLimit::watch(reply.get(), sizeLimit);

    ManifestExchange exchange(reply.get(), timeouts);
    const bool finished = co_await exchange.ended();
    if (ReplySizeLimit::exceeded(*reply))
        fail("manifest");
    if (!finished) // a limit passed: the reply was aborted
        fail("network");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        fail("network");
    if (status.toInt() != 200)
        fail("manifest");
    if (reply->error() != QNetworkReply::NoError) // the body broke off
        fail("network");

    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(ReplySizeLimit::body(*reply));
    if (decoder.hasError())
        fail("manifest");
    co_return text;
}

} // namespace mivo
