/*
 * Reads a block's frame and keeps the payload raw; the accessors parse it on each call, guided by
 * _type. fromJson tries the exercise once, so a bad one fails early.
 */
#include "models/lesson_content_block.h"

#include "services/record_reader.h"

namespace mivo {

LessonContentBlock LessonContentBlock::fromJson(const QJsonObject& object) {
    const RecordReader reader(object);
    LessonContentBlock block;
    // Payload, key and type must all be set before the exercise() call below, which reads all
    // three.
    block._payload = reader.looseObject("payload");
    block._key = reader.text("key");
    block._sequence = reader.integer("sequence");
    block._type = reader.text("type", QStringLiteral("text"));
    reader.typeOnly("locale", QJsonValue::String);
    // An exercise is read again whenever its step shows; one that cannot be read fails the
    // lesson here, while it opens, never in the middle of it.
    block.exercise();
    return block;
}

// Each type is judged by the one member it cannot do without.
bool LessonContentBlock::hasContent() const {
    static const QStringList textTypes = {
        QStringLiteral("instruction"), QStringLiteral("text"),    QStringLiteral("transcript"),
        QStringLiteral("note"),        QStringLiteral("example"),
    };
    static const QStringList mediaTypes = {QStringLiteral("image"), QStringLiteral("audio"),
                                           QStringLiteral("video")};
    // An exercise counts as content even with an empty prompt.
    if (_type == QLatin1String("exercise"))
        return true;
    const RecordReader payload(_payload);
    // Text made only of white space counts as nothing to show.
    if (textTypes.contains(_type))
        return !displayText().trimmed().isEmpty();
    if (_type == QLatin1String("vocabulary"))
        return !RecordReader::objectItems(payload.looseList("items")).isEmpty();
    if (_type == QLatin1String("dialogue"))
        return !RecordReader::objectItems(payload.looseList("lines")).isEmpty();
    // Columns alone are enough; rows are not looked at.
    if (_type == QLatin1String("table"))
        return !payload.looseList("columns").isEmpty();
    if (mediaTypes.contains(_type))
        return !assetId().isEmpty();
    return false;
}

QString LessonContentBlock::assetId() const {
    return RecordReader(_payload).looseText("asset_id");
}

QString LessonContentBlock::displayText() const {
    return RecordReader(_payload).looseText("text");
}

std::optional<ExercisePayload> LessonContentBlock::exercise() const {
    if (_type != QLatin1String("exercise"))
        return std::nullopt;
    // The key is passed as the seed of the shuffles, so blocks with different keys can order equal
    // tiles differently.
    return ExercisePayload::fromJson(_payload, _key);
}

} // namespace mivo
