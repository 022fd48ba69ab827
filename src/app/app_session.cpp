/*
 * Keeps one learner's account, courses, enrollments, plans and library, and tells the interface of
 * changes through `changed()`. A session starts by restoring the stored sign-in, whose outcome
 * sets the phase; the catalogue and the library are loaded on request. The loads are coroutines
 * that can outlive the learner or the session itself, so they hold a `QPointer` to the session and
 * the `_generation` they began in. `_forget` raises that number, which makes the answers still on
 * their way stale.
 */
#include "app/app_session.h"

#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/load_outcome.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QSettings>

namespace mivo {

namespace {

const QLocale persian(QLocale::Persian, QLocale::Iran);
const QLocale english(QLocale::English);

// One turn of the event loop, so that a notification never falls inside the build of the widget
// that started the load.
QCoro::Task<> afterBuild() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Lets the loads, which are not coroutines themselves, answer with a finished task when there is
// nothing to fetch.
QCoro::Task<> completed() {
    co_return;
}

// Searches from the front and gives a copy of the first record whose `member` equals `value`, so
// the result stays valid when the list is replaced.
template <typename Record>
std::optional<Record> firstWith(const QList<Record>& records, const QString& value,
                                const QString& (Record::*member)() const) {
    for (const Record& record : records) {
        if ((record.*member)() == value)
            return record;
    }
    return std::nullopt;
}

} // namespace

AppSession::AppSession(CoreApi& api, QSettings& preferences, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _preferences(preferences)
    , _locale(persian) {
    // Connected before the restore begins, so that a sign-out announced during it is not missed.
    connect(&api, &CoreApi::signedOut, this, &AppSession::_forget);
    _restoreLocale();
    _restoreSession(); // runs on by itself; it reports through the phase
}

void AppSession::_restoreLocale() {
    const QVariant stored = _preferences.value(QLatin1String(localeKey));
    // With nothing stored, the Persian locale set by the constructor stays.
    if (!stored.isValid())
        return;
    _locale = stored.toString() == u"en" ? english : persian;
    emit changed();
}

QCoro::Task<> AppSession::_restoreSession() {
    const QPointer<AppSession> self(this);
    const int generation = _generation;
    std::optional<AccountProfile> account;
    std::exception_ptr failure;
    try {
        const bool accepted = co_await _api.restoreSession();
        // Checked after each wait, before any member is touched: the session may be destroyed, or
        // the learner forgotten, while this is suspended.
        if (!self || generation != _generation)
            co_return;
        if (accepted) {
            _phase = SessionPhase::loadingAccount;
            emit changed();
            account = co_await _api.account();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != _generation)
        co_return;
    if (account) {
        _accountLoaded(*account);
    } else {
        // No stored session, or any failure on the way: the learner signs in again.
        _account.reset();
        _phase = SessionPhase::signedOut;
    }
    emit changed();
}

// Unlike the restore at the start, a failure here leads to the error phase and keeps the exception
// for the page to show, unless it means that the session is gone.
QCoro::Task<> AppSession::reloadAccount() {
    const QPointer<AppSession> self(this);
    const int generation = _generation;
    _phase = SessionPhase::loadingAccount;
    _accountError = nullptr;
    emit changed();

    std::optional<AccountProfile> account;
    std::exception_ptr failure;
    try {
        account = co_await _api.account();
    } catch (...) {
        failure = std::current_exception();
    }
    // If the API announced the sign-out during the wait, `_forget` has run already, and this ends
    // here instead of running it twice.
    if (!self || generation != _generation)
        co_return;
    if (CoreApiException::isSignedOutFailure(failure)) {
        // Every retry would fail the same way: the session is gone.
        _forget();
        co_return;
    }
    if (account) {
        _accountLoaded(*account);
    } else {
        _accountError = failure;
        _phase = SessionPhase::accountError;
    }
    emit changed();
}

void AppSession::profileSaved(const AccountProfile& profile) {
    _accountLoaded(profile);
    emit changed();
}

// Does not announce the change: callers emit `changed()` once the account and the phase agree.
void AppSession::_accountLoaded(const AccountProfile& account) {
    _account = account;
    _phase = account.profileComplete() ? SessionPhase::ready : SessionPhase::needsProfile;
}

QCoro::Task<> AppSession::signOut() {
    const QPointer<AppSession> self(this);
    const int generation = _generation;
    try {
        co_await _api.logout();
    } catch (...) {
        // Signing out locally does not wait for the service to agree.
    }
    if (!self)
        co_return;
    // Comes before `_forget`, so that listeners still find the learner's data, unless a sign-out
    // during the wait has cleared it.
    emit learnerLeft();
    // A logout answered 401 has forgotten the learner already.
    if (generation == _generation)
        _forget();
}

void AppSession::_forget() {
    // Raised before the state is cleared and announced, so that a load resumed later finds its own
    // number out of date.
    ++_generation;
    // Loads still running go on for their own callers; their results are dropped.
    _catalogInFlight = std::make_unique<SingleFlight<void>>();
    _libraryInFlight = std::make_unique<SingleFlight<void>>();
    _account.reset();
    _courses = {};
    _enrollments = {};
    _plus.reset();
    _tutoring.reset();
    _catalogLoaded = false;
    _library = {};
    _libraryLoaded = false;
    _phase = SessionPhase::signedOut;
    emit changed();
}

// The interface hears of the new locale before it is stored. Any language but English becomes
// Persian, the same rule `_restoreLocale` follows.
QCoro::Task<> AppSession::changeLocale(QLocale locale) {
    const bool isEnglish = locale.language() == QLocale::English;
    _locale = isEnglish ? english : persian;
    emit changed();
    _preferences.setValue(QLatin1String(localeKey),
                          isEnglish ? QStringLiteral("en") : QStringLiteral("fa"));
    co_return;
}

// A pending load is passed to the in-flight guard even when an earlier catalogue is there, so the
// caller waits for the fresh one. After a failed first load `_catalogLoaded` is still false, and
// the next call tries again without `force`.
QCoro::Task<> AppSession::loadCatalog(bool force) {
    if (!_catalogInFlight->isPending() && _catalogLoaded && !force)
        return completed();
    return _catalogInFlight->run([this] { return _fetchCatalog(); });
}

QCoro::Task<> AppSession::_fetchCatalog() {
    const QPointer<AppSession> self(this);
    const int generation = _generation;
    _catalogLoading = true;
    _catalogError = nullptr;
    co_await afterBuild();
    // Only the session's life is checked here. A learner who left meanwhile is dealt with after
    // the requests, where the loading flag is settled too.
    if (!self)
        co_return;
    emit changed();

    // Both requests go out at once, and both are waited for even when one fails.
    QCoro::Task<LoadOutcome<QList<CourseSummary>>> coursesLoad = outcomeOf(_api.courses());
    QCoro::Task<LoadOutcome<QList<LearnerEnrollment>>> enrollmentsLoad =
        outcomeOf(_api.enrollments());
    const LoadOutcome<QList<CourseSummary>> courses = co_await std::move(coursesLoad);
    const LoadOutcome<QList<LearnerEnrollment>> enrollments = co_await std::move(enrollmentsLoad);
    if (!self)
        co_return;
    if (generation != _generation) {
        // The learner has gone: nothing of this load is kept, and the flag belongs to the next
        // learner's load when one runs.
        if (!_catalogInFlight->isPending())
            _catalogLoading = false;
        emit changed();
        co_return;
    }
    _catalogLoading = false;
    // The catalogue is read without the tokens, so its 401 does not sign out by itself.
    if (CoreApiException::isSignedOutFailure(courses.failure) ||
        CoreApiException::isSignedOutFailure(enrollments.failure)) {
        _forget();
        co_return;
    }
    // When both requests failed, the courses' failure is the one kept. Lists from an earlier load
    // stay as they were.
    if (const std::exception_ptr failure =
            courses.failure ? courses.failure : enrollments.failure) {
        _catalogError = failure;
    } else {
        _courses = *courses.value;
        _enrollments = *enrollments.value;
        _catalogLoaded = true;
    }
    emit changed();
    // The plans are asked for after the catalogue is announced, so the courses do not wait for
    // them. This runs after a failed catalogue as well.
    co_await _loadSubscriptions(generation);
}

// Takes the generation from its caller instead of reading it: a listener of the `changed()` just
// before may have signed the learner out, and a number read here would then look current.
QCoro::Task<> AppSession::_loadSubscriptions(int generation) {
    const QPointer<AppSession> self(this);
    // A plan whose state cannot be had counts as none.
    QCoro::Task<LoadOutcome<LearnerSubscription>> plusLoad =
        outcomeOf(_api.subscription(QStringLiteral("mivo_plus")));
    QCoro::Task<LoadOutcome<LearnerSubscription>> tutoringLoad =
        outcomeOf(_api.subscription(QStringLiteral("tutoring")));
    const std::optional<LearnerSubscription> plus = (co_await std::move(plusLoad)).value;
    const std::optional<LearnerSubscription> tutoring = (co_await std::move(tutoringLoad)).value;
    if (!self || generation != _generation)
        co_return;
    // Both plans are set together under one signal, so listeners do not see a new one beside an
    // old one.
    _plus = plus;
    _tutoring = tutoring;
    emit changed();
}

QCoro::Task<> AppSession::loadLibrary(bool force) {
    if (!_libraryInFlight->isPending() && _libraryLoaded && !force)
        return completed();
    return _libraryInFlight->run([this] { return _fetchLibrary(); });
}

QCoro::Task<> AppSession::_fetchLibrary() {
    const QPointer<AppSession> self(this);
    const int generation = _generation;
    _libraryLoading = true;
    _libraryError = nullptr;
    co_await afterBuild();
    if (!self)
        co_return;
    emit changed();

    // Optional, so that an empty library differs from one that never arrived.
    std::optional<QList<LibraryBook>> library;
    std::exception_ptr failure;
    try {
        library = co_await _api.library();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (generation != _generation) {
        // `_forget` has put a new guard in place, so a pending one here is the next learner's
        // load, and the flag is left to it.
        if (!_libraryInFlight->isPending())
            _libraryLoading = false;
        emit changed();
        co_return;
    }
    _libraryLoading = false;
    if (CoreApiException::isSignedOutFailure(failure)) {
        _forget();
        co_return;
    }
    if (failure) {
        _libraryError = failure;
    } else {
        _library = *library;
        _libraryLoaded = true;
    }
    emit changed();
}

// Clears the loaded flags but not the lists: the old courses and books can still be shown until
// the next load replaces them. It starts no load itself.
void AppSession::invalidate() {
    ++_revision;
    _catalogLoaded = false;
    _libraryLoaded = false;
    _catalogError = nullptr;
    emit changed();
}

// A course already enrolled in is answered without a request. The course is taken by value, so
// that the coroutine keeps its own copy while it waits; a failure goes to the caller as an
// exception.
QCoro::Task<LearnerEnrollment> AppSession::enroll(CourseSummary course) {
    if (const std::optional<LearnerEnrollment> existing = enrollmentFor(course.id()))
        co_return *existing;
    const QPointer<AppSession> self(this);
    const int generation = _generation;
    const LearnerEnrollment enrollment = co_await _api.enroll(course.id());
    // The caller gets the enrollment in either case, but it joins the list only while the same
    // learner is signed in.
    if (self && generation == _generation) {
        _enrollments = QList<LearnerEnrollment>(_enrollments) << enrollment;
        emit changed();
    }
    co_return enrollment;
}

QCoro::Task<> AppSession::leaveCourse(LearnerEnrollment enrollment) {
    const QPointer<AppSession> self(this);
    // A failure leaves through here as an exception, before the list is touched, so the enrollment
    // stays.
    co_await _api.leaveCourse(enrollment.id());
    if (!self)
        co_return;
    QList<LearnerEnrollment> remaining;
    for (const LearnerEnrollment& kept : std::as_const(_enrollments)) {
        if (kept.id() != enrollment.id())
            remaining.append(kept);
    }
    _enrollments = remaining;
    emit changed();
}

// Empty for an unknown id, and also while the catalogue has not been loaded.
std::optional<CourseSummary> AppSession::courseById(const QString& courseId) const {
    return firstWith(_courses, courseId, &CourseSummary::id);
}

std::optional<LearnerEnrollment> AppSession::enrollmentFor(const QString& courseId) const {
    return firstWith(_enrollments, courseId, &LearnerEnrollment::courseId);
}

std::optional<LibraryBook> AppSession::bookById(const QString& bookId) const {
    return firstWith(_library, bookId, &LibraryBook::id);
}

} // namespace mivo
