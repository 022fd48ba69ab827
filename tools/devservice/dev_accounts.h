#pragma once

#include "learner.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

namespace mivo::dev {

class SeedData;

// The learners' accounts, one per phone, and their sign-in: one-time codes, which are random
// for every request and handed to the code sink (the service's console) as a text message
// would carry them, and the random access and refresh tokens of each signed-in device.
class DevAccounts {
public:
    // Receives every one-time code: what it is for, the phone and the code.
    using CodeSink =
        std::function<void(const QString& purpose, const QString& phone, const QString& code)>;

    static constexpr int codeLength = 6;
    static constexpr int codeAttempts = 5;
    static constexpr qint64 codeLifetimeSeconds = 10 * 60;
    static constexpr qint64 accessLifetimeSeconds = 15 * 60;

    DevAccounts(const SeedData& seed, CodeSink codeSink);
    ~DevAccounts();

    // Each throws DevError when it refuses.
    void startSignIn(const QString& phone);
    QJsonObject verifySignIn(const QString& phone, const QString& code);
    // New tokens for a refresh token, which is then used up along with its access token.
    QJsonObject refresh(const QString& refreshToken);
    void signOut(const QString& accessToken);
    void sendDeletionCode(const Learner& learner);
    void deleteAccount(const Learner& learner, const QString& code);

    // The learner an access token belongs to; none when the token is unknown or has expired.
    Learner* learnerFor(const QString& accessToken);
    // What the learners who sign in for the first time from now on start with.
    void setNewLearners(Learner::Start start) { _newLearners = start; }

private:
    struct PendingCode {
        QString code;
        QDateTime expires;
        int attemptsLeft = codeAttempts;
    };
    struct Grant {
        QString phone;
        QString accessToken;
        QDateTime accessExpires;
    };

    static QString _normalizedPhone(const QString& phone);
    void _newCode(const QString& purpose, const QString& phone);
    // Throws DevError unless the code is the one pending under the key; uses it up when it is.
    // A wrong or expired code is refused with `refusedStatus`.
    void _checkCode(const QString& key, const QString& code, int refusedStatus);
    QJsonObject _grant(const QString& phone);
    void _revoke(const QString& refreshToken);

    const SeedData& _seed;
    CodeSink _codeSink;
    std::unordered_map<QString, std::unique_ptr<Learner>> _learners; // by phone
    Learner::Start _newLearners = Learner::Start::seeded;
    QHash<QString, PendingCode> _codes; // key: purpose, ":" and phone
    QHash<QString, Grant> _grants;      // by refresh token
    QHash<QString, QString> _refreshByAccess;
};

} // namespace mivo::dev
