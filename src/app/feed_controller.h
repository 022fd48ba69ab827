#pragma once

#include "app/book_progress.h"
#include "services/records/app_notification.h"
#include "services/records/badge_collection.h"
#include "services/records/learner_activity.h"
#include "services/records/learner_roadmap.h"
#include "services/records/notification_feed.h"
#include "services/records/reading_position.h"
#include "services/records/study_stats.h"
#include "services/records/tutoring_overview.h"
#include "services/single_flight.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QTimer;

namespace mivo {

class AppSession;

// The learner's feed: notifications, streak, badges, study time, tutoring, reading progress and
// the next lesson, gathered from the service. It follows the session by itself: while a learner
// is ready it loads the feed at once and then every 300 s; when the session leaves that learner
// it forgets everything, and nothing of a load started for one learner reaches the next.
//
// A load runs its parts side by side; each part writes its own value when it lands and notifies.
// A part that fails keeps the value it had: a 401 has signed the learner out through the client,
// other refusals of the service stay silent, and anything else writes one diagnostic line.
class FeedController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds refreshInterval{300};
    // The home reading row asks for this many books of the library and shows at most rowBooks.
    static constexpr int readingRowCandidates = 12;
    static constexpr int readingRowBooks = 5;

    // The session must outlive the controller. A session that is ready already is loaded at once.
    explicit FeedController(AppSession& session, QObject* parent = nullptr);
    ~FeedController() override;

    AppSession& session() const { return _session; }
    const NotificationFeed& notifications() const { return _notifications; }
    const LearnerActivity& activity() const { return _activity; }
    // None without access to the tutoring plan.
    const std::optional<TutoringOverview>& tutoring() const { return _tutoring; }
    // At most five books: started ones by latest reading, then unstarted ones in library order.
    const QList<BookProgress>& reading() const { return _reading; }
    const BadgeCollection& badges() const { return _badges; }
    const StudyStats& study() const { return _study; }
    // Enrolment id to roadmap; filled by loadRoadmaps.
    const QHash<QString, LearnerRoadmap>& roadmaps() const { return _roadmaps; }
    bool roadmapsLoaded() const { return _roadmapsLoaded; }
    // Book id to progress, for every owned book; filled by loadShelf.
    const QHash<QString, BookProgress>& shelf() const { return _shelf; }
    // The title of the next lesson of the current course.
    const std::optional<QString>& nextLessonTitle() const { return _nextLessonTitle; }
    // A full load has completed for this learner.
    bool loaded() const { return _loaded; }
    // The first exam result of the notifications, in feed order.
    std::optional<AppNotification> latestExam() const;

    // Loads the whole feed again. Every caller during a load shares it; it never fails.
    QCoro::Task<> refresh();
    // The roadmaps of every enrolment, all requested at once; a failed one is left out.
    QCoro::Task<> loadRoadmaps();
    // The reading progress of every owned book.
    QCoro::Task<> loadShelf();
    // A reader's latest position of a book, so that the shelf and the reading row show it before
    // the service has it; an older position than the one known changes nothing.
    // A position without progress changes nothing either.
    void noteReading(const QString& bookId, const std::optional<ReadingPosition>& position);
    // The tutoring overview a screen has just loaded (the tutoring page, after a booking or a
    // cancellation too), so that every screen showing the next session shows what it shows.
    // Changes nothing without a learner or without the plan's access.
    void noteTutoring(const TutoringOverview& overview);
    // Marked read here at once, then on the service; a failure reloads the feed.
    QCoro::Task<> markRead(AppNotification notification);
    // Gives whether the service took it (true when nothing was unread); a failure also reloads
    // the feed.
    QCoro::Task<bool> markAllRead();
    // Every badge marked seen here at once, then on the service; its failures are ignored.
    QCoro::Task<> badgesSeen();
    // The goal shown at once; a failure puts the old goal back and is passed on.
    QCoro::Task<> setStudyGoal(int minutes);
    // Seconds counted on this machine, added to today until the statistics are loaded again.
    void addStudyLocal(int seconds);
    // Loads the study statistics alone; never fails.
    QCoro::Task<> refreshStudy();

    // Stops following the session and notifying; requests in flight run to their end and may
    // still store their values. Also done by the destructor.
    void dispose();

signals:
    void changed();

private:
    template <typename T>
    using Store = std::function<void(FeedController&, T)>;

    void _sessionChanged();
    // Starts a refresh once the session's notification is over, unless the feed was cleared or
    // changed learner meanwhile.
    void _refreshSoon();
    void _clear();
    QCoro::Task<> _load();
    // One part of the feed: its value is stored and announced only when the load succeeded and
    // still belongs to the learner it started for.
    template <typename T>
    QCoro::Task<> _part(QCoro::Task<T> load, std::type_identity_t<Store<T>> store,
                        const char* name);
    static void _partFailed(const std::exception_ptr& failure, const char* name);
    void _notify();

    AppSession& _session;
    QTimer* _timer;
    bool _disposed = false;
    // Advanced whenever the feed is cleared: loads started before belong to a learner who left.
    int _generation = 0;
    // The refresh in flight; replaced when the feed is cleared, so the next learner never joins
    // a load of the one who left.
    std::unique_ptr<SingleFlight<void>> _pending = std::make_unique<SingleFlight<void>>();

protected:
    // The state, open to subclasses so that screen tests can start from a canned one.
    // The learner the feed belongs to; none while nobody is ready.
    std::optional<QString> _learnerId;
    // Whether the tutoring plan was open at the last notification of the session.
    bool _tutoringAccess = false;
    NotificationFeed _notifications;
    LearnerActivity _activity;
    std::optional<TutoringOverview> _tutoring;
    QList<BookProgress> _reading;
    BadgeCollection _badges;
    StudyStats _study;
    QHash<QString, LearnerRoadmap> _roadmaps;
    bool _roadmapsLoaded = false;
    QHash<QString, BookProgress> _shelf;
    std::optional<QString> _nextLessonTitle;
    bool _loaded = false;
};

} // namespace mivo
