/*
 * Holds one choice as a read-only value: the private constructor leaves fromJson as the way to
 * create one, and the getters hand out its fields.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// One choice of a choice exercise.
class ExerciseOption {
public:
    static ExerciseOption fromJson(const QJsonObject& object);

    const QString& key() const { return _key; }
    const QString& text() const { return _text; }
    bool isCorrect() const { return _isCorrect; }

private:
    ExerciseOption() = default;

    QString _key;
    QString _text;
    bool _isCorrect = false;
};

} // namespace mivo
