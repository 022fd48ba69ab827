#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace mivo {

// The service's check of one exercise while a lesson runs.
class ExerciseCheck {
public:
    static ExerciseCheck fromJson(const QJsonObject& json);

    bool correct() const { return _correct; }
    const QString& feedback() const { return _feedback; }
    // Present after a reveal; any JSON value, kept as it came.
    const std::optional<QJsonValue>& solution() const { return _solution; }

private:
    ExerciseCheck() = default;

    bool _correct = false;
    QString _feedback;
    std::optional<QJsonValue> _solution;
};

} // namespace mivo
