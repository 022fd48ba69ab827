/*
 * Holds the account's values as read-only data: fromJson makes a filled profile, the getters
 * expose it, and no setter changes it afterwards.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// The signed-in learner.
class AccountProfile {
public:
    static AccountProfile fromJson(const QJsonObject& json);

    // The text getters return references into the profile, so a caller that outlives it must copy
    // the text.
    const QString& id() const { return _id; }
    const QString& displayName() const { return _displayName; }
    const QString& firstName() const { return _firstName; }
    const QString& lastName() const { return _lastName; }
    // As the service sends it; not read as a date.
    const QString& birthDate() const { return _birthDate; }
    const QString& city() const { return _city; }
    const QString& occupation() const { return _occupation; }
    const QString& gender() const { return _gender; }
    bool profileComplete() const { return _profileComplete; }
    const QString& phone() const { return _phone; }
    const QString& nationality() const { return _nationality; }
    const QString& nationalId() const { return _nationalId; }

private:
    // Private, so outside code cannot make a blank profile; fromJson, being a member, can.
    AccountProfile() = default;

    QString _id;
    QString _displayName;
    QString _firstName;
    QString _lastName;
    QString _birthDate;
    QString _city;
    QString _occupation;
    QString _gender;
    // Needs its initializer, as a bool has no default value of its own, unlike the QString
    // members, which start empty.
    bool _profileComplete = false;
    QString _phone;
    QString _nationality;
    QString _nationalId;
};

} // namespace mivo
