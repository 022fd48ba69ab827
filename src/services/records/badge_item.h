#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// One level of one badge.
class BadgeItem {
public:
    struct Fields {
        QString code;
        // The badge the level belongs to.
        QString family;
        // The group the badge is shown under; also picks the medal's look.
        QString category;
        // The symbol drawn on the medal.
        QString glyph;
        // The progress that earns the level.
        int threshold = 1;
        int progress = 0;
        QString nameEn;
        QString nameFa;
        QString descEn;
        QString descFa;
        // "bronze", "silver", "gold", "diamond" or empty.
        QString tier;
        // Not shown before it is earned.
        bool hidden = false;
        // None while not earned.
        std::optional<QDateTime> earnedAt;
        // Earned and not yet shown to the learner.
        bool unseen = false;
    };

    explicit BadgeItem(Fields fields)
        : _fields(std::move(fields)) {}

    static BadgeItem fromJson(const QJsonObject& json);

    const QString& code() const { return _fields.code; }
    const QString& family() const { return _fields.family; }
    const QString& category() const { return _fields.category; }
    const QString& glyph() const { return _fields.glyph; }
    int threshold() const { return _fields.threshold; }
    int progress() const { return _fields.progress; }
    const QString& nameEn() const { return _fields.nameEn; }
    const QString& nameFa() const { return _fields.nameFa; }
    const QString& descEn() const { return _fields.descEn; }
    const QString& descFa() const { return _fields.descFa; }
    const QString& tier() const { return _fields.tier; }
    bool hidden() const { return _fields.hidden; }
    const std::optional<QDateTime>& earnedAt() const { return _fields.earnedAt; }
    bool unseen() const { return _fields.unseen; }
    const Fields& fields() const { return _fields; }

    // The Persian text under "fa", else the English one; neither falls back to the other.
    const QString& name(QStringView languageCode) const;
    const QString& description(QStringView languageCode) const;
    // Progress toward the threshold, 0 to 1; 0 for a threshold of 0.
    double ratio() const;

private:
    Fields _fields;
};

} // namespace mivo
