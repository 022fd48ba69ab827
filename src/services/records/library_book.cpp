/*
 * Reads a library book from JSON and answers format questions from its format list.
 */
#include "services/records/library_book.h"

#include "services/record_reader.h"

namespace mivo {

LibraryBook LibraryBook::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    LibraryBook book;
    book._id = read.text("id");
    book._title = read.text("title");
    book._author = read.sharedText("author");
    // Asks for the "slug" member of the categories, so the book keeps plain texts.
    book._categories = read.memberTexts("categories", "slug");
    book._coverUrl = read.text("cover_url");
    book._formats = read.textList("formats");
    book._pageCount = read.optionalInteger("page_count");
    return book;
}

bool LibraryBook::hasPdf() const {
    // The match is case-sensitive: "PDF" would not count.
    return _formats.contains(u"pdf");
}

bool LibraryBook::hasEpub() const {
    return _formats.contains(u"epub");
}

} // namespace mivo
