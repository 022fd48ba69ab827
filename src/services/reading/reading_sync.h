#pragma once

#include "services/records/reading_annotation.h"
#include "services/records/reading_bookmark.h"
#include "services/records/reading_position.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace mivo {

class CoreApi;
class PreferenceStore;

// The reading state of one book in one format ("pdf" or "epub") for one learner: the position,
// the bookmarks and the highlights with their notes. Offline first: every change is applied in
// memory, written at once to a local document in the preferences and then pushed to the service
// in the background; what cannot be pushed stays in the document (with its queues of deletions
// and edits) for a later push, also after a restart. The document is kept per learner, so that
// another learner on the same machine never sees or sends it.
//
// A reader makes one, calls load() once, changes the state only through the operations below,
// listens to changed() and lets it go when it closes. Nothing fails to the caller: failures end
// up as debug lines and pending work. Pushes run one at a time: one asked for while another runs
// is the one that follows it. Pushes started by it run on after it has gone; they then write the
// document but notify nobody. An item keeps answering to its local id after its upload gave it
// the service's id, also after a restart. Every change is on disk before its operation returns.
class ReadingSync : public QObject {
    Q_OBJECT

public:
    // The delay of the push that follows a new position; later positions do not restart it.
    static constexpr std::chrono::milliseconds positionPushDelay{2000};

    // The client must live for the run; the preferences are shared with pushes that outlive
    // this object.
    ReadingSync(CoreApi& api, std::shared_ptr<PreferenceStore> preferences, QString accountId,
                QString bookId, QString format, QObject* parent = nullptr);
    ~ReadingSync() override;

    // The preference key of the local document: "mivo-reading-" + book id + "-" + format, and
    // for a signed-in learner "@" and the account id (percent-encoded).
    static QString documentKey(const QString& accountId, const QString& bookId,
                               const QString& format);

    const QString& bookId() const;
    const QString& format() const;
    const std::optional<ReadingPosition>& position() const;
    const QList<ReadingBookmark>& bookmarks() const;
    const QList<ReadingAnnotation>& annotations() const;
    // The first highlight with the id, or none.
    std::optional<ReadingAnnotation> annotationById(const QString& id) const;

    // Reads the local document (before it returns, so a reader can show the state at once),
    // then merges the service's state into it, pushes what is pending, writes the document and
    // notifies.
    QCoro::Task<> load();
    // Records a new position and pushes it after positionPushDelay. An empty locator or the
    // current one changes nothing.
    void savePosition(QString locator, std::optional<double> progress);
    // Nothing happens when a bookmark at the locator exists.
    QCoro::Task<> addBookmark(QString locator, QString label, std::optional<double> progress);
    QCoro::Task<> removeBookmark(QString id);
    // The new highlight once the document is written; its push goes on in the background.
    QCoro::Task<ReadingAnnotation> addAnnotation(QString chapter, QString color, QString locator,
                                                 QString quote, QString note = QString());
    // None keeps the value.
    QCoro::Task<> updateAnnotation(QString id, std::optional<QString> color,
                                   std::optional<QString> note);
    // Whether a highlight was removed.
    QCoro::Task<bool> removeAnnotation(QString id);
    // The service's position when another device read on (more than 3 s later, elsewhere), or
    // none; never fails and changes nothing.
    QCoro::Task<std::optional<ReadingPosition>> checkRemote();
    // The position becomes current and is not pushed.
    void adopt(ReadingPosition position);
    // Pushes now.
    QCoro::Task<> flush();
    // Ends the object: stops the position timer, pushes a position not yet sent (in the
    // background) and notifies no more. The destructor disposes.
    void dispose();

    // Tests shorten the delay of the position push.
    void setPositionPushDelay(std::chrono::milliseconds delay);

    struct State;

signals:
    void changed();

private:
    std::shared_ptr<State> _state;
    QTimer* _debounce;
};

} // namespace mivo
