#include "app/feed_controller.h"

#include "app/app_session.h"
#include "app/current_course.h"
#include "models/course_roadmap_rules.h"
#include "services/clock.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/failure.h"
#include "services/load_outcome.h"
#include "services/records/reading_state.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace mivo {

namespace {

QDateTime epoch() {
    return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

bool tutoringAccessOf(const AppSession& session) {
    const std::optional<LearnerSubscription>& plan = session.tutoringSubscription();
    return plan && plan->access();
}

// The latest reading position of a book over its formats: EPUB first, replaced by the PDF
// position only when that one is strictly newer. A format whose state cannot be had counts as
// never opened.
QCoro::Task<BookProgress> progressFor(CoreApi* api, LibraryBook book) {
    if (!book.hasEpub() && !book.hasPdf())
        co_return BookProgress(book);
    std::optional<QCoro::Task<LoadOutcome<ReadingState>>> epubLoad;
    std::optional<QCoro::Task<LoadOutcome<ReadingState>>> pdfLoad;
    if (book.hasEpub())
        epubLoad.emplace(outcomeOf(api->readingState(book.id(), QStringLiteral("epub"))));
    if (book.hasPdf())
        pdfLoad.emplace(outcomeOf(api->readingState(book.id(), QStringLiteral("pdf"))));
    std::optional<ReadingPosition> latest;
    const auto consider = [&latest](const LoadOutcome<ReadingState>& state) {
        if (!state.value || !state.value->position())
            return;
        const ReadingPosition& position = *state.value->position();
        if (!latest || position.updatedAt() > latest->updatedAt())
            latest = position;
    };
    if (epubLoad) {
        const LoadOutcome<ReadingState> state = co_await std::move(*epubLoad);
        consider(state);
    }
    if (pdfLoad) {
        const LoadOutcome<ReadingState> state = co_await std::move(*pdfLoad);
        consider(state);
    }
    if (!latest)
        co_return BookProgress(book);
    co_return BookProgress(book, latest->progress(), latest->updatedAt());
}

// The progress of every book, all asked for at once, in the books' order.
QCoro::Task<QList<BookProgress>> progressOfAll(CoreApi* api, QList<LibraryBook> books) {
    std::vector<QCoro::Task<BookProgress>> loads;
    loads.reserve(books.size());
    for (const LibraryBook& book : std::as_const(books))
        loads.push_back(progressFor(api, book));
    QList<BookProgress> progress;
    progress.reserve(books.size());
    for (QCoro::Task<BookProgress>& load : loads)
        progress.append(co_await std::move(load));
    co_return progress;
}

// The home reading row: of the first books of the library, the started ones by latest reading
// (equal instants keep library order), then the unstarted ones in library order.
QCoro::Task<QList<BookProgress>> readingRow(QPointer<AppSession> session) {
    co_await session->loadLibrary();
    if (!session)
        co_return QList<BookProgress>();
    const QList<LibraryBook> books =
        session->library().mid(0, FeedController::readingRowCandidates);
    const QList<BookProgress> progress = co_await progressOfAll(&session->api(), books);
    QList<BookProgress> started;
    QList<BookProgress> unstarted;
    for (const BookProgress& book : progress) {
        if (book.progress() && *book.progress() > 0)
            started.append(book);
        else
            unstarted.append(book);
    }
    std::stable_sort(
        started.begin(), started.end(), [](const BookProgress& first, const BookProgress& second) {
            return first.updatedAt().value_or(epoch()) > second.updatedAt().value_or(epoch());
        });
    co_return (started + unstarted).mid(0, FeedController::readingRowBooks);
}

// The tutoring overview, or none without the plan's access. The access is read once the
// catalogue load has ended, since that load brings the plans: a first load started while the
// plans are still on their way would otherwise miss the overview until the next refresh.
QCoro::Task<std::optional<TutoringOverview>> tutoringOverview(QPointer<AppSession> session) {
    co_await session->loadCatalog();
    if (!session || !tutoringAccessOf(*session))
        co_return std::nullopt;
    co_return co_await session->api().tutoring();
}

// The title of the lesson the learner takes next in the current course, by the rule the course
// page's hero follows; none when the next step is an exam or there is none.
QCoro::Task<std::optional<QString>> nextLesson(QPointer<AppSession> session) {
    co_await session->loadCatalog();
    if (!session)
        co_return std::nullopt;
    const std::optional<CurrentCourse> current = currentCourse(*session);
    if (!current)
        co_return std::nullopt;
    const LearnerRoadmap roadmap = co_await session->api().roadmap(current->enrollment.id());
    const std::optional<RoadmapNode> lesson = nextRoadmapStep(roadmap).lesson;
    if (!lesson)
        co_return std::nullopt;
    co_return lesson->title();
}

QCoro::Task<> completed() {
    co_return;
}

} // namespace

FeedController::FeedController(AppSession& session, QObject* parent)
    : QObject(parent)
    , _session(session)
    , _timer(new QTimer(this))
    , _activity(LearnerActivity::fromJson(QJsonObject()))
    , _study(StudyStats::fromJson(QJsonObject())) {
    _timer->setInterval(refreshInterval);
    connect(_timer, &QTimer::timeout, this, [this] { refresh(); });
    connect(&session, &AppSession::changed, this, &FeedController::_sessionChanged);
    _sessionChanged();
}

FeedController::~FeedController() {
    dispose();
}

void FeedController::dispose() {
    _disposed = true;
    _timer->stop();
    disconnect(&_session, nullptr, this, nullptr);
}

void FeedController::_sessionChanged() {
    const std::optional<AccountProfile>& account = _session.account();
    if (_session.phase() != SessionPhase::ready || !account) {
        if (_learnerId)
            _clear();
        return;
    }
    const bool access = tutoringAccessOf(_session);
    if (_learnerId != account->id()) {
        if (_learnerId)
            _clear(); // another learner: nothing of the last one stays or arrives later
        _learnerId = account->id();
        _timer->start();
        _refreshSoon();
    } else if (access != _tutoringAccess) {
        _refreshSoon(); // the tutoring part depends on it
    }
    _tutoringAccess = access;
}

void FeedController::_refreshSoon() {
    // After the session's notification: a request that fails at once must not sign the learner
    // out inside it.
    QMetaObject::invokeMethod(
        this,
        [this, generation = _generation] {
            if (generation == _generation && _learnerId)
                refresh();
        },
        Qt::QueuedConnection);
}

void FeedController::_clear() {
    _timer->stop();
    ++_generation;
    _pending = std::make_unique<SingleFlight<void>>();
    _learnerId.reset();
    _tutoringAccess = false;
    _notifications = NotificationFeed();
    _activity = LearnerActivity::fromJson(QJsonObject());
    _tutoring.reset();
    _reading = {};
    _badges = BadgeCollection();
    _study = StudyStats::fromJson(QJsonObject());
    _nextLessonTitle.reset();
    _roadmaps = {};
    _roadmapsLoaded = false;
    _shelf = {};
    _loaded = false;
    _notify();
}

void FeedController::_notify() {
    if (!_disposed)
        emit changed();
}

std::optional<AppNotification> FeedController::latestExam() const {
    for (const AppNotification& notification : _notifications.items()) {
        if (notification.kind() == u"exam_result")
            return notification;
    }
    return std::nullopt;
}

QCoro::Task<> FeedController::refresh() {
    if (!_learnerId)
        return completed(); // nobody to load for: a request would only sign out again
    return _pending->run([this] { return _load(); });
}

QCoro::Task<> FeedController::_load() {
    const QPointer<FeedController> self(this);
    const int generation = _generation;
    const QPointer<AppSession> session(&_session);
    CoreApi& api = _session.api();
    // All seven parts go out at once and land one by one.
    QCoro::Task<> notifications = _part<NotificationFeed>(
        api.notifications(),
        [](FeedController& feed, NotificationFeed value) { feed._notifications = value; },
        "notifications");
    QCoro::Task<> activity = _part<LearnerActivity>(
        api.activity(), [](FeedController& feed, LearnerActivity value) { feed._activity = value; },
        "activity");
    QCoro::Task<> badges = _part<BadgeCollection>(
        api.badges(), [](FeedController& feed, BadgeCollection value) { feed._badges = value; },
        "badges");
    QCoro::Task<> study = _part<StudyStats>(
        api.studyStats(), [](FeedController& feed, StudyStats value) { feed._study = value; },
        "study");
    QCoro::Task<> tutoring = _part<std::optional<TutoringOverview>>(
        tutoringOverview(session),
        [](FeedController& feed, std::optional<TutoringOverview> value) { feed._tutoring = value; },
        "tutoring");
    QCoro::Task<> reading = _part<QList<BookProgress>>(
        readingRow(session),
        [](FeedController& feed, QList<BookProgress> value) { feed._reading = value; }, "reading");
    QCoro::Task<> next = _part<std::optional<QString>>(
        nextLesson(session),
        [](FeedController& feed, std::optional<QString> value) { feed._nextLessonTitle = value; },
        "next lesson");
    co_await std::move(notifications);
    co_await std::move(activity);
    co_await std::move(badges);
    co_await std::move(study);
    co_await std::move(tutoring);
    co_await std::move(reading);
    co_await std::move(next);
    if (!self || generation != self->_generation)
        co_return;
    self->_loaded = true;
    self->_notify();
}

template <typename T>
QCoro::Task<> FeedController::_part(QCoro::Task<T> load, std::type_identity_t<Store<T>> store,
                                    const char* name) {
    const QPointer<FeedController> self(this);
    const int generation = _generation;
    QCoro::Task<LoadOutcome<T>> outcomeLoad = outcomeOf(std::move(load));
    LoadOutcome<T> outcome = co_await std::move(outcomeLoad);
    // Dropped once the controller is gone or the learner it was loaded for has left.
    if (!self || generation != self->_generation)
        co_return;
    if (outcome.failure) {
        _partFailed(outcome.failure, name);
        co_return;
    }
    store(*self, std::move(*outcome.value));
    self->_notify();
}

void FeedController::_partFailed(const std::exception_ptr& failure, const char* name) {
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const CoreApiException&) {
        // A 401 has signed the learner out through the client already, which clears this feed;
        // other refusals of the service keep what the feed showed, silently.
        return;
    } catch (const Failure& other) {
        message = other.message();
    } catch (const std::exception& other) {
        message = QString::fromLocal8Bit(other.what());
    } catch (...) {
        message = QStringLiteral("an unknown failure");
    }
    qDebug().noquote() << "Feed part failed: " + message + u'\n' +
                              QStringLiteral("in the feed part \"%1\"").arg(QLatin1String(name));
}

QCoro::Task<> FeedController::loadRoadmaps() {
    const QPointer<FeedController> self(this);
    const int generation = _generation;
    co_await _session.loadCatalog();
    if (!self || generation != self->_generation)
        co_return;
    // Filled by the parts as they land; shown only once all have ended.
    const auto roadmaps = std::make_shared<QHash<QString, LearnerRoadmap>>();
    std::vector<QCoro::Task<>> parts;
    // A copy: a request that finds the learner signed out ends the session at once, and with it
    // the session's list of enrolments.
    const QList<LearnerEnrollment> enrollments = self->_session.enrollments();
    for (const LearnerEnrollment& enrollment : enrollments) {
        const QString id = enrollment.id();
        parts.push_back(self->_part<LearnerRoadmap>(
            self->_session.api().roadmap(id),
            [roadmaps, id](FeedController&, LearnerRoadmap roadmap) {
                roadmaps->insert(id, roadmap);
            },
            "roadmap"));
    }
    for (QCoro::Task<>& part : parts)
        co_await std::move(part);
    if (!self || generation != self->_generation)
        co_return;
    self->_roadmaps = *roadmaps;
    self->_roadmapsLoaded = true;
    self->_notify();
}

QCoro::Task<> FeedController::loadShelf() {
    const QPointer<FeedController> self(this);
    const int generation = _generation;
    co_await _session.loadLibrary();
    if (!self || generation != self->_generation)
        co_return;
    const QList<BookProgress> progress =
        co_await progressOfAll(&self->_session.api(), self->_session.library());
    if (!self || generation != self->_generation)
        co_return;
    QHash<QString, BookProgress> shelf;
    for (const BookProgress& book : progress)
        shelf.insert(book.book().id(), book); // a repeated id keeps the last
    self->_shelf = shelf;
    self->_notify();
}

void FeedController::noteReading(const QString& bookId,
                                 const std::optional<ReadingPosition>& position) {
    if (!position || !position->progress())
        return;
    const double progress = *position->progress();
    const QDateTime& at = position->updatedAt();
    const auto newer = [&](const BookProgress& known) {
        return known.book().id() == bookId && (!known.updatedAt() || *known.updatedAt() <= at) &&
               (known.progress() != progress || known.updatedAt() != at);
    };
    bool changed = false;
    if (const auto found = _shelf.find(bookId); found != _shelf.end() && newer(*found)) {
        *found = BookProgress(found->book(), progress, at);
        changed = true;
    }
    for (BookProgress& book : _reading) {
        if (newer(book)) {
            book = BookProgress(book.book(), progress, at);
            changed = true;
        }
    }
    if (changed)
        _notify();
}

void FeedController::noteTutoring(const TutoringOverview& overview) {
    if (!_learnerId || !_tutoringAccess)
        return;
    _tutoring = overview;
    _notify();
}

QCoro::Task<> FeedController::markRead(AppNotification notification) {
    if (notification.readAt())
        co_return;
    const QList<AppNotification>& items = _notifications.items();
    const bool readHere = std::any_of(items.begin(), items.end(), [&](const AppNotification& item) {
        return item.id() == notification.id() && item.readAt();
    });
    if (readHere)
        co_return; // a stale copy of one marked read already: counted down and sent before
    const QDateTime now = Clock::now();
    QList<AppNotification> marked;
    marked.reserve(items.size());
    for (const AppNotification& item : items) {
        marked.append(item.id() != notification.id()
                          ? item
                          : AppNotification(item.id(), item.kind(), item.payload(),
                                            item.createdAt(), item.readAt().value_or(now)));
    }
    _notifications = NotificationFeed(marked, std::max(0, _notifications.unreadCount() - 1));
    _notify();

    const QPointer<FeedController> self(this);
    const int generation = _generation;
    try {
        co_await _session.api().markNotificationRead(notification.id());
    } catch (...) {
        // The service's own view comes back with a full load.
        if (self && generation == self->_generation)
            self->refresh();
    }
}

QCoro::Task<bool> FeedController::markAllRead() {
    if (_notifications.unreadCount() == 0)
        co_return true;
    const QDateTime now = Clock::now();
    QList<AppNotification> marked;
    for (const AppNotification& item : _notifications.items())
        marked.append(AppNotification(item.id(), item.kind(), item.payload(), item.createdAt(),
                                      item.readAt().value_or(now)));
    _notifications = NotificationFeed(marked, 0);
    _notify();

    const QPointer<FeedController> self(this);
    const int generation = _generation;
    try {
        co_await _session.api().markAllNotificationsRead();
    } catch (...) {
        if (self && generation == self->_generation)
            self->refresh();
        co_return false;
    }
    co_return true;
}

QCoro::Task<> FeedController::badgesSeen() {
    QList<BadgeItem> seen;
    for (const BadgeItem& item : _badges.items()) {
        BadgeItem::Fields fields = item.fields();
        fields.unseen = false;
        seen.append(BadgeItem(fields));
    }
    _badges = BadgeCollection(seen);
    _notify();
    try {
        co_await _session.api().markBadgesSeen();
    } catch (...) {
        // Ignored: the badges stay seen here until they are loaded again.
    }
}

QCoro::Task<> FeedController::setStudyGoal(int minutes) {
    const int keptGoal = _study.goalMinutes();
    _study = _study.withGoal(minutes);
    _notify();
    const QPointer<FeedController> self(this);
    const int generation = _generation;
    try {
        co_await _session.api().setStudyGoal(minutes);
    } catch (...) {
        // Only the goal goes back: seconds counted or statistics loaded meanwhile stay.
        if (self && generation == self->_generation) {
            self->_study = self->_study.withGoal(keptGoal);
            self->_notify();
        }
        throw;
    }
}

void FeedController::addStudyLocal(int seconds) {
    _study = _study.withToday(seconds);
    _notify();
}

QCoro::Task<> FeedController::refreshStudy() {
    if (!_learnerId)
        return completed();
    return _part<StudyStats>(
        _session.api().studyStats(),
        [](FeedController& feed, StudyStats value) { feed._study = value; }, "study");
}

} // namespace mivo
