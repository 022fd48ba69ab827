#pragma once

#include "fake_service.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"

#include <QJsonObject>

#include <chrono>
#include <memory>
#include <optional>

namespace mivo::test {

// Opens the client's protected pipeline to tests.
class TestApi : public CoreApi {
public:
    using CoreApi::_clearTokens;
    using CoreApi::_deviceID;
    using CoreApi::_saveTokens;
    using CoreApi::_send;
    using CoreApi::_serviceAddress;
    using CoreApi::CoreApi;

    // Stores a new session the way a sign-in does; the memory store writes at once, so this
    // may run inside a fake service's handler.
    void storeTokens(const QString& access, const QString& refresh) {
        _saveTokens(QJsonObject{{QStringLiteral("access_token"), access},
                                {QStringLiteral("refresh_token"), refresh}});
    }
};

// Every size limit of a reply set to `bytes`.
inline CoreApi::Limits allLimits(qint64 bytes) {
    return {bytes, bytes, bytes, bytes};
}

// Every limit of an exchange set to `limit`.
inline CoreApi::Timeouts allTimeouts(std::chrono::milliseconds limit) {
    return {limit, limit, limit, limit, limit};
}

// Answers `accepted` to requests that carry the access token given and 401 to any other.
inline FakeService::Handler acceptOnly(const QByteArray& token, FakeReply accepted) {
    return [token, accepted](const FakeRequest& request) {
        return request.header("Authorization") == "Bearer " + token
                   ? accepted
                   : FakeReply::json(QJsonObject{{"message", "expired"}}, 401);
    };
}

// A client against a fake service of its own, signed in with the tokens a1 and r1; every
// exchange times out after two seconds.
struct SignedInClient {
    FakeService fake;
    MemorySecureStore* store = new MemorySecureStore; // owned by the client
    TestApi api{fake.baseUrl(), std::unique_ptr<SecureStore>(store)};

    SignedInClient() {
        api.setTimeouts(allTimeouts(std::chrono::seconds(2)));
        store->setValue(CoreApi::accessTokenKey, QStringLiteral("a1"));
        store->setValue(CoreApi::refreshTokenKey, QStringLiteral("r1"));
    }

    std::optional<QString> access() const { return store->value(CoreApi::accessTokenKey); }
    std::optional<QString> refreshToken() const { return store->value(CoreApi::refreshTokenKey); }
};

} // namespace mivo::test
