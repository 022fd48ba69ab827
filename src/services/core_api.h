#pragma once

#include "services/delete_later.h"
#include "services/secure_store.h"
#include "services/shared_load.h"
#include "services/single_flight.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace mivo {

class CoreApiException;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Named arguments of CoreApi::_send.
struct SendOptions {
    std::optional<QJsonObject> body;
    bool authorized = true;
    bool retryAfterRefresh = true;
    HttpHeaders extraHeaders; // replace headers of the same name
};

// The production base URL of the learning service, as configured for this build.
QCoro::Task<QString> resolveCoreApiBaseUrl();

// The application's one client of the learning service. Every operation goes through one
// request pipeline (`_send`): bearer token, JSON body, time-out, reply decoding, one token
// renewal on 401, failures as exceptions. The client lives for the whole run; its requests
// must have finished before it is destroyed.
class CoreApi : public QObject {
    Q_OBJECT

public:
    // Limits of one exchange; tests shorten them.
    struct Timeouts {
        std::chrono::milliseconds request{25'000};
        std::chrono::milliseconds refresh{20'000};
        std::chrono::milliseconds media{120'000};
        std::chrono::milliseconds upload{180'000}; // until the head, and again for the body
        std::chrono::milliseconds bookDownload{300'000};
    };

    // Keychain items and the account name they are filed under.
    static constexpr char accessTokenKey[] = "mivo-access-token";
    static constexpr char refreshTokenKey[] = "mivo-refresh-token";
    static constexpr char deviceIdKey[] = "mivo-device-id";
    static constexpr char keychainAccount[] = "Mivo Tarvoli";

    // Without a base URL the client talks to the local development service. Without a store
    // it keeps its items in the platform keychain.
    explicit CoreApi(std::optional<QString> baseUrl = std::nullopt,
                     std::unique_ptr<SecureStore> store = nullptr, QObject* parent = nullptr);
    ~CoreApi() override;

    const QString& baseUrl() const { return _baseUrl; }
    void setTimeouts(Timeouts timeouts) { _timeouts = timeouts; }

    // The reference resolved against the base URL (RFC 3986).
    QString resolve(const QString& reference) const;

    // Media and files.

    // A lesson's picture or sound, fetched once per run: callers asking while it downloads share
    // the download, and a failed download is forgotten so that the next call tries again.
    QCoro::Task<QByteArray> lessonMedia(QString enrollmentId, QString mediaId);
    QCoro::Task<QUrl> lessonVideoLink(QString enrollmentId, QString mediaId);
    // The id of the stored upload, empty when the reply names none.
    QCoro::Task<QString> uploadTutoringFile(QByteArray bytes, QString fileName, QString kind,
                                            bool examAnswer = false);
    QCoro::Task<QByteArray> downloadBook(QString bookId, QString format);

protected:
    // The decoded JSON value of a 2xx reply. `method` is GET, POST, PUT or DELETE; `path` is
    // appended to the base URL as it is and may carry an encoded query.
    QCoro::Task<QJsonValue> _send(QString method, QString path, SendOptions options = {});

    // The body text of a finished reply read by its charset, parsed as any JSON value (an
    // empty body reads as an empty object).
    static QJsonValue _decode(QNetworkReply& reply);
    static CoreApiException _apiError(int status, const QJsonValue& decoded);
    // The reply as an object; any other JSON value is a type failure.
    static QJsonObject _replyObject(const QJsonValue& reply);

    // Whether a request answered 401 may be sent again; one renewal serves all callers.
    QCoro::Task<bool> _refreshTokens();
    QCoro::Task<bool> _doRefresh();
    QCoro::Task<> _saveTokens(QJsonObject reply);
    QCoro::Task<> _clearTokens();
    QCoro::Task<QString> _deviceID();
    QCoro::Task<QByteArray> _downloadLessonMedia(QString enrollmentId, QString mediaId);

    SecureStore& _store() const { return *_secureStore; }

private:
    using ReplyTask = QCoro::Task<DeleteLaterPtr<QNetworkReply>>;

    static bool _isSuccess(int status);
    static int _statusOf(const QNetworkReply& reply);
    // Continuations check this after each wait: the client may have been destroyed meanwhile.
    static void _throwIfGone(const QPointer<CoreApi>& self);

    // Sends a request made by `send` with the value of its Authorization header ("Bearer " and
    // the stored access token, empty when none is stored); answered 401, the tokens are renewed
    // once and the request made and sent again. Gives the last reply.
    ReplyTask _sendWithBearer(std::function<ReplyTask(QByteArray authorization)> send);
    ReplyTask _upload(QNetworkRequest request, QHttpMultiPart* form);
    // An address handed out by the service, resolved against the base URL; only http and https
    // are accepted, so a reply cannot point the client at local files.
    QUrl _serviceAddress(const QString& reference) const;
    // Sends the request and waits for its whole reply within `timeout`. Answers the finished
    // reply when the service gave an HTTP answer; throws for time-outs and transport failures.
    ReplyTask _exchange(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                        std::chrono::milliseconds timeout);
    // Waits until the reply has ended within `timeout`; throws for time-outs and transport
    // failures.
    ReplyTask _finish(DeleteLaterPtr<QNetworkReply> reply, std::chrono::milliseconds timeout);
    // A stored token, or none when it is missing or empty.
    QCoro::Task<std::optional<QString>> _readToken(QString key);

    QString _baseUrl;
    QNetworkAccessManager* _network;
    std::unique_ptr<SecureStore> _secureStore;
    SingleFlight<bool> _refreshInFlight;
    QHash<QString, SharedLoad<QByteArray>> _mediaCache; // key: enrollment id "/" media id
    Timeouts _timeouts;
};

} // namespace mivo
