#pragma once

#include "services/delete_later.h"
#include "services/secure_store.h"
#include "services/single_flight.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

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

protected:
    // The decoded JSON value of a 2xx reply. `method` is GET, POST, PUT or DELETE; `path` is
    // appended to the base URL as it is and may carry an encoded query.
    QCoro::Task<QJsonValue> _send(QString method, QString path, SendOptions options = {});

    // The body text of a finished reply read by its charset, parsed as any JSON value (an
    // empty body reads as an empty object).
    static QJsonValue _decode(QNetworkReply& reply);
    static CoreApiException _apiError(int status, const QJsonValue& decoded);

    // Whether a request answered 401 may be sent again; one renewal serves all callers.
    QCoro::Task<bool> _refreshTokens();
    QCoro::Task<bool> _doRefresh();
    QCoro::Task<> _saveTokens(QJsonObject reply);
    QCoro::Task<> _clearTokens();
    QCoro::Task<QString> _deviceID();

    SecureStore& _store() const { return *_secureStore; }

private:
    // Sends the request and waits for its whole reply within `timeout`. Answers the finished
    // reply when the service gave an HTTP answer; throws for time-outs and transport failures.
    QCoro::Task<DeleteLaterPtr<QNetworkReply>> _exchange(QNetworkRequest request, QByteArray method,
                                                         std::optional<QByteArray> body,
                                                         std::chrono::milliseconds timeout);
    // A stored token, or none when it is missing or empty.
    QCoro::Task<std::optional<QString>> _readToken(QString key);

    QString _baseUrl;
    QNetworkAccessManager* _network;
    std::unique_ptr<SecureStore> _secureStore;
    SingleFlight<bool> _refreshInFlight;
    Timeouts _timeouts;
};

} // namespace mivo
