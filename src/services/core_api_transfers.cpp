// Media and file transfers: lesson media with its cache, the video link, uploads and book files.

#include "services/core_api.h"

#include "services/core_api_exception.h"
#include "services/failure.h"
#include "services/invalid_argument_exception.h"
#include "services/reply_records.h"
#include "services/reply_size_limit.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"
#include "services/uri_encoding.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <coroutine>

namespace mivo {

namespace {

QString mediaPath(const QString& enrollmentId, const QString& mediaId) {
    return servicePath("/enrollments/%1/media/%2", enrollmentId, mediaId);
}

// A file name inside the quoted filename parameter of a part header. Quotes, backslashes and
// line breaks would end the parameter or the header early, so they are percent-encoded.
QByteArray quotedFileName(const QString& fileName) {
    QByteArray escaped;
    for (const char byte : fileName.toUtf8()) {
        switch (byte) {
        case '"':
            escaped += "%22";
            break;
        case '\\':
            escaped += "%5C";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        default:
            escaped += byte;
        }
    }
    return '"' + escaped + '"';
}

QHttpMultiPart* uploadForm(const QByteArray& bytes, const QString& fileName, const QString& kind) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart kindPart;
    kindPart.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"kind\"");
    kindPart.setBody(kind.toUtf8());
    form->append(kindPart);

    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"file\"; filename=" + quotedFileName(fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    filePart.setBody(bytes);
    form->append(filePart);
    return form;
}

// Waits until the reply's head has arrived or the reply has ended (a transport failure ends it
// without a head, and so does its deletion), for at most `timeout`; `wait()` gives false on
// time-out. The first of these cuts every connection before the waiter is resumed from the event
// loop, so nothing can reach this object after it is gone. Keep it in a named variable while it is
// awaited.
class HeadOrEnd {
public:
    HeadOrEnd(QNetworkReply* reply, std::chrono::milliseconds timeout)
        : _reply(reply) {
        _timer.setSingleShot(true);
        _timer.setInterval(timeout);
    }

    auto wait() {
        struct Awaiter {
            HeadOrEnd* self;
            bool await_ready() const { return self->_ended(); }
            void await_suspend(std::coroutine_handle<> waiter) { self->_start(waiter); }
            bool await_resume() const { return self->_arrived || self->_ended(); }
        };
        return Awaiter{this};
    }

private:
    // A reply that went (with the client's network access manager) has ended too.
    bool _ended() const {
        return !_reply || _reply->isFinished() ||
               _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    }

    void _start(std::coroutine_handle<> waiter) {
        _waiter = waiter;
        _connections = {
            QObject::connect(_reply, &QNetworkReply::metaDataChanged, [this] { _settle(true); }),
            QObject::connect(_reply, &QNetworkReply::finished, [this] { _settle(true); }),
            QObject::connect(_reply, &QObject::destroyed, [this] { _settle(false); }),
            QObject::connect(&_timer, &QTimer::timeout, [this] { _settle(false); }),
        };
        _timer.start();
    }

    void _settle(bool arrived) {
        for (const QMetaObject::Connection& connection : std::as_const(_connections))
            QObject::disconnect(connection);
        _timer.stop();
        _arrived = arrived;
        QMetaObject::invokeMethod(
            &_timer, [waiter = _waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    QPointer<QNetworkReply> _reply;
    QTimer _timer;
    std::coroutine_handle<> _waiter;
    QList<QMetaObject::Connection> _connections;
    bool _arrived = false;
};

} // namespace

QCoro::Task<QByteArray> CoreApi::lessonMedia(QString enrollmentId, QString mediaId) {
    // Each id is encoded in the path, so two pairs of ids never share an entry.
    const QString key = mediaPath(enrollmentId, mediaId);
    if (const auto cached = _mediaCache.constFind(key); cached != _mediaCache.cend())
        return cached->result();

    const SharedLoad<QByteArray> download;
    _mediaCache.insert(key, download);
    download.start(_downloadLessonMedia(enrollmentId, mediaId),
                   [self = QPointer<CoreApi>(this), key, download](bool failed) {
                       if (failed && self && self->_mediaCache.value(key) == download)
                           self->_mediaCache.remove(key);
                   });
    return download.result();
}

QCoro::Task<QByteArray> CoreApi::_downloadLessonMedia(QString enrollmentId, QString mediaId) {
    const QString path = mediaPath(enrollmentId, mediaId);
    if (hasDotSegment(path)) // "." or "..": another endpoint
        throw InvalidArgumentException(QStringLiteral("path"),
                                       QStringLiteral("A path segment is \".\" or \"..\""));
    const QUrl address(_baseUrl + path);
    const std::function<ReplyTask(QByteArray)> send = [this, address](QByteArray authorization) {
        QNetworkRequest request(address);
        request.setRawHeader("Authorization", authorization);
        return _exchange(request, "GET", std::nullopt, _timeouts.media, _limits.media);
    };
    DeleteLaterPtr<QNetworkReply> reply = co_await _sendWithBearer(send);
    co_return _bodyOf(*reply);
}

QCoro::Task<QUrl> CoreApi::lessonVideoLink(QString enrollmentId, QString mediaId) {
    const QJsonValue reply = co_await _send(
        QStringLiteral("POST"), mediaPath(enrollmentId, mediaId) + QStringLiteral("/links"));
    const std::optional<QString> url = RecordReader(replies::object(reply)).optionalText("url");
    if (!url)
        RecordReader::fail("url", "text");
    co_return _serviceAddress(*url);
}

QCoro::Task<QString> CoreApi::uploadTutoringFile(QByteArray bytes, QString fileName, QString kind,
                                                 bool examAnswer) {
    const QUrl address(_baseUrl + QStringLiteral("/me/tutoring/uploads") +
                       (examAnswer ? QStringLiteral("?purpose=exam_answer") : QString()));
    const std::function<ReplyTask(QByteArray)> send = [this, address, bytes, fileName,
                                                       kind](QByteArray authorization) {
        QNetworkRequest request(address);
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", authorization);
        return _upload(request, uploadForm(bytes, fileName, kind));
    };
    DeleteLaterPtr<QNetworkReply> reply = co_await _sendWithBearer(send);
    const int status = _statusOf(*reply);
    const QJsonValue decoded = _decode(*reply);
    if (!_isSuccess(status))
        throw _apiError(status, decoded);
    co_return RecordReader(replies::object(decoded)).text("id");
}

QCoro::Task<> CoreApi::downloadBook(QString bookId, QString format, QString path) {
    const QPointer<CoreApi> self(this);
    // Written as it arrives into a file of its own beside `path`, which takes the place of `path`
    // once the book is whole and goes on any failure (with this frame).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(
            QStringLiteral("The book file cannot be written: %1").arg(file.errorString()));
    SendOptions options;
    options.body = QJsonObject{{QStringLiteral("format"), format}};
    const QJsonValue link = co_await _send(
        QStringLiteral("POST"), servicePath("/me/library/%1/download-link", bookId), options);
    _throwIfGone(self);

    // A one-time address: fetched without the service's headers, and it may redirect elsewhere.
    QNetworkRequest request(_serviceAddress(RecordReader(replies::object(link)).text("url")));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    DeleteLaterPtr<QNetworkReply> reply = co_await _exchange(
        request, "GET", std::nullopt, _timeouts.bookDownload, _limits.bookFile, &file);
    const int status = _statusOf(*reply);
    if (!_isSuccess(status))
        throw _apiError(status, _decode(*reply));
    if (!ReplySizeLimit::whole(*reply)) {
        if (ReplySizeLimit::unwritten(*reply))
            throw Failure(
                QStringLiteral("The book file cannot be written: %1").arg(file.errorString()));
        throw TransportException(QNetworkReply::RemoteHostClosedError,
                                 QStringLiteral("The book file arrived incomplete."));
    }
    if (!file.commit())
        throw Failure(
            QStringLiteral("The book file cannot be written: %1").arg(file.errorString()));
}

QByteArray CoreApi::_bodyOf(QNetworkReply& reply) {
    const int status = _statusOf(reply);
    if (!_isSuccess(status))
        throw _apiError(status, _decode(reply));
    return ReplySizeLimit::body(reply);
}

CoreApi::ReplyTask CoreApi::_sendWithBearer(std::function<ReplyTask(QByteArray)> send) {
    const QPointer<CoreApi> self(this);
    for (bool mayRenew = true;; mayRenew = false) {
        const std::optional<QString> token = co_await _readToken(accessTokenKey);
        _throwIfGone(self);
        if (!token)
            throw CoreApiException(QStringLiteral("Sign in to continue."), 401, std::nullopt);
        DeleteLaterPtr<QNetworkReply> reply = co_await send("Bearer " + token->toUtf8());
        _throwIfGone(self);
        if (_statusOf(*reply) != 401)
            co_return reply;
        bool renewed = false;
        if (mayRenew) {
            renewed = co_await _refreshTokens();
            _throwIfGone(self);
        }
        if (!renewed) {
            emit signedOut();
            co_return reply;
        }
    }
}

CoreApi::ReplyTask CoreApi::_upload(QNetworkRequest request, QHttpMultiPart* form) {
    const QPointer<CoreApi> self(this);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    DeleteLaterPtr<QNetworkReply> reply(_network->post(request, form));
    form->setParent(reply.get());
    ReplySizeLimit::watch(reply.get(), _limits.reply);

    // The head must arrive in time, and then the body.
    HeadOrEnd head(reply.get(), _timeouts.upload);
    const bool arrived = co_await head.wait();
    if (!self) {
        reply.release(); // went with the client's network access manager
        _throwIfGone(self);
    }
    if (!arrived) {
        reply->abort();
        throw TimeoutException(QStringLiteral("The upload got no answer in time."));
    }
    co_return co_await _finish(std::move(reply), _timeouts.upload);
}

QUrl CoreApi::_serviceAddress(const QString& reference) const {
    const QUrl address(resolve(reference));
    if (address.scheme() != u"http" && address.scheme() != u"https")
        throw TransportException(QNetworkReply::ProtocolUnknownError,
                                 QStringLiteral("The service handed out an address that is not "
                                                "http or https."));
    // A service reached over https hands out addresses that are credentials in themselves (a
    // one-time book link): they are never fetched in the clear.
    if (QUrl(_baseUrl).scheme() == u"https" && address.scheme() != u"https")
        throw TransportException(QNetworkReply::ProtocolUnknownError,
                                 QStringLiteral("The service handed out an address that is not "
                                                "https."));
    return address;
}

} // namespace mivo
