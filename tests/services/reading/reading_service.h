/*
 * Sorts each request by method and path into a kind and answers it from a position and two lists
 * held in public members, which a test can fill, switch and read directly. A request enters
 * through answer(), which looks at the failure settings first and only then lets apply() change
 * the store. The reply that apply() builds is passed on, delayed, cut or replaced, so what is
 * stored and what the client hears can differ. That gap lets a test check what a client does when
 * a change was made but its answer was lost.
 */
#pragma once

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <chrono>
#include <optional>

namespace mivo::test {

// The reading part of the learning service for one book, kept in memory, with a failure that
// can be switched on for one kind of request. Install it as the fallback of a fake service.
class ReadingService {
public:
    // The requests of a push, in its order, and the state request.
    enum class Kind {
        position,
        bookmarkDelete,
        highlightDelete,
        highlightEdit,
        highlightAdd,
        bookmarkAdd,
        state,
        other
    };
    // How a broken request fails: refused with 500 (nothing stored); stored but answered too
    // late; answered 404 (stored for deletions and edits: already done there; refused for the
    // rest); stored but the connection dropped in the middle of the answer.
    enum class Failure { serverError, timeout, notFound, dropped };

    QJsonValue position; // null or an object
    // Deletions, edits and countAt() find items by their "id" and "locator" strings, so objects
    // put in directly by a test need them too.
    QList<QJsonObject> bookmarks;
    QList<QJsonObject> annotations;
    // Empty means that no kind fails, since an empty optional equals no value.
    std::optional<Kind> broken;
    bool down = false; // every request refused with 500
    Failure failure = Failure::serverError;
    std::chrono::milliseconds lateBy{1500};
    // Shared by both lists: a first bookmark is bm-1 and a highlight added next is hl-2.
    int stored = 0; // ids given out

    // The callback keeps a plain pointer to this object, so it must stay alive and in place for as
    // long as the fake can call it.
    void install(FakeService& fake) {
        fake.setFallback([this](const FakeRequest& request) { return answer(request); });
    }

    static Kind kindOf(const FakeRequest& request) {
        const QList<QByteArray> parts =
            request.path().split('/'); // "", api, v1, me, library, b, x..
        // The leading slash gives an empty first part, so a path that ends at the collection has 7
        // parts and one that names an item has 8. The book in parts[5] is not compared with
        // anything.
        if (parts.size() < 7)
            return Kind::other;
        const QByteArray& what = parts[6];
        const bool item = parts.size() > 7;
        if (request.method == "GET" && what == "reading")
            return Kind::state;
        if (request.method == "PUT" && what == "position")
            return Kind::position;
        if (what == "bookmarks")
            return item ? Kind::bookmarkDelete : Kind::bookmarkAdd;
        if (what == "annotations")
            return !item                        ? Kind::highlightAdd
                   : request.method == "DELETE" ? Kind::highlightDelete
                                                : Kind::highlightEdit;
        return Kind::other;
    }

    QJsonObject stateJson() const {
        QJsonArray marks;
        for (const QJsonObject& bookmark : bookmarks)
            marks.append(bookmark);
        QJsonArray highlights;
        for (const QJsonObject& annotation : annotations)
            highlights.append(annotation);
        return {{"position", position}, {"bookmarks", marks}, {"annotations", highlights}};
    }

    int countAt(const QString& locator, bool highlights) const {
        int count = 0;
        for (const QJsonObject& item : highlights ? annotations : bookmarks)
            count += item.value("locator").toString() == locator ? 1 : 0;
        return count;
    }

    FakeReply answer(const FakeRequest& request) {
        const Kind kind = kindOf(request);
        if (down)
            return FakeReply::json(QJsonObject{{"message", "down"}}, 500);
        // Other kinds keep working while one is broken, unlike with down, which has already
        // returned above.
        const bool failing = broken == kind;
        const bool deletesOrEdits = kind == Kind::bookmarkDelete || kind == Kind::highlightDelete ||
                                    kind == Kind::highlightEdit;
        // A broken highlightAdd under notFound stops here with 404 and stores nothing, while a
        // bookmarkDelete goes on to apply() and its own reply is swapped for a 404 afterwards.
        const bool applies = !failing || failure == Failure::timeout ||
                             failure == Failure::dropped ||
                             (failure == Failure::notFound && deletesOrEdits);
        if (failing && !applies)
            return FakeReply::json(QJsonObject{{"message", "broken"}},
                                   failure == Failure::notFound ? 404 : 500);
        FakeReply reply = apply(kind, request);
        if (!failing)
            return reply;
        if (failure == Failure::timeout)
            reply.delay = lateBy;
        else if (failure == Failure::dropped)
            reply.cut = true;
        else
            reply = FakeReply::json(QJsonObject{{"message", "gone"}}, 404);
        return reply;
    }

private:
    static QByteArray itemId(const FakeRequest& request) {
        return request.path().split('/').value(7);
    }

    FakeReply remove(QList<QJsonObject>& items, const QByteArray& id) {
        // Removing nothing gives 404, so deleting the same id a second time is answered
        // differently from the first.
        const qsizetype removed = items.removeIf(
            [&id](const QJsonObject& item) { return item.value("id").toString() == id; });
        return removed ? FakeReply::text(204, "", "")
                       : FakeReply::json(QJsonObject{{"message", "not found"}}, 404);
    }

    FakeReply apply(Kind kind, const FakeRequest& request) {
        const QJsonObject body = request.json().toObject();
        switch (kind) {
        case Kind::state:
            return FakeReply::json(stateJson());
        case Kind::position:
            // Replaces the whole position, without comparing updated_at with the stored one: the
            // last request to arrive wins.
            position = QJsonObject{{"locator", body.value("locator")},
                                   {"progress", body.value("progress")},
                                   {"updated_at", body.value("updated_at")}};
            return FakeReply::json(position);
        case Kind::bookmarkAdd: {
            QJsonObject bookmark = body;
            // "format" is taken from the request but never stored, so it is missing from the reply
            // and from the state as well.
            bookmark.remove("format");
            bookmark.insert("id", QStringLiteral("bm-%1").arg(++stored));
            bookmark.insert("created_at", "2026-03-01T10:00:00Z");
            bookmarks.append(bookmark);
            return FakeReply::json(bookmark, 201);
        }
        case Kind::highlightAdd: {
            QJsonObject annotation = body;
            annotation.remove("format");
            annotation.insert("id", QStringLiteral("hl-%1").arg(++stored));
            annotations.append(annotation);
            return FakeReply::json(annotation, 201);
        }
        case Kind::highlightEdit:
            for (QJsonObject& annotation : annotations) {
                if (annotation.value("id").toString() == itemId(request)) {
                    // Merges the sent keys into the stored highlight; keys that the request leaves
                    // out keep their values.
                    for (const QString& key : body.keys())
                        annotation.insert(key, body.value(key));
                    return FakeReply::json(annotation);
                }
            }
            return FakeReply::json(QJsonObject{{"message", "not found"}}, 404);
        case Kind::bookmarkDelete:
            return remove(bookmarks, itemId(request));
        case Kind::highlightDelete:
            return remove(annotations, itemId(request));
        case Kind::other:
            break;
        }
        return FakeReply::json(QJsonObject{{"message", "no such operation"}}, 404);
    }
};

} // namespace mivo::test
