// Reading state operations: position, bookmarks and highlights of an owned book.

#include "services/core_api.h"

#include "services/iso8601.h"
#include "services/records/book_annotation.h"
#include "services/records/reading_annotation.h"
#include "services/records/reading_bookmark.h"
#include "services/records/reading_position.h"
#include "services/records/reading_state.h"
#include "services/reply_records.h"
#include "services/uri_encoding.h"

namespace mivo {

namespace {

// A share of the book read, or JSON null when there is none.
QJsonValue progressValue(const std::optional<double>& progress) {
    // The test is whether a value is present, not whether it is nonzero: a progress of 0.0 is sent
    // as 0, and only an empty optional becomes null.
    return progress ? QJsonValue(*progress) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The format is appended after servicePath has filled in the book id, so percent signs from its
// encoding never become part of the path template.
QCoro::Task<ReadingState> CoreApi::readingState(QString bookId, QString format) {
    return replies::record<ReadingState>(
        _send(QStringLiteral("GET"), servicePath("/me/library/%1/reading", bookId) +
                                         QStringLiteral("?format=") + encodeFormValue(format)));
}

QCoro::Task<ReadingPosition> CoreApi::saveReadingPosition(QString bookId, QString format,
                                                          QString locator,
                                                          std::optional<double> progress,
                                                          QDateTime at) {
    // The time comes from the caller instead of being read here, so a position sent late can still
    // carry the moment it was reached. The progress key is present even when there is no value, as
    // null.
    const QJsonObject body{{QStringLiteral("format"), format},
                           {QStringLiteral("locator"), locator},
                           {QStringLiteral("progress"), progressValue(progress)},
                           {QStringLiteral("updated_at"), writeIsoInstant(at)}};
    return replies::record<ReadingPosition>(_send(QStringLiteral("PUT"),
                                                  servicePath("/me/library/%1/position", bookId),
                                                  SendOptions::withBody(body)));
}

// Each call posts a new bookmark, and nothing here looks for one at the same locator. Unlike a
// saved position, it carries no time.
QCoro::Task<ReadingBookmark> CoreApi::addBookmark(QString bookId, QString format, QString locator,
                                                  QString label, std::optional<double> progress) {
    const QJsonObject body{{QStringLiteral("format"), format},
                           {QStringLiteral("locator"), locator},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("progress"), progressValue(progress)}};
    return replies::record<ReadingBookmark>(_send(QStringLiteral("POST"),
                                                  servicePath("/me/library/%1/bookmarks", bookId),
                                                  SendOptions::withBody(body)));
}

// Both ids are needed, since the bookmark is addressed beneath its book.
QCoro::Task<> CoreApi::deleteBookmark(QString bookId, QString bookmarkId) {
    return replies::nothing(_send(QStringLiteral("DELETE"),
                                  servicePath("/me/library/%1/bookmarks/%2", bookId, bookmarkId)));
}

// Only the five fields below are read from the argument, so an id it may already hold is not sent.
// Callers should go on with the returned record, because later updates and deletions need the id
// it was given.
QCoro::Task<ReadingAnnotation> CoreApi::addAnnotation(QString bookId, QString format,
                                                      ReadingAnnotation annotation) {
    // The service gives the annotation its id.
    const QJsonObject body{{QStringLiteral("format"), format},
                           {QStringLiteral("locator"), annotation.locator()},
                           {QStringLiteral("quote"), annotation.quote()},
                           {QStringLiteral("color"), annotation.color()},
                           {QStringLiteral("note"), annotation.note()},
                           {QStringLiteral("chapter"), annotation.chapter()}};
    return replies::record<ReadingAnnotation>(
        _send(QStringLiteral("POST"), servicePath("/me/library/%1/annotations", bookId),
              SendOptions::withBody(body)));
}

QCoro::Task<ReadingAnnotation> CoreApi::updateAnnotation(QString bookId, QString annotationId,
                                                         std::optional<QString> color,
                                                         std::optional<QString> note) {
    // Only the fields to change are sent. A color of "yellow" with no note gives {"color":
    // "yellow"}, so the note is not mentioned at all. An empty string is still a value: passing ""
    // as the note sends "note": "", which differs from passing nothing. With neither field set,
    // the request still goes out with an empty body.
    QJsonObject body;
    if (color)
        body.insert(QStringLiteral("color"), *color);
    if (note)
        body.insert(QStringLiteral("note"), *note);
    return replies::record<ReadingAnnotation>(_send(
        QStringLiteral("PUT"), servicePath("/me/library/%1/annotations/%2", bookId, annotationId),
        SendOptions::withBody(body)));
}

// Takes the same pair of ids as updateAnnotation(), in the same order; both are QString, so a swap
// would go unnoticed by the compiler.
QCoro::Task<> CoreApi::deleteAnnotation(QString bookId, QString annotationId) {
    return replies::nothing(
        _send(QStringLiteral("DELETE"),
              servicePath("/me/library/%1/annotations/%2", bookId, annotationId)));
}

// Takes no book id and asks outside the library path, so the items are BookAnnotation records
// instead of the ReadingAnnotation used for a single book.
QCoro::Task<QList<BookAnnotation>> CoreApi::allAnnotations() {
    return replies::items<BookAnnotation>(
        _send(QStringLiteral("GET"), QStringLiteral("/me/annotations")));
}

} // namespace mivo
