/*
 * Joins an annotation and its book's details, both read from the same flat JSON object.
 */
#include "services/records/book_annotation.h"

#include "services/record_reader.h"

namespace mivo {

BookAnnotation::BookAnnotation(ReadingAnnotation annotation, QString bookId, QString bookTitle,
                               QString coverUrl)
    : _annotation(std::move(annotation))
    , _bookId(std::move(bookId))
    , _bookTitle(std::move(bookTitle))
    , _coverUrl(std::move(coverUrl)) {}

BookAnnotation BookAnnotation::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Checked for type only: a value that is not text fails the record, but the time itself is not
    // kept.
    read.typeOnly("updated_at", QJsonValue::String);
    return BookAnnotation(ReadingAnnotation::fromJson(json), read.text("book_id"),
                          read.text("book_title"), read.text("cover_url"));
}

} // namespace mivo
