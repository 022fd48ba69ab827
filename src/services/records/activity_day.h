#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// Whether the learner was active on one day.
class ActivityDay {
public:
    static ActivityDay fromJson(const QJsonObject& json);

    // A day key.
    const QString& date() const { return _date; }
    bool active() const { return _active; }

private:
    ActivityDay() = default;

    QString _date;
    bool _active = false;
};

} // namespace mivo
