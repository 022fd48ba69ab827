#pragma once

#include "services/records/reading_annotation.h"

#include <QJsonObject>
#include <QString>

namespace mivo {

// A highlight together with its book, for the list of all highlights.
class BookAnnotation {
public:
    // The annotation's keys and the book's keys share one object.
    static BookAnnotation fromJson(const QJsonObject& json);

    const ReadingAnnotation& annotation() const { return _annotation; }
    const QString& bookId() const { return _bookId; }
    const QString& bookTitle() const { return _bookTitle; }
    const QString& coverUrl() const { return _coverUrl; }

private:
    BookAnnotation(ReadingAnnotation annotation, QString bookId, QString bookTitle,
                   QString coverUrl);

    ReadingAnnotation _annotation;
    QString _bookId;
    QString _bookTitle;
    QString _coverUrl;
};

} // namespace mivo
