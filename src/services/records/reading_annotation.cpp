/*
 * Converts highlights between JSON and values, and makes changed copies of them. An annotation has
 * no setters, so an edit goes through copyWith, which leaves the original as it was.
 */
#include "services/records/reading_annotation.h"

#include "services/record_reader.h"

namespace mivo {

ReadingAnnotation::ReadingAnnotation(QString id, QString locator, QString quote, QString color,
                                     QString note, QString chapter)
    : _id(std::move(id))
    , _locator(std::move(locator))
    , _quote(std::move(quote))
    , _color(std::move(color))
    , _note(std::move(note))
    , _chapter(std::move(chapter)) {}

ReadingAnnotation ReadingAnnotation::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // A highlight's fallback colour is "yellow"; the other texts name no fallback.
    return ReadingAnnotation(read.text("id"), read.text("locator"), read.text("quote"),
                             read.text("color", QStringLiteral("yellow")), read.text("note"),
                             read.text("chapter"));
}

// Writes the same six keys that fromJson reads; keep both in step or a field is lost on the way
// back.
QJsonObject ReadingAnnotation::toJson() const {
    return {{QStringLiteral("id"), _id},       {QStringLiteral("locator"), _locator},
            {QStringLiteral("quote"), _quote}, {QStringLiteral("color"), _color},
            {QStringLiteral("note"), _note},   {QStringLiteral("chapter"), _chapter}};
}

ReadingAnnotation ReadingAnnotation::copyWith(const Changes& changes) const {
    // An empty string is still a given value: note "" clears the note, while nullopt keeps it.
    return ReadingAnnotation(changes.id.value_or(_id), _locator, _quote,
                             changes.color.value_or(_color), changes.note.value_or(_note),
                             _chapter);
}

} // namespace mivo
