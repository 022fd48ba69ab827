#pragma once

#include "models/exercise_payload.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// One piece of a lesson activity: teaching content (text, note, vocabulary, dialogue, table,
// image, audio, video) or an exercise. The payload is kept as it arrived and read on demand; an
// exercise payload that cannot be read fails the block's own read (RecordTypeError), so its
// accessors never throw afterwards.
class LessonContentBlock {
public:
    static LessonContentBlock fromJson(const QJsonObject& object);

    const QString& key() const { return _key; }
    int sequence() const { return _sequence; }
    const QString& type() const { return _type; }
    const QJsonObject& payload() const { return _payload; }

    // Whether the block carries anything to show; blocks of unknown types never do.
    bool hasContent() const;
    // Payload "asset_id" when it is a text, or empty.
    QString assetId() const;
    // Payload "text" when it is a text, or empty.
    QString displayText() const;
    // The parsed question of an "exercise" block, none for any other block. Read anew on every
    // call; the shuffles are seeded with the block's key, so every read gives the same order.
    std::optional<ExercisePayload> exercise() const;

private:
    LessonContentBlock() = default;

    QString _key;
    int _sequence = 0;
    QString _type;
    QJsonObject _payload;
};

} // namespace mivo
