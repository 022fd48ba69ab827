/*
 * A phone number becomes a session in two steps: a one-time code is stored and handed to the sink,
 * then the matching code is used up and exchanged for a token pair. Account deletion goes through
 * the same code helpers under its own purpose. Sessions live in two tables that must change
 * together, _grants by refresh token and _refreshByAccess from access token to refresh token; an
 * access token is resolved through both to a phone, and the phone to the learner.
 */
#include "dev_accounts.h"

#include "dev_error.h"
#include "random_token.h"
#include "seed_data.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace mivo::dev {

namespace {

// The purpose is the first part of the key in _codes, so a code sent for signing in cannot confirm
// a deletion.
const QString signInPurpose = QStringLiteral("sign-in");
const QString deletionPurpose = QStringLiteral("account deletion");

} // namespace

DevAccounts::DevAccounts(const SeedData& seed, CodeSink codeSink)
    : _seed(seed)
    , _codeSink(std::move(codeSink)) {}

DevAccounts::~DevAccounts() = default;

void DevAccounts::startSignIn(const QString& phone) {
    const QString normalized = _normalizedPhone(phone);
    if (normalized.isEmpty())
        throw DevError{422, QStringLiteral("invalid_phone"),
                       QStringLiteral("The phone number is not valid.")};
    _newCode(signInPurpose, normalized);
}

QJsonObject DevAccounts::verifySignIn(const QString& phone, const QString& code) {
    const QString normalized = _normalizedPhone(phone);
    // A number that does not normalise gives an empty phone, for which startSignIn stores no code,
    // so it is refused here like a wrong code.
    _checkCode(signInPurpose + u':' + normalized, code, 401);
    // The learner is created only after the code is accepted. Later sign-ins find the same one, so
    // setNewLearners does not change it.
    if (_learners.find(normalized) == _learners.end())
        _learners.emplace(normalized, std::make_unique<Learner>(_seed, normalized, _newLearners));
    return _grant(normalized);
}

QJsonObject DevAccounts::refresh(const QString& refreshToken) {
    const auto found = _grants.constFind(refreshToken);
    if (refreshToken.isEmpty() || found == _grants.constEnd())
        throw DevError{401, QStringLiteral("invalid_refresh_token"),
                       QStringLiteral("The session has ended. Sign in again.")};
    // Copied before _revoke removes the grant that `found` points to.
    const QString phone = found->phone;
    _revoke(refreshToken);
    return _grant(phone);
}

void DevAccounts::signOut(const QString& accessToken) {
    _revoke(_refreshByAccess.value(accessToken));
}

void DevAccounts::sendDeletionCode(const Learner& learner) {
    _newCode(deletionPurpose, learner.profile.value("phone").toString());
}

void DevAccounts::deleteAccount(const Learner& learner, const QString& code) {
    const QString phone = learner.profile.value("phone").toString();
    // Not 401: the request carries the learner's tokens, and a 401 would end the session over a
    // mistyped code.
    _checkCode(deletionPurpose + u':' + phone, code, 422);
    // keys() returns a separate list, so _revoke can remove entries from _grants during the loop.
    for (const QString& refreshToken : _grants.keys()) {
        if (_grants.value(refreshToken).phone == phone)
            _revoke(refreshToken);
    }
    // Destroys the account's Learner, so it comes last, and a caller must not use its reference to
    // that learner afterwards.
    _learners.erase(phone);
}

Learner* DevAccounts::learnerFor(const QString& accessToken) {
    // An expired access token yields no learner, but its grant stays, so the refresh token can
    // still be exchanged.
    const auto grant = _grants.constFind(_refreshByAccess.value(accessToken));
    if (grant == _grants.constEnd() || grant->accessExpires < QDateTime::currentDateTimeUtc())
        return nullptr;
    const auto learner = _learners.find(grant->phone);
    return learner == _learners.end() ? nullptr : learner->second.get();
}

// Brings the spellings of one number to a single key: "0912 000-0000" and "0098 912 000 0000" both
// become "+989120000000". Returns an empty string when neither pattern fits.
QString DevAccounts::_normalizedPhone(const QString& phone) {
    static const QRegularExpression separators(QStringLiteral("[\\s()-]"));
    static const QRegularExpression international(QStringLiteral("^(?:\\+|00)([1-9]\\d{7,14})$"));
    static const QRegularExpression iranianMobile(QStringLiteral("^0(9\\d{9})$"));
    const QString compact = QString(phone).remove(separators);
    if (const QRegularExpressionMatch match = iranianMobile.match(compact); match.hasMatch())
        return QStringLiteral("+98") + match.captured(1);
    if (const QRegularExpressionMatch match = international.match(compact); match.hasMatch())
        return u'+' + match.captured(1);
    return QString();
}

void DevAccounts::_newCode(const QString& purpose, const QString& phone) {
    // Padding keeps small numbers at full length: 42 becomes "000042".
    const QString code = QString::number(QRandomGenerator::system()->bounded(1'000'000))
                             .rightJustified(codeLength, u'0');
    // Replaces a code still pending for this purpose and phone, so only the newest one works and
    // its attempts start again at five.
    _codes.insert(purpose + u':' + phone,
                  {code, QDateTime::currentDateTimeUtc().addSecs(codeLifetimeSeconds)});
    _codeSink(purpose, phone, code);
}

void DevAccounts::_checkCode(const QString& key, const QString& code, int refusedStatus) {
    const auto pending = _codes.find(key);
    const bool usable =
        pending != _codes.end() && pending->expires > QDateTime::currentDateTimeUtc();
    if (usable && pending->code == code.trimmed()) {
        _codes.erase(pending);
        return;
    }
    // Four wrong codes leave 4, 3, 2 and 1 attempts; the fifth leaves 0, so the code is dropped
    // below and answered with 429. When `usable` is false the decrement is skipped, which matters
    // because `pending` may be the end iterator.
    if (usable && --pending->attemptsLeft > 0)
        throw DevError{refusedStatus, QStringLiteral("invalid_code"),
                       QStringLiteral("The code is not correct.")};
    if (pending != _codes.end())
        _codes.erase(pending);
    throw DevError{usable ? 429 : refusedStatus,
                   usable ? QStringLiteral("too_many_attempts") : QStringLiteral("invalid_code"),
                   QStringLiteral("Request a new code.")};
}

QJsonObject DevAccounts::_grant(const QString& phone) {
    const Grant grant{phone, randomToken(),
                      QDateTime::currentDateTimeUtc().addSecs(accessLifetimeSeconds)};
    const QString refreshToken = randomToken();
    _grants.insert(refreshToken, grant);
    _refreshByAccess.insert(grant.accessToken, refreshToken);
    return QJsonObject{{"access_token", grant.accessToken},
                       {"refresh_token", refreshToken},
                       {"token_type", "Bearer"},
                       {"expires_in", accessLifetimeSeconds}};
}

void DevAccounts::_revoke(const QString& refreshToken) {
    // take() gives an empty Grant for an unknown refresh token, and the removal below then finds
    // nothing.
    const Grant grant = _grants.take(refreshToken);
    _refreshByAccess.remove(grant.accessToken);
}

} // namespace mivo::dev
