/*
 * Keeps one book's position, bookmarks and highlights on the device and brings them in line with
 * the service. Adding, changing or removing an item alters the shared State, writes it to the
 * preference store and asks for a push; a new position waits for a timer first. The coroutines
 * hold State by shared pointer, so a push can outlive the ReadingSync that began it. Work not yet
 * accepted by the service stays queued in State, and new items carry a local id until their upload
 * is answered. Since the user can change things during any wait, each step works on a copy and
 * checks the current state afterwards.
 */
#include "services/reading/reading_sync.h"

#include "services/clock.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/failure.h"
#include "services/ordered_json.h"
#include "services/preference_store.h"
#include "services/records/reading_state.h"
#include "services/shared_load.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace mivo {

namespace {

// Marks an item to which the service has given no id yet: the push sends it as new, and removing
// it queues no deletion.
const QString localPrefix = QStringLiteral("local-");

bool isLocal(const QString& id) {
    return id.startsWith(localPrefix);
}

// A colour or note change of a highlight the service has, not yet sent.
struct AnnotationEdit {
    QString id;
    // None where that part has no pending change; _writeLocal then leaves it out of the document.
    std::optional<QString> color;
    std::optional<QString> note;

    // Lets pushPass tell whether an edit was changed again while it was being sent.
    bool operator==(const AnnotationEdit&) const = default;
};

// An upload whose outcome is unknown: the request went out and no answer of the service came
// back (a time-out, a dropped connection, a server error), so the service may hold the item.
// Before the item is sent again the service's state is looked at, so that it is stored once.
struct Unconfirmed {
    QString kind; // "bookmark" or "highlight"
    QString id;   // the local id
    QString locator;
    QString quote;

    // The local id is not part of what is compared with the service's items, so an item is
    // recognised by its content: a bookmark by its locator, a highlight by its locator and quote.
    bool matches(const ReadingBookmark& bookmark) const { return bookmark.locator() == locator; }
    bool matches(const ReadingAnnotation& annotation) const {
        return annotation.locator() == locator && annotation.quote() == quote;
    }
};

const QString bookmarkKind = QStringLiteral("bookmark");
const QString highlightKind = QStringLiteral("highlight");

// The type of a stored exception can be told only by throwing it again. The pointer must hold an
// exception.
QString describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& known) {
        return known.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Whether the service may have stored an upload that failed: only its refusal (a 4xx answer)
// says that it did not.
bool mayHaveLanded(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CoreApiException& refused) {
        // An exception without a status counts as 0 and so as an unknown outcome. 404 or 422 gives
        // false, while 503 gives true.
        const int status = refused.statusCode().value_or(0);
        return status < 400 || status >= 500;
    } catch (...) {
        return true;
    }
}

// The push takes this answer to a deletion or an edit as done: the item is gone, and trying again
// would block the rest of the queue. An exception without a status is not a match.
bool isNotFound(const CoreApiException& failure) {
    return failure.statusCode() == 404;
}

} // namespace

// Shared by the ReadingSync and its running coroutines. The two QPointer members become null when
// their objects are destroyed, so a push that goes on after that must reach them through client()
// and notify().
struct ReadingSync::State {
    QPointer<CoreApi> api;
    std::shared_ptr<PreferenceStore> preferences;
    QString bookId;
    QString format;
    QString _key;
    QPointer<ReadingSync> owner;

    std::optional<ReadingPosition> position;
    QList<ReadingBookmark> bookmarks;
    QList<ReadingAnnotation> annotations;
    // Service ids of bookmarks removed here but not yet there. merge leaves these out of what it
    // takes over, otherwise a removed bookmark would come back before its deletion was sent.
    // annotationDeletes does the same for highlights.
    QStringList deleted;
    QStringList annotationDeletes;
    // At most one edit for each id; a later change is folded into the waiting one.
    QList<AnnotationEdit> annotationEdits;
    QList<Unconfirmed> unconfirmed;
    bool positionDirty = false;
    // Silences notify and keeps savePosition from starting the timer. It does not stop a push.
    bool disposed = false;
    // Raised with every new position, so that a push clears the dirty flag only for the
    // position it sent.
    quint64 positionSerial = 0;
    // Local ids whose items the service has, by the service's id: an editor opened before the
    // upload landed still reaches its item.
    QHash<QString, QString> replacedIds;
    // Pushes run one at a time: the running one, and the one asked for while it runs, which
    // starts when it ends and serves everyone who asked meanwhile.
    std::optional<SharedLoad<void>> runningPush;
    std::optional<SharedLoad<void>> nextPush;
    // The next push first merges the service's state (asked by load).
    bool mergeWanted = false;

    // Asked for anew before each request, since the client may be destroyed while a push waits. In
    // a push the exception ends the pass like a failed request, and the pending work stays queued.
    CoreApi& client() const {
        if (!api)
            throw Failure(QStringLiteral("The service client has gone."));
        return *api;
    }

    // An id that was never replaced comes back unchanged. After an upload turned "local-17" into
    // "a9", both "local-17" and "a9" lead to "a9".
    QString resolve(const QString& id) const { return replacedIds.value(id, id); }

    void notify() const {
        if (!disposed && owner)
            emit owner->changed();
    }

    // Raises the serial also for a position that came from the service. If serial 4 is being sent
    // and the reader moves on to 5, the answer to 4 leaves the newer position dirty.
    void setPosition(std::optional<ReadingPosition> value, bool dirty) {
        position = std::move(value);
        positionDirty = dirty;
        ++positionSerial;
    }

    // The pointer leads into the list and holds only until the list is next changed.
    AnnotationEdit* editOf(const QString& id) {
        for (AnnotationEdit& edit : annotationEdits) {
            if (edit.id == id)
                return &edit;
        }
        return nullptr;
    }

    void dropEdit(const QString& id) {
        annotationEdits.removeIf([&id](const AnnotationEdit& edit) { return edit.id == id; });
    }

    // Replaces the whole waiting edit and does not combine the two, so a caller that changes one
    // part must carry the other over first, as updateAnnotation does.
    void setEdit(AnnotationEdit edit) {
        if (AnnotationEdit* pending = editOf(edit.id))
            *pending = std::move(edit);
        else
            annotationEdits.append(std::move(edit));
    }

    // A new local id: "local-" and the time in microseconds, never one already in use.
    QString newLocalId() const {
        // Shared by all books of the process. The clock counts in milliseconds, so two ids made
        // within the same one are told apart by `last`: 5000 ms gives 5000000 and then 5000001. A
        // clock set back does not repeat an id either.
        static qint64 last = 0;
        qint64 micros = std::max(Clock::now().toMSecsSinceEpoch() * 1000, last + 1);
        const auto used = [this](const QString& id) {
            return std::any_of(bookmarks.begin(), bookmarks.end(),
                               [&id](const ReadingBookmark& b) { return b.id() == id; }) ||
                   std::any_of(annotations.begin(), annotations.end(),
                               [&id](const ReadingAnnotation& a) { return a.id() == id; });
        };
        // `last` starts at 0 in each process, so ids read back from disk have to be checked as
        // well.
        while (used(localPrefix + QString::number(micros)))
            ++micros;
        last = micros;
        return localPrefix + QString::number(micros);
    }

    void _readLocal();
    void _writeLocal() const;

    // The upload of a local highlight came back as `served`: the local one takes the service's
    // id (keeping what was changed meanwhile), or, when it was removed meanwhile, the service's
    // copy is queued for deletion.
    void uploadedHighlight(const QString& localId, const ReadingAnnotation& served);
    void uploadedBookmark(const QString& localId, const ReadingBookmark& served);
};

void ReadingSync::State::uploadedHighlight(const QString& localId,
                                           const ReadingAnnotation& served) {
    // The answer has come, so the outcome is known whichever way the rest goes.
    unconfirmed.removeIf([&localId](const Unconfirmed& u) { return u.id == localId; });
    const auto found =
        std::find_if(annotations.begin(), annotations.end(),
                     [&localId](const ReadingAnnotation& a) { return a.id() == localId; });
    // The user removed the highlight while the request was out. The service's copy may already
    // have been merged into the list, so it is taken out here as well as queued for deletion.
    if (found == annotations.end()) {
        if (!annotationDeletes.contains(served.id()))
            annotationDeletes.append(served.id());
        annotations.removeIf(
            [&served](const ReadingAnnotation& a) { return a.id() == served.id(); });
        return;
    }
    // A copy, because the list that `found` points into is replaced before `current` is used for
    // the last time.
    const ReadingAnnotation current = *found;
    replacedIds.insert(localId, served.id());
    QList<ReadingAnnotation> next;
    for (const ReadingAnnotation& annotation : std::as_const(annotations)) {
        if (annotation.id() == localId)
            next.append(ReadingAnnotation(served.id(), current.locator(), current.quote(),
                                          current.color(), current.note(), current.chapter()));
        else if (annotation.id() != served.id()) // the service's copy, already merged in
            next.append(annotation);
    }
    annotations = next;
    // Uploaded in yellow and made green during the wait, the highlight gets an edit with green and
    // the current note. Edits are sent before uploads within a pass, so this one goes out with the
    // next push.
    if (current.color() != served.color() || current.note() != served.note())
        setEdit(AnnotationEdit{served.id(), current.color(), current.note()});
}

// Works as uploadedHighlight does, except that the service's bookmark is taken whole: bookmarks
// have no edits here, so nothing changed meanwhile needs keeping.
void ReadingSync::State::uploadedBookmark(const QString& localId, const ReadingBookmark& served) {
    unconfirmed.removeIf([&localId](const Unconfirmed& u) { return u.id == localId; });
    const bool present =
        std::any_of(bookmarks.begin(), bookmarks.end(),
                    [&localId](const ReadingBookmark& b) { return b.id() == localId; });
    if (!present) {
        if (!deleted.contains(served.id()))
            deleted.append(served.id());
        bookmarks.removeIf([&served](const ReadingBookmark& b) { return b.id() == served.id(); });
        return;
    }
    replacedIds.insert(localId, served.id());
    QList<ReadingBookmark> next;
    // Puts the service's bookmark at the place of the local one, and only once. A copy that a
    // merge had already brought in is left out.
    bool placed = false;
    for (const ReadingBookmark& bookmark : std::as_const(bookmarks)) {
        if (bookmark.id() == localId) {
            if (!placed)
                next.append(served);
            placed = true;
        } else if (bookmark.id() != served.id()) {
            next.append(bookmark);
        }
    }
    bookmarks = next;
}

// Without a saved document the state stays as it is. A document that cannot be read is logged and
// not thrown, so that opening the book goes on.
void ReadingSync::State::_readLocal() {
    const std::optional<QString> stored = preferences->text(_key);
    if (!stored)
        return;
    try {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
        if (!document.isObject())
            throw Failure(error.error != QJsonParseError::NoError
                              ? error.errorString()
                              : QStringLiteral("not an object"));
        const QJsonObject json = document.object();
        // A missing or null list reads as empty, which lets _writeLocal leave some lists out. A
        // value of another type ends the reading.
        const auto listOf = [&json](const char* name) {
            const QJsonValue value = json.value(QLatin1String(name));
            if (value.isUndefined() || value.isNull())
                return QJsonArray();
            if (!value.isArray())
                throw Failure(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(name)));
            return value.toArray();
        };
        const auto textsOf = [&listOf](const char* name) {
            QStringList texts;
            for (const QJsonValueConstRef item : listOf(name)) {
                if (item.isString())
                    texts.append(item.toString());
            }
            return texts;
        };

        const QJsonValue storedPosition = json.value(QLatin1String("position"));
        setPosition(storedPosition.isObject()
                        ? std::optional(ReadingPosition::fromJson(storedPosition.toObject()))
                        : std::nullopt,
                    false);
        // Set after setPosition, which has just cleared it. Only a literal true counts, so a
        // missing flag means that nothing is waiting.
        positionDirty = json.value(QLatin1String("position_dirty")) == QJsonValue(true);

        QList<ReadingBookmark> storedBookmarks;
        for (const QJsonValueConstRef item : listOf("bookmarks")) {
            if (item.isObject())
                storedBookmarks.append(ReadingBookmark::fromJson(item.toObject()));
        }
        bookmarks = storedBookmarks;
        QList<ReadingAnnotation> storedAnnotations;
        for (const QJsonValueConstRef item : listOf("annotations")) {
            if (item.isObject())
                storedAnnotations.append(ReadingAnnotation::fromJson(item.toObject()));
        }
        annotations = storedAnnotations;
        deleted = textsOf("deleted");
        annotationDeletes = textsOf("annotation_deletes");

        annotationEdits.clear();
        const QJsonValue edits = json.value(QLatin1String("annotation_edits"));
        if (edits.isObject()) {
            const QJsonObject object = edits.toObject();
            for (auto entry = object.begin(); entry != object.end(); ++entry) {
                if (!entry->isObject())
                    continue;
                const QJsonObject values = entry->toObject();
                AnnotationEdit edit{entry.key(), std::nullopt, std::nullopt};
                if (values.value(QLatin1String("color")).isString())
                    edit.color = values.value(QLatin1String("color")).toString();
                if (values.value(QLatin1String("note")).isString())
                    edit.note = values.value(QLatin1String("note")).toString();
                annotationEdits.append(edit);
            }
        }

        unconfirmed.clear();
        for (const QJsonValueConstRef item : listOf("unconfirmed")) {
            // An element that is not an object becomes an empty one here and then fails the test
            // of its kind.
            const QJsonObject entry = item.toObject();
            const QString kind = entry.value(QLatin1String("kind")).toString();
            const QString id = entry.value(QLatin1String("id")).toString();
            if ((kind == bookmarkKind || kind == highlightKind) && isLocal(id))
                unconfirmed.append(Unconfirmed{kind, id,
                                               entry.value(QLatin1String("locator")).toString(),
                                               entry.value(QLatin1String("quote")).toString()});
        }

        replacedIds.clear();
        const QJsonObject replaced = json.value(QLatin1String("replaced_ids")).toObject();
        for (auto entry = replaced.begin(); entry != replaced.end(); ++entry) {
            // An empty service id is refused, since resolve would turn a usable local id into an
            // empty one.
            if (isLocal(entry.key()) && entry->isString() && !entry->toString().isEmpty())
                replacedIds.insert(entry.key(), entry->toString());
        }
    } catch (...) {
        qDebug().noquote() << "Could not read the saved reading state: " +
                                  describe(std::current_exception());
    }
}

void ReadingSync::State::_writeLocal() const {
    using namespace orderedjson;
    const std::optional<QString> kept = preferences->text(_key);
    // A book with nothing kept and nothing to keep (its first opening) stays without a document.
    if (!kept && !position && !positionDirty && bookmarks.isEmpty() && annotations.isEmpty() &&
        deleted.isEmpty() && annotationDeletes.isEmpty() && annotationEdits.isEmpty() &&
        unconfirmed.isEmpty() && replacedIds.isEmpty())
        return;
    const auto texts = [](const QStringList& list) {
        QList<QByteArray> items;
        for (const QString& text : list)
            items.append(value(text));
        return array(items);
    };
    const auto optionalNumber = [](const std::optional<double>& number) {
        return number ? value(*number) : QByteArrayLiteral("null");
    };

    // The times here and below are taken from the record's own JSON, so the saved document holds
    // them in the form the record itself writes.
    QByteArray storedPosition = "null";
    if (position)
        storedPosition = object({{QStringLiteral("locator"), value(position->locator())},
                                 {QStringLiteral("progress"), optionalNumber(position->progress())},
                                 {QStringLiteral("updated_at"),
                                  value(position->toJson().value(QLatin1String("updated_at")))}});
    QList<QByteArray> storedBookmarks;
    for (const ReadingBookmark& bookmark : bookmarks)
        storedBookmarks.append(
            object({{QStringLiteral("id"), value(bookmark.id())},
                    {QStringLiteral("locator"), value(bookmark.locator())},
                    {QStringLiteral("label"), value(bookmark.label())},
                    {QStringLiteral("progress"), optionalNumber(bookmark.progress())},
                    {QStringLiteral("created_at"),
                     value(bookmark.toJson().value(QLatin1String("created_at")))}}));
    QList<QByteArray> storedAnnotations;
    for (const ReadingAnnotation& annotation : annotations)
        storedAnnotations.append(
            object({{QStringLiteral("id"), value(annotation.id())},
                    {QStringLiteral("locator"), value(annotation.locator())},
                    {QStringLiteral("quote"), value(annotation.quote())},
                    {QStringLiteral("color"), value(annotation.color())},
                    {QStringLiteral("note"), value(annotation.note())},
                    {QStringLiteral("chapter"), value(annotation.chapter())}}));
    QList<Member> edits;
    for (const AnnotationEdit& edit : annotationEdits) {
        // Only the parts that are set are written; _readLocal reads a missing part back as none.
        QList<Member> values;
        if (edit.color)
            values.append({QStringLiteral("color"), value(*edit.color)});
        if (edit.note)
            values.append({QStringLiteral("note"), value(*edit.note)});
        edits.append({edit.id, object(values)});
    }
    QList<Member> members{
        {QStringLiteral("position"), storedPosition},
        {QStringLiteral("position_dirty"), value(positionDirty)},
        {QStringLiteral("bookmarks"), array(storedBookmarks)},
        {QStringLiteral("annotations"), array(storedAnnotations)},
        {QStringLiteral("deleted"), texts(deleted)},
        {QStringLiteral("annotation_deletes"), texts(annotationDeletes)},
        {QStringLiteral("annotation_edits"), object(edits)},
    };
    // This list and the replaced ids are written only when there are some; _readLocal takes a
    // missing one as empty.
    if (!unconfirmed.isEmpty()) {
        QList<QByteArray> entries;
        for (const Unconfirmed& entry : unconfirmed)
            entries.append(object({{QStringLiteral("kind"), value(entry.kind)},
                                   {QStringLiteral("id"), value(entry.id)},
                                   {QStringLiteral("locator"), value(entry.locator)},
                                   {QStringLiteral("quote"), value(entry.quote)}}));
        members.append({QStringLiteral("unconfirmed"), array(entries)});
    }
    if (!replacedIds.isEmpty()) {
        // A QHash has no fixed order. Sorting gives equal states equal text, without which the
        // comparison with the kept document below would find false differences and write again.
        QStringList locals = replacedIds.keys();
        locals.sort();
        QList<Member> replaced;
        for (const QString& local : std::as_const(locals))
            replaced.append({local, value(replacedIds.value(local))});
        members.append({QStringLiteral("replaced_ids"), object(replaced)});
    }
    // The store writes it to disk before this returns. A document the store already holds is
    // not written again: rewriting the preferences file holds up the thread that writes.
    const QString document = QString::fromUtf8(orderedjson::object(members));
    if (kept != document)
        preferences->setText(_key, document);
}

namespace {

using State = ReadingSync::State;

// Looks at the service's state for uploads whose outcome is unknown: an item the service holds
// takes the place of the local one (or is deleted when the local one is gone); one it does not
// hold is sent again by the upload steps.
QCoro::Task<bool> settleUnconfirmed(std::shared_ptr<State> s) {
    // Without open uploads there is no request. The result says whether the lists changed, so that
    // the push can notify.
    if (s->unconfirmed.isEmpty())
        co_return false;
    // A copy, since uploadedBookmark, uploadedHighlight and the removal at the end of the loop all
    // alter the original.
    const QList<Unconfirmed> entries = s->unconfirmed;
    const ReadingState served = co_await s->client().readingState(s->bookId, s->format);
    // Service ids already paired in this run. If two equal highlights are open and the service
    // holds one, the first takes it and the second is sent again, instead of both taking the same
    // id.
    QSet<QString> claimed;
    bool changed = false;
    for (const Unconfirmed& entry : entries) {
        if (entry.kind == bookmarkKind) {
            for (const ReadingBookmark& bookmark : served.bookmarks()) {
                // An item waiting for deletion is no match, or the local bookmark would take the
                // id of one that is about to go.
                if (entry.matches(bookmark) && !claimed.contains(bookmark.id()) &&
                    !s->deleted.contains(bookmark.id())) {
                    claimed.insert(bookmark.id());
                    s->uploadedBookmark(entry.id, bookmark);
                    changed = true;
                    break;
                }
            }
        } else {
            for (const ReadingAnnotation& annotation : served.annotations()) {
                if (entry.matches(annotation) && !claimed.contains(annotation.id()) &&
                    !s->annotationDeletes.contains(annotation.id())) {
                    claimed.insert(annotation.id());
                    s->uploadedHighlight(entry.id, annotation);
                    changed = true;
                    break;
                }
            }
        }
        // Goes also when no match was found: the service has now been looked at, and a local item
        // that is still there is sent by the upload steps that follow.
        s->unconfirmed.removeIf([&entry](const Unconfirmed& u) { return u.id == entry.id; });
    }
    co_return changed;
}

// An upload is noted as unconfirmed, on disk, before it is sent: a process that ends before
// the answer leaves the next push to look at the service first.
void noteUploading(State& s, Unconfirmed entry) {
    s.unconfirmed.removeIf([&entry](const Unconfirmed& u) { return u.id == entry.id; });
    s.unconfirmed.append(std::move(entry));
    s._writeLocal();
}

// A failed upload stays unconfirmed unless the service refused it.
void uploadFailed(State& s, const QString& localId, const std::exception_ptr& failure) {
    // With a 422 the entry goes, with a 503 it stays. The change is made in memory only; pushPass
    // writes it to disk at its end.
    if (!mayHaveLanded(failure))
        s.unconfirmed.removeIf([&localId](const Unconfirmed& u) { return u.id == localId; });
}

// The service's state merged into the local one (the merge of load).
QCoro::Task<> merge(std::shared_ptr<State> s);

// One pass over the pending work: position, bookmark deletions, highlight deletions, highlight
// edits, new highlights, new bookmarks. A failure ends the pass; what was done stays done and the
// rest waits for the next push.
QCoro::Task<> pushPass(std::shared_ptr<State> s) {
    bool changed = false;
    // The flag is cleared before the merge starts, so a load that asks during the wait sets it
    // again for the push that follows.
    if (std::exchange(s->mergeWanted, false)) {
        try {
            co_await merge(s);
        } catch (...) {
            qDebug().noquote() << "Reading state stays on this device for now: " +
                                      describe(std::current_exception());
            // Leaving here skips the write at the end of the pass. Sending is skipped too, and the
            // queues stay as they are.
            s->_writeLocal();
            co_return;
        }
    }
    try {
        if (s->positionDirty && s->position) {
            // The position and its serial are kept from before the wait, because savePosition or
            // adopt may replace the position until the answer comes.
            const ReadingPosition sent = *s->position;
            const quint64 serial = s->positionSerial;
            const ReadingPosition reply = co_await s->client().saveReadingPosition(
                s->bookId, s->format, sent.locator(), sent.progress(), sent.updatedAt());
            if (s->positionSerial == serial) {
                s->positionDirty = false;
                // The service's version, with its own time, becomes the one that merge and
                // checkRemote compare later. A reply for another locator clears the flag but does
                // not move the reader.
                if (reply.locator() == sent.locator())
                    s->position = reply;
            }
        }

        // The loop runs over a copy, because ids are removed from the queue as it goes and may be
        // added during a wait. Those added later are left to the next push.
        const QStringList bookmarkDeletions = s->deleted;
        for (const QString& id : bookmarkDeletions) {
            try {
                co_await s->client().deleteBookmark(s->bookId, id);
            } catch (const CoreApiException& failure) {
                if (!isNotFound(failure))
                    throw;
            }
            // Taken off the queue only after the answer, so that a failed request leaves the id
            // there to be tried again.
            s->deleted.removeAll(id);
            changed = true;
        }

        const QStringList highlightDeletions = s->annotationDeletes;
        for (const QString& id : highlightDeletions) {
            try {
                co_await s->client().deleteAnnotation(s->bookId, id);
            } catch (const CoreApiException& failure) {
                if (!isNotFound(failure))
                    throw;
            }
            s->annotationDeletes.removeAll(id);
            changed = true;
        }

        const QList<AnnotationEdit> edits = s->annotationEdits;
        for (const AnnotationEdit& edit : edits) {
            try {
                co_await s->client().updateAnnotation(s->bookId, edit.id, edit.color, edit.note);
            } catch (const CoreApiException& failure) {
                if (!isNotFound(failure))
                    throw;
            }
            // If the colour was changed again while this edit was out, the waiting edit differs
            // from the one sent and stays for the next push. It may also have been dropped, when
            // the highlight was removed.
            if (const AnnotationEdit* current = s->editOf(edit.id); current && *current == edit)
                s->dropEdit(edit.id);
        }

        // Has to come before the uploads, otherwise an item that did reach the service would be
        // stored twice. The copies of the lists below are taken afterwards, so items settled here
        // already carry the service's id and are skipped.
        if (co_await settleUnconfirmed(s))
            changed = true;

        const QList<ReadingAnnotation> highlights = s->annotations;
        for (const ReadingAnnotation& highlight : highlights) {
            const QString localId = highlight.id();
            if (!isLocal(localId))
                continue;
            // Removed since the step began: nothing to send.
            const auto stillThere =
                std::any_of(s->annotations.begin(), s->annotations.end(),
                            [&localId](const ReadingAnnotation& a) { return a.id() == localId; });
            if (!stillThere)
                continue;
            noteUploading(
                *s, Unconfirmed{highlightKind, localId, highlight.locator(), highlight.quote()});
            std::optional<ReadingAnnotation> served;
            std::exception_ptr failure;
            try {
                served = co_await s->client().addAnnotation(s->bookId, s->format, highlight);
            } catch (...) {
                failure = std::current_exception();
            }
            // The rethrow reaches the outer catch, so the highlights after this one and all new
            // bookmarks wait for a later push.
            if (failure) {
                uploadFailed(*s, localId, failure);
                std::rethrow_exception(failure);
            }
            // Looks at the current lists and not at the copy, so it also copes with a highlight
            // changed or removed during the request.
            s->uploadedHighlight(localId, *served);
            changed = true;
        }

        const QList<ReadingBookmark> marks = s->bookmarks;
        for (const ReadingBookmark& bookmark : marks) {
            const QString localId = bookmark.id();
            if (!isLocal(localId))
                continue;
            const auto stillThere =
                std::any_of(s->bookmarks.begin(), s->bookmarks.end(),
                            [&localId](const ReadingBookmark& b) { return b.id() == localId; });
            if (!stillThere)
                continue;
            // The quote stays empty, as a bookmark is matched by its locator alone.
            noteUploading(*s, Unconfirmed{bookmarkKind, localId, bookmark.locator(), {}});
            std::optional<ReadingBookmark> served;
            std::exception_ptr failure;
            try {
                served = co_await s->client().addBookmark(s->bookId, s->format, bookmark.locator(),
                                                          bookmark.label(), bookmark.progress());
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                uploadFailed(*s, localId, failure);
                std::rethrow_exception(failure);
            }
            s->uploadedBookmark(localId, *served);
            changed = true;
        }
    } catch (...) {
        // A failed request goes no further than this, so whoever waits for the push sees it end
        // normally, also without a connection.
        qDebug().noquote() << "Reading state will sync later: " +
                                  describe(std::current_exception());
    }
    // Stands after the catch so that a pass that broke off is stored too: when the second of three
    // uploads fails, the first keeps its service id on disk.
    s->_writeLocal();
    if (changed)
        s->notify();
}

QCoro::Task<> merge(std::shared_ptr<State> s) {
    // The only wait in the merge. A failed request therefore leaves the state untouched, and
    // nothing can change the lists between the steps below.
    const ReadingState served = co_await s->client().readingState(s->bookId, s->format);

    const std::optional<ReadingPosition>& remote = served.position();
    // Without a local position the service's is taken, if it has one. A local one from 10:05
    // against 10:03 stays and is marked for sending, as it is when the service has none. With
    // equal times the service's wins.
    if (!s->position)
        s->setPosition(remote, false);
    else if (!remote || s->position->updatedAt() > remote->updatedAt())
        s->positionDirty = true;
    else
        s->setPosition(remote, false);

    // The service's bookmarks come first, then those not yet uploaded. One with a service id that
    // the service no longer lists drops out, which is how a removal on another device arrives.
    QList<ReadingBookmark> bookmarks;
    for (const ReadingBookmark& bookmark : served.bookmarks()) {
        if (!s->deleted.contains(bookmark.id()))
            bookmarks.append(bookmark);
    }
    for (const ReadingBookmark& bookmark : std::as_const(s->bookmarks)) {
        if (isLocal(bookmark.id()))
            bookmarks.append(bookmark);
    }
    s->bookmarks = bookmarks;

    QList<ReadingAnnotation> annotations;
    for (const ReadingAnnotation& annotation : served.annotations()) {
        if (s->annotationDeletes.contains(annotation.id()))
            continue;
        // An edit that is still waiting is laid over the service's copy; without this the old
        // colour or note would show again until the edit was sent.
        const AnnotationEdit* edit = s->editOf(annotation.id());
        annotations.append(edit ? annotation.copyWith({.color = edit->color, .note = edit->note})
                                : annotation);
    }
    for (const ReadingAnnotation& annotation : std::as_const(s->annotations)) {
        if (isLocal(annotation.id()))
            annotations.append(annotation);
    }
    s->annotations = annotations;

    // Ids of items that are gone lead nowhere: forget them.
    s->replacedIds.removeIf([&s](const QHash<QString, QString>::iterator entry) {
        const QString& id = entry.value();
        return std::none_of(s->bookmarks.begin(), s->bookmarks.end(),
                            [&id](const ReadingBookmark& b) { return b.id() == id; }) &&
               std::none_of(s->annotations.begin(), s->annotations.end(),
                            [&id](const ReadingAnnotation& a) { return a.id() == id; });
    });
}

// Starts `load` as the running push; the one asked for meanwhile starts when it ends.
void startPush(const std::shared_ptr<State>& s, const SharedLoad<void>& load) {
    // Set before pushPass is called, because a QCoro task starts to run at once and a push asked
    // for from within it must find this one running.
    s->runningPush = load;
    load.start(pushPass(s), [s](bool) {
        s->runningPush.reset();
        // The slot is emptied before the next push starts, so that requests made during that push
        // get a new one of their own.
        if (s->nextPush)
            startPush(s, *std::exchange(s->nextPush, std::nullopt));
    });
}

// A push, never side by side with another: asked while one runs, it is the one push that
// follows it, shared by everyone who asks meanwhile.
QCoro::Task<> push(const std::shared_ptr<State>& s) {
    if (!s->runningPush) {
        const SharedLoad<void> load;
        startPush(s, load);
        return load.result();
    }
    // Only created here; startPush starts it later. Joining the running push would not do, because
    // it may already have copied the list that the new change is in.
    if (!s->nextPush)
        s->nextPush.emplace();
    return s->nextPush->result();
}

// The saved state is read first, so that the merge knows the pending deletions, edits and local
// items. The write and the signal follow also after a failed merge, which shows the saved state
// when there is no connection.
QCoro::Task<> load(std::shared_ptr<State> s) {
    s->_readLocal();
    s->mergeWanted = true;
    co_await push(s);
    s->_writeLocal();
    s->notify();
}

// Only reports a position and leaves the state alone; adopt takes it over. A failed request gives
// none, the same as no news.
QCoro::Task<std::optional<ReadingPosition>> checkRemote(std::shared_ptr<State> s) {
    std::optional<ReadingPosition> remote;
    try {
        const ReadingState served = co_await s->client().readingState(s->bookId, s->format);
        remote = served.position();
    } catch (...) {
        co_return std::nullopt;
    }
    if (!remote)
        co_return std::nullopt;
    if (!s->position)
        co_return remote;
    // Three seconds of leeway keep small differences between clocks from counting as news. Against
    // a local 10:00:00, a remote 10:00:03 gives none, and 10:00:04 is reported if its locator
    // differs.
    if (remote->updatedAt() > s->position->updatedAt().addSecs(3) &&
        remote->locator() != s->position->locator())
        co_return remote;
    co_return std::nullopt;
}

// A finished task for a method that is not a coroutine itself and has nothing to wait for.
QCoro::Task<> nothingToDo() {
    co_return;
}

// The result is settled before the push and handed over after it. The task is taken by value so
// that it lives in this coroutine's frame.
QCoro::Task<bool> afterPush(QCoro::Task<> pushing, bool result) {
    co_await std::move(pushing);
    co_return result;
}

// The write is done; the push goes on in the background.
QCoro::Task<ReadingAnnotation> added(ReadingAnnotation annotation) {
    co_return annotation;
}

} // namespace

ReadingSync::ReadingSync(CoreApi& api, std::shared_ptr<PreferenceStore> preferences,
                         QString accountId, QString bookId, QString format, QObject* parent)
    : QObject(parent)
    , _state(std::make_shared<State>())
    , _debounce(new QTimer(this)) {
    _state->api = &api;
    _state->preferences = std::move(preferences);
    // Has to be built before the two moves below, which leave bookId and format without their
    // text.
    _state->_key = documentKey(accountId, bookId, format);
    _state->bookId = std::move(bookId);
    _state->format = std::move(format);
    _state->owner = this;
    _debounce->setSingleShot(true);
    _debounce->setInterval(positionPushDelay);
    // Captures the state and not `this`, as the push it starts may go on after this object is
    // gone.
    connect(_debounce, &QTimer::timeout, this, [state = _state] { push(state); });
}

ReadingSync::~ReadingSync() {
    dispose();
}

// Account "x y", book "42" and format "pdf" give "mivo-reading-42-pdf@x%20y". Percent encoding
// keeps a second @ out of the key, and without an account the suffix is missing altogether.
QString ReadingSync::documentKey(const QString& accountId, const QString& bookId,
                                 const QString& format) {
    QString key = QStringLiteral("mivo-reading-") + bookId + u'-' + format;
    if (!accountId.isEmpty())
        key += u'@' + QString::fromLatin1(QUrl::toPercentEncoding(accountId));
    return key;
}

const QString& ReadingSync::bookId() const {
    return _state->bookId;
}

const QString& ReadingSync::format() const {
    return _state->format;
}

// This and the two lists below are references into the shared state, which a push may change; copy
// what has to stay the same over a wait.
const std::optional<ReadingPosition>& ReadingSync::position() const {
    return _state->position;
}

const QList<ReadingBookmark>& ReadingSync::bookmarks() const {
    return _state->bookmarks;
}

const QList<ReadingAnnotation>& ReadingSync::annotations() const {
    return _state->annotations;
}

// Also finds a highlight by the local id it had before its upload.
std::optional<ReadingAnnotation> ReadingSync::annotationById(const QString& id) const {
    const QString current = _state->resolve(id);
    for (const ReadingAnnotation& annotation : _state->annotations) {
        if (annotation.id() == current)
            return annotation;
    }
    return std::nullopt;
}

QCoro::Task<> ReadingSync::load() {
    return mivo::load(_state);
}

void ReadingSync::savePosition(QString locator, std::optional<double> progress) {
    State& s = *_state;
    // The same place again keeps its old time, so merely staying on a page does not make the
    // position newer than one from another device.
    if (locator.isEmpty() || (s.position && s.position->locator() == locator))
        return;
    s.setPosition(ReadingPosition(std::move(locator), progress, Clock::now()), true);
    s._writeLocal();
    // A running timer is not started again, otherwise steady reading would put the push off
    // without end. With a delay of 2000 ms, changes at 0, 500 and 1500 ms go out once, at 2000, as
    // the last of them.
    if (!_debounce->isActive() && !s.disposed)
        _debounce->start();
}

QCoro::Task<> ReadingSync::addBookmark(QString locator, QString label,
                                       std::optional<double> progress) {
    State& s = *_state;
    const bool exists =
        std::any_of(s.bookmarks.begin(), s.bookmarks.end(),
                    [&locator](const ReadingBookmark& b) { return b.locator() == locator; });
    // One bookmark for each locator: a second one is ignored, even with another label, and nothing
    // is pushed.
    if (exists)
        return nothingToDo();
    QList<ReadingBookmark> next = s.bookmarks;
    next.append(ReadingBookmark(s.newLocalId(), std::move(locator), std::move(label), progress,
                                Clock::now()));
    s.bookmarks = next;
    s.notify();
    // Written before the push begins, so the bookmark outlasts a process that ends during the
    // request.
    s._writeLocal();
    return push(_state);
}

QCoro::Task<> ReadingSync::removeBookmark(QString given) {
    State& s = *_state;
    const QString id = s.resolve(given);
    QList<ReadingBookmark> next = s.bookmarks;
    next.removeIf([&id](const ReadingBookmark& b) { return b.id() == id; });
    s.bookmarks = next;
    // A local id means nothing to the service. If its upload is out at this moment,
    // uploadedBookmark finds the bookmark gone and queues the service's id instead.
    if (!isLocal(id) && !s.deleted.contains(id))
        s.deleted.append(id);
    s.notify();
    s._writeLocal();
    return push(_state);
}

QCoro::Task<ReadingAnnotation> ReadingSync::addAnnotation(QString chapter, QString color,
                                                          QString locator, QString quote,
                                                          QString note) {
    State& s = *_state;
    const ReadingAnnotation annotation(s.newLocalId(), std::move(locator), std::move(quote),
                                       std::move(color), std::move(note), std::move(chapter));
    QList<ReadingAnnotation> next = s.annotations;
    next.append(annotation);
    s.annotations = next;
    s.notify();
    s._writeLocal();
    // The task is dropped on purpose; a QCoro task runs on without its handle. The caller gets the
    // highlight with its local id, which resolve follows once the upload is answered.
    push(_state);
    return added(annotation);
}

QCoro::Task<> ReadingSync::updateAnnotation(QString given, std::optional<QString> color,
                                            std::optional<QString> note) {
    State& s = *_state;
    const QString id = s.resolve(given);
    QList<ReadingAnnotation> next;
    for (const ReadingAnnotation& annotation : std::as_const(s.annotations))
        next.append(annotation.id() == id ? annotation.copyWith({.color = color, .note = note})
                                          : annotation);
    s.annotations = next;
    // A local highlight needs no edit: its upload sends the current values, and uploadedHighlight
    // queues whatever changes during the request.
    if (!isLocal(id)) {
        AnnotationEdit edit{id, std::nullopt, std::nullopt};
        // The new values go on top of the waiting ones. With green waiting and then a note added,
        // the edit holds both, so the colour is not lost before it is sent.
        if (const AnnotationEdit* pending = s.editOf(id))
            edit = *pending;
        if (color)
            edit.color = color;
        if (note)
            edit.note = note;
        s.setEdit(edit);
    }
    s.notify();
    s._writeLocal();
    return push(_state);
}

QCoro::Task<bool> ReadingSync::removeAnnotation(QString given) {
    State& s = *_state;
    const QString id = s.resolve(given);
    QList<ReadingAnnotation> next = s.annotations;
    // Says only whether a highlight was in the list; a service id is queued for deletion either
    // way.
    const bool removed =
        next.removeIf([&id](const ReadingAnnotation& a) { return a.id() == id; }) > 0;
    s.annotations = next;
    // An edit of a highlight that is being deleted has no use any more.
    s.dropEdit(id);
    if (!isLocal(id) && !s.annotationDeletes.contains(id))
        s.annotationDeletes.append(id);
    s.notify();
    s._writeLocal();
    return afterPush(push(_state), removed);
}

QCoro::Task<std::optional<ReadingPosition>> ReadingSync::checkRemote() {
    return mivo::checkRemote(_state);
}

// Not marked dirty, so the next push does not send it back. The raised serial also keeps the
// answer to an earlier save from replacing it. No signal is sent and no push is asked for.
void ReadingSync::adopt(ReadingPosition position) {
    _state->setPosition(std::move(position), false);
    _state->_writeLocal();
}

QCoro::Task<> ReadingSync::flush() {
    // This push carries the waiting position, so the timer has nothing left to do.
    _debounce->stop();
    return push(_state);
}

void ReadingSync::dispose() {
    // The destructor calls this again after an explicit call; the second one must not push a
    // second time.
    if (_state->disposed)
        return;
    _state->disposed = true;
    _debounce->stop();
    // Stopping the timer would leave the last position unsent until the book is opened again.
    // Other changes ask for their push when they are made, so only the position needs this.
    if (_state->positionDirty)
        push(_state);
    disconnect(this, &ReadingSync::changed, nullptr, nullptr);
}

void ReadingSync::setPositionPushDelay(std::chrono::milliseconds delay) {
    _debounce->setInterval(delay);
}

} // namespace mivo
