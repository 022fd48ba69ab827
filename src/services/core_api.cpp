/*
 * Sends requests to the learning service and keeps the learner's tokens. _send() builds a request
 * and hands it to _exchange(), which starts it and leaves waiting and failure sorting to
 * _finish(); the reply is then decoded, and a 401 may lead through _refreshTokens() to one renewal
 * and one resend. The tokens live both in the secure store and in _tokens, which _loadTokens(),
 * _saveTokens() and _clearTokens() fill. The client may be destroyed during a wait, so coroutines
 * call _throwIfGone() on a QPointer before they touch members again.
 */
#include "services/core_api.h"

#include "build_config.h"
#include "services/core_api_exception.h"
#include "services/invalid_argument_exception.h"
#include "services/keychain_secure_store.h"
#include "services/network_image_loader.h"
#include "services/record_reader.h"
#include "services/reply_decoding.h"
#include "services/reply_size_limit.h"
#include "services/reply_too_large_exception.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"
#include "services/uri_encoding.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <sodium.h>

namespace mivo {

namespace {

const QString developmentBaseUrl = QStringLiteral("http://127.0.0.1:8080/api/v1");

QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

// Connection and proxy failures, a refused redirect among them: the service never answered.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    // Qt numbers connection and proxy errors below ContentAccessDenied and errors from an HTTP
    // status from there on. HostNotFoundError (3) is a transport failure; ContentNotFoundError
    // (203) is not, so a 404 goes on to be decoded as an answer.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

bool CoreApi::_isSuccess(int status) {
    return status >= 200 && status <= 299;
}

int CoreApi::_statusOf(const QNetworkReply& reply) {
    // A missing status would read as 0, but _finish() has already refused replies without one.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void CoreApi::_throwIfGone(const QPointer<CoreApi>& self) {
    if (!self)
        throw TransportException(QNetworkReply::OperationCanceledError,
                                 QStringLiteral("The client was closed."));
}

QCoro::Task<QString> resolveCoreApiBaseUrl() {
    co_return QString::fromUtf8(build::serviceBaseUrl);
}

CoreApi::CoreApi(std::optional<QString> baseUrl, std::unique_ptr<SecureStore> store,
                 QObject* parent)
    : QObject(parent)
    , _baseUrl(withoutTrailingSlashes(baseUrl.value_or(developmentBaseUrl)))
    , _network(this)
    , _images(nullptr)
    , _secureStore(store ? std::move(store)
                         : std::make_unique<KeychainSecureStore>(keychainAccount)) {
    // sodium_init() gives 1 when the library was already initialised, so only a negative result is
    // a failure. It must have run before _deviceID() draws random bytes.
    if (sodium_init() < 0)
        qFatal("The secure random source could not be initialised.");
    NetworkImageLoader::Options images;
    images.sizeLimit = _limits.image;
    // Addresses handed out by a service reached over https are taken only as https.
    images.httpsOnly = QUrl(_baseUrl).scheme() == u"https";
    _images = new NetworkImageLoader(images, this);
}

CoreApi::~CoreApi() = default;

void CoreApi::setLimits(Limits limits) {
    _limits = limits;
    // The image loader holds its own copy of this limit, so it has to be told; the reply limit is
    // read from _limits at each exchange.
    _images->setSizeLimit(limits.image);
}

QString CoreApi::resolve(const QString& reference) const {
    return QUrl(_baseUrl).resolved(QUrl(reference)).toString();
}

// The arguments are taken by value because the coroutine goes on after the caller's temporaries
// are gone.
QCoro::Task<QJsonValue> CoreApi::_send(QString method, QString path, SendOptions options) {
    const QPointer<CoreApi> self(this);
    HttpHeaders headers{{"Accept", "application/json"}};
    if (options.body)
        headers.emplaceBack("Content-Type", "application/json");
    if (options.authorized) {
        const std::optional<QString> token = co_await _readToken(accessTokenKey);
        _throwIfGone(self);
        if (!token) {
            emit signedOut();
            throw CoreApiException(QStringLiteral("Sign in to continue."), 401, std::nullopt);
        }
        headers.emplaceBack("Authorization", "Bearer " + token->toUtf8());
    }

    std::optional<QByteArray> body;
    if (method == u"POST" || method == u"PUT") {
        // GET and DELETE leave `body` empty, which makes _exchange() send none. A POST or PUT
        // without a body of its own still carries an empty object.
        body = options.body ? QJsonDocument(*options.body).toJson(QJsonDocument::Compact)
                            : QByteArrayLiteral("{}");
        if (!options.body)
            headers.emplaceBack("Content-Type", "text/plain; charset=utf-8");
    } else if (method != u"GET" && method != u"DELETE") {
        throw InvalidArgumentException(QStringLiteral("method"),
                                       QStringLiteral("Unsupported method"));
    }
    // An identifier "." or ".." would walk to another endpoint with the learner's token.
    if (hasDotSegment(path))
        throw InvalidArgumentException(QStringLiteral("path"),
                                       QStringLiteral("A path segment is \".\" or \"..\""));

    QNetworkRequest request(QUrl(_baseUrl + path));
    for (const auto& [name, value] : std::as_const(headers))
        request.setRawHeader(name, value);
    // Comes after the defaults because setRawHeader() overwrites: this order lets the extra
    // headers win.
    for (const auto& [name, value] : std::as_const(options.extraHeaders))
        request.setRawHeader(name, value);

    DeleteLaterPtr<QNetworkReply> reply =
        co_await _exchange(request, method.toLatin1(), body, _timeouts.request, _limits.reply);
    _throwIfGone(self);
    const int status = _statusOf(*reply);
    QJsonValue decoded;
    try {
        decoded = _decode(*reply);
    } catch (const CoreApiException&) {
        // An unreadable 401 is not renewed, but it ends the session all the same.
        if (status == 401 && options.authorized)
            emit signedOut();
        throw;
    }
    // The status and the decoded value are all that is needed from here on, so the reply is not
    // held during a renewal and resend.
    reply.reset();

    if (status == 401 && options.authorized && options.retryAfterRefresh) {
        // False lets the 401 end the session below. An exception, such as a time-out of the
        // renewal, leaves from here without signedOut().
        const bool mayResend = co_await _refreshTokens();
        _throwIfGone(self);
        if (mayResend) {
            // Keeps a second 401 from starting another renewal: the inner call skips this block,
            // emits signedOut() and throws, and its failure passes through this call unchanged.
            options.retryAfterRefresh = false;
            co_return co_await _send(method, path, std::move(options));
        }
    }
    if (_isSuccess(status))
        co_return decoded;
    if (status == 401 && options.authorized)
        emit signedOut(); // after a resend, only the resend gets here
    throw _apiError(status, decoded);
}

// Not a coroutine itself: the request is already sent when this returns, and the task handed back
// is the one of _finish().
CoreApi::ReplyTask CoreApi::_exchange(QNetworkRequest request, QByteArray method,
                                      std::optional<QByteArray> body,
                                      std::chrono::milliseconds timeout, qint64 sizeLimit,
                                      QIODevice* sink) {
    // Service requests carry a token or a one-time code: a redirect must not take them elsewhere.
    if (!request.attribute(QNetworkRequest::RedirectPolicyAttribute).isValid())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    DeleteLaterPtr<QNetworkReply> reply(body ? _network->sendCustomRequest(request, method, *body)
                                             : _network->sendCustomRequest(request, method));
    // Attached before control returns to the event loop, so the limit is in place before the body
    // arrives. _finish() reads the outcome.
    ReplySizeLimit::watch(reply.get(), sizeLimit, sink);
    return _finish(std::move(reply), timeout);
}

CoreApi::ReplyTask CoreApi::_finish(DeleteLaterPtr<QNetworkReply> reply,
                                    std::chrono::milliseconds timeout) {
    const QPointer<CoreApi> self(this);
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!self) {
        reply.release(); // went with the client's network access manager
        _throwIfGone(self);
    }
    // The size and sink checks come first so that such a reply is reported by its cause, not as a
    // time-out or network error that may hold as well.
    if (ReplySizeLimit::exceeded(*reply))
        throw ReplyTooLargeException(reply->findChild<ReplySizeLimit*>()->limit());
    if (ReplySizeLimit::unwritten(*reply))
        throw Failure(QStringLiteral("The reply's body could not be written."));
    if (!finished) {
        reply->abort();
        throw TimeoutException(QStringLiteral("The request timed out."));
    }
    // An HTTP error status still counts as an answer and is returned; the caller turns it into an
    // exception.
    if (isTransportFailure(reply->error()) ||
        !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw TransportException(reply->error(), reply->errorString());
    co_return reply;
}

QJsonValue CoreApi::_decode(QNetworkReply& reply) {
    const std::optional<QString> text =
        decodeReplyText(ReplySizeLimit::body(reply), reply.rawHeader("Content-Type"));
    std::optional<QJsonValue> value = text ? parseJsonValue(*text) : std::nullopt;
    // Undecodable text and invalid JSON end alike. The exception carries the status, as the reply
    // itself may be a 401 or a 500.
    if (!value) {
        const int status = _statusOf(reply);
        throw CoreApiException(
            QStringLiteral("The API returned an unreadable response (%1).").arg(status), status,
            std::nullopt);
    }
    return *value;
}

CoreApiException CoreApi::_apiError(int status, const QJsonValue& decoded) {
    // A reply that is not an object reads as an empty one, which gives the default message and no
    // code.
    const RecordReader reply(decoded.toObject());
    return CoreApiException(
        reply.text("message", QStringLiteral("The request could not be completed.")), status,
        reply.optionalText("code"));
}

QCoro::Task<bool> CoreApi::_refreshTokens() {
    return _refreshInFlight.run([this] { return _doRefresh(); });
}

// Gives true when a usable session remains, renewed here or replaced by another sign-in, and false
// when none does. It throws when the service gave no verdict on the token.
QCoro::Task<bool> CoreApi::_doRefresh() {
    const QPointer<CoreApi> self(this);
    const std::optional<QString> sent = co_await _readToken(refreshTokenKey);
    _throwIfGone(self);
    if (!sent) {
        // An access token without its refresh token could not be renewed, so whatever is left goes
        // too.
        co_await _clearTokens();
        co_return false;
    }

    // Goes through _exchange() and not _send(), so a 401 to the renewal cannot start another
    // renewal.
    QNetworkRequest request(QUrl(_baseUrl + QStringLiteral("/auth/refresh")));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), *sent}})
                                .toJson(QJsonDocument::Compact);
    DeleteLaterPtr<QNetworkReply> reply =
        co_await _exchange(request, "POST", body, _timeouts.refresh, _limits.reply);
    _throwIfGone(self);
    const int status = _statusOf(*reply);

    if (status == 401) {
        // Refused: whatever the body says (it is not read), the session ends, unless a sign-in
        // stored other tokens while the renewal ran.
        reply.reset();
        const std::optional<QString> current = co_await _readToken(refreshTokenKey);
        _throwIfGone(self);
        // If A was sent and B is stored now, the caller may resend with B. If A is still there, or
        // nothing, the session is cleared.
        if (current && *current != *sent)
            co_return true;
        co_await _clearTokens();
        co_return false;
    }

    const QJsonValue decoded = _decode(*reply);
    reply.reset();
    // A 503, for example, does not refuse the token: it throws here and the stored tokens stay for
    // a later try.
    if (!_isSuccess(status))
        throw _apiError(status, decoded);

    // Another sign-in or a sign-out may have changed the stored tokens while the renewal ran.
    // Newer tokens win; a cleared session stays cleared.
    const std::optional<QString> current = co_await _readToken(refreshTokenKey);
    _throwIfGone(self);
    if (current && *current == *sent)
        co_await _saveTokens(decoded.toObject());
    // True after the save and also when newer tokens were found; false when a sign-out removed
    // them meanwhile.
    co_return current.has_value();
}

QCoro::Task<> CoreApi::_saveTokens(QJsonObject reply) {
    const RecordReader tokens(reply);
    const std::optional<QString> access = tokens.optionalText("access_token");
    const std::optional<QString> refresh = tokens.optionalText("refresh_token");
    // Checked before the first write, so an incomplete reply leaves the stored pair as it was.
    if (!access || !refresh)
        throw CoreApiException(QStringLiteral("The API returned an incomplete session."),
                               std::nullopt, std::nullopt);
    const QPointer<CoreApi> self(this);
    co_await _store().write(accessTokenKey, *access);
    _throwIfGone(self);
    co_await _store().write(refreshTokenKey, *refresh);
    _throwIfGone(self);
    _tokens = {true, access, refresh};
}

// Memory goes first and the keychain second, the reverse of _saveTokens(). The emptied cache
// counts as loaded, so _readToken() does not fetch back a token whose removal failed.
QCoro::Task<> CoreApi::_clearTokens() {
    // Media of the learner who leaves are not served to the next one.
    _mediaCache.clear();
    // No request sends the tokens from now on, even when the keychain fails below.
    _tokens = {true, std::nullopt, std::nullopt};
    const QPointer<CoreApi> self(this);
    co_await _store().remove(accessTokenKey);
    _throwIfGone(self);
    co_await _store().remove(refreshTokenKey);
}

QCoro::Task<QString> CoreApi::_deviceID() {
    const QPointer<CoreApi> self(this);
    const std::optional<QString> stored = co_await _store().read(deviceIdKey);
    _throwIfGone(self);
    if (stored && stored->size() >= 8 && stored->size() <= 128)
        co_return *stored;

    // 16 random bytes make 32 hexadecimal characters, within the 8 to 128 accepted above, so the
    // new identifier is kept at the next call.
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    const QString id =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    co_await _store().write(deviceIdKey, id);
    co_return id;
}

QCoro::Task<std::optional<QString>> CoreApi::_readToken(QString key) {
    if (!_tokens.loaded) {
        const QPointer<CoreApi> self(this);
        // Callers that arrive before the first load has ended share it.
        QCoro::Task<> load = _tokenLoad.run([this] { return _loadTokens(); });
        co_await std::move(load);
        _throwIfGone(self);
    }
    std::optional<QString> token = key == accessTokenKey ? _tokens.access : _tokens.refresh;
    // An empty token counts as none, so no request goes out with a bare "Bearer ".
    if (token && token->isEmpty())
        token.reset();
    co_return token;
}

// If a read throws, `loaded` stays false and the next _readToken() tries again.
QCoro::Task<> CoreApi::_loadTokens() {
    const QPointer<CoreApi> self(this);
    const std::optional<QString> access = co_await _store().read(accessTokenKey);
    _throwIfGone(self);
    const std::optional<QString> refresh = co_await _store().read(refreshTokenKey);
    _throwIfGone(self);
    if (!_tokens.loaded) // a save or clear while this read ran is newer
        _tokens = {true, access, refresh};
}

} // namespace mivo
