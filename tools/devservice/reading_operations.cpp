/*
 * Keeps reading positions, bookmarks and annotations for the books a learner owns. The state sits
 * in the learner's reading table under book id, slash and format. Routes that read or add work on
 * the one format named by the call, while those that change or remove a mark by id search all
 * formats of the book. The overall annotation list spans all books and takes titles and covers
 * from the seed.
 */
#include "reading_operations.h"

#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"
#include "seed_data.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// The lookup inserts an empty state the first time a format is used, so even a plain read may add
// an entry. The reference holds only until the table next gains one.
Learner::Reading& readingOf(const DevCall& call) {
    return call.learner->reading[call.ownedBook() + u'/' + call.format()];
}

QJsonArray asArray(const QList<QJsonObject>& objects) {
    QJsonArray array;
    for (const QJsonObject& object : objects)
        array.append(object);
    return array;
}

// The reading states of the call's book, one per format it was opened in.
QList<Learner::Reading*> readingsOfBook(const DevCall& call) {
    QList<Learner::Reading*> readings;
    // The slash belongs to the prefix, so that book "b1" does not also match "b10/epub".
    const QString prefix = call.ownedBook() + u'/';
    for (auto reading = call.learner->reading.begin(); reading != call.learner->reading.end();
         ++reading) {
        if (reading.key().startsWith(prefix))
            readings.append(&reading.value());
    }
    return readings;
}

// The bookmark or annotation of the call's book whose id is the second path value.
QJsonObject* findMark(const DevCall& call, QList<QJsonObject> Learner::Reading::*marks) {
    // The member pointer picks the list to search, bookmarks or annotations. The result points
    // into the stored list, so changes through it are kept, and it is null when no mark matches.
    for (Learner::Reading* reading : readingsOfBook(call)) {
        for (QJsonObject& mark : reading->*marks) {
            if (mark.value("id") == call.value(1))
                return &mark;
        }
    }
    return nullptr;
}

// Removing what is already gone succeeds: a device that retries a removal gets what it wanted.
void removeMark(const DevCall& call, QList<QJsonObject> Learner::Reading::*marks) {
    for (Learner::Reading* reading : readingsOfBook(call))
        (reading->*marks).removeIf([&call](const QJsonObject& mark) {
            return mark.value("id") == call.value(1);
        });
}

} // namespace

ReadingOperations::ReadingOperations(const SeedData& seed)
    : _seed(seed) {}

void ReadingOperations::addTo(DevRouter& router) {
    router.add("GET", "/api/v1/me/library/{}/reading", Access::Learner, [](DevCall& call) {
        const Learner::Reading& reading = readingOf(call);
        // A position not saved yet goes out as null and not as an empty object.
        return FakeReply::json(
            QJsonObject{{"position", reading.position.isEmpty() ? QJsonValue() : reading.position},
                        {"bookmarks", asArray(reading.bookmarks)},
                        {"annotations", asArray(reading.annotations)}});
    });
    router.add("PUT", "/api/v1/me/library/{}/position", Access::Learner, [](DevCall& call) {
        Learner::Reading& reading = readingOf(call);
        const QString updatedAt = call.text(QStringLiteral("updated_at"));
        // Comparing parsed times and not text makes offsets count: 10:00+02:00 and 08:00Z are the
        // same instant.
        const auto instant = [](const QJsonValue& text) {
            return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
        };
        if (!instant(updatedAt).isValid())
            throw DevError{422, QStringLiteral("invalid_request"),
                           QStringLiteral("\"updated_at\" must be an ISO-8601 instant.")};
        // Positions from several devices meet here: a late arrival does not undo a newer one.
        if (reading.position.isEmpty() ||
            instant(updatedAt) >= instant(reading.position.value("updated_at")))
            reading.position = QJsonObject{{"locator", call.text(QStringLiteral("locator"))},
                                           {"progress", call.body.value("progress")},
                                           {"updated_at", updatedAt}};
        // Returns the position that was kept. After a late arrival that is the newer stored one,
        // not the one just sent.
        return FakeReply::json(reading.position);
    });
    router.add("POST", "/api/v1/me/library/{}/bookmarks", Access::Learner, [](DevCall& call) {
        Learner::Reading& reading = readingOf(call);
        const QJsonObject bookmark{{"id", call.learner->nextId(QStringLiteral("bookmark"))},
                                   {"locator", call.text(QStringLiteral("locator"))},
                                   {"label", call.text(QStringLiteral("label"))},
                                   {"progress", call.body.value("progress")},
                                   {"created_at", isoNow()}};
        reading.bookmarks.append(bookmark);
        return FakeReply::json(bookmark, 201);
    });
    router.add("DELETE", "/api/v1/me/library/{}/bookmarks/{}", Access::Learner, [](DevCall& call) {
        removeMark(call, &Learner::Reading::bookmarks);
        return FakeReply::json(QJsonObject{});
    });
    router.add("POST", "/api/v1/me/library/{}/annotations", Access::Learner, [](DevCall& call) {
        Learner::Reading& reading = readingOf(call);
        QJsonObject annotation{{"id", call.learner->nextId(QStringLiteral("annotation"))}};
        for (const QString key : {"locator", "quote", "color", "note", "chapter"})
            annotation.insert(key, call.text(key));
        annotation.insert("updated_at", isoNow());
        reading.annotations.append(annotation);
        return FakeReply::json(annotation, 201);
    });
    router.add("PUT", "/api/v1/me/library/{}/annotations/{}", Access::Learner, [](DevCall& call) {
        QJsonObject* annotation = findMark(call, &Learner::Reading::annotations);
        if (!annotation)
            throw DevError{404, QStringLiteral("annotation_not_found"),
                           QStringLiteral("No such highlight.")};
        // Only the color and note can be changed, and one that is not sent keeps its value. The
        // place and quote stay as created.
        for (const QString key : {"color", "note"}) {
            if (call.body.contains(key))
                annotation->insert(key, call.text(key));
        }
        annotation->insert("updated_at", isoNow());
        return FakeReply::json(*annotation);
    });
    router.add("DELETE", "/api/v1/me/library/{}/annotations/{}", Access::Learner,
               [](DevCall& call) {
                   removeMark(call, &Learner::Reading::annotations);
                   return FakeReply::json(QJsonObject{});
               });
    router.add("GET", "/api/v1/me/annotations", Access::Learner, [this](DevCall& call) {
        QList<QJsonObject> items;
        const auto& readings = call.learner->reading;
        for (auto reading = readings.begin(); reading != readings.end(); ++reading) {
            // The key up to its first slash is the book id, so "b1/epub" gives "b1".
            const QString bookId = reading.key().section(u'/', 0, 0);
            // A book the seed does not know becomes an empty object. Its title and cover are then
            // undefined, and inserting an undefined value leaves the member out.
            const QJsonObject book = _seed.storeBook(bookId).value_or(QJsonObject{});
            // Each item is a copy, so the book's details added here do not end up in the stored
            // annotation.
            for (QJsonObject item : reading.value().annotations) {
                item.insert("book_id", bookId);
                item.insert("book_title", book.value("title"));
                item.insert("cover_url", book.value("cover_url"));
                items.append(item);
            }
        }
        // Newest first. Comparing text is enough as long as isoNow(), which stamps both new and
        // changed annotations, writes times whose text order is their time order.
        std::sort(items.begin(), items.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("updated_at").toString() > b.value("updated_at").toString();
        });
        return FakeReply::json(QJsonObject{{"items", asArray(items)}});
    });
}

} // namespace mivo::dev
