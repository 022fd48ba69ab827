/*
 * Keeps the billing and access state of one plan side by side. fromJson fills the fields
 * independently of each other, so no accessor derives its answer from another field except
 * pastDue, which looks at the status text.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// The state of one plan ("mivo_plus" or "tutoring").
class LearnerSubscription {
public:
    static LearnerSubscription fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    const QString& status() const { return _status; }
    // Each of the three times may be empty; test before dereferencing.
    const std::optional<QDateTime>& currentPeriodEnd() const { return _currentPeriodEnd; }
    bool cancelAtPeriodEnd() const { return _cancelAtPeriodEnd; }
    // Whether the plan's content is open.
    bool access() const { return _access; }
    const std::optional<QDateTime>& accessUntil() const { return _accessUntil; }
    const std::optional<QDateTime>& nextAttemptAt() const { return _nextAttemptAt; }
    bool renewalOpen() const { return _renewalOpen; }
    bool automaticRenewal() const { return _automaticRenewal; }

    // Recomputed from the status on each call; it does not consult access or the dates.
    bool pastDue() const;

private:
    LearnerSubscription() = default;

    QString _id;
    QString _status;
    std::optional<QDateTime> _currentPeriodEnd;
    bool _cancelAtPeriodEnd = false;
    bool _access = false;
    std::optional<QDateTime> _accessUntil;
    std::optional<QDateTime> _nextAttemptAt;
    bool _renewalOpen = false;
    bool _automaticRenewal = false;
};

} // namespace mivo
