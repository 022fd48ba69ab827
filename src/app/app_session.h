#pragma once

#include "app/session_phase.h"
#include "services/records/account_profile.h"
#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"
#include "services/records/learner_subscription.h"
#include "services/records/library_book.h"
#include "services/single_flight.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>

class QSettings;

namespace mivo {

class CoreApi;

// The signed-in learner: the phase that decides what the application shows, the interface
// language, the account, both plans and the cached catalogue, enrolments and owned books. It is
// the one place where the learner is signed out locally. Every change notifies.
class AppSession : public QObject {
    Q_OBJECT

public:
    // Preference key of the interface language ("fa" or "en").
    static constexpr char localeKey[] = "mivo-locale";

    // Starts restoring the interface language and the stored session at once. The client and the
    // preferences must outlive the session.
    AppSession(CoreApi& api, QSettings& preferences, QObject* parent = nullptr);

    CoreApi& api() const { return _api; }
    const QLocale& locale() const { return _locale; }
    SessionPhase phase() const { return _phase; }
    const std::optional<AccountProfile>& account() const { return _account; }
    // Why the last reloadAccount failed.
    std::exception_ptr accountError() const { return _accountError; }
    const QList<CourseSummary>& courses() const { return _courses; }
    const QList<LearnerEnrollment>& enrollments() const { return _enrollments; }
    // None when the plan's state could not be loaded.
    const std::optional<LearnerSubscription>& plusSubscription() const { return _plus; }
    const std::optional<LearnerSubscription>& tutoringSubscription() const { return _tutoring; }
    const QList<LibraryBook>& library() const { return _library; }
    std::exception_ptr libraryError() const { return _libraryError; }
    bool libraryLoading() const { return _libraryLoading; }
    bool libraryLoaded() const { return _libraryLoaded; }
    std::exception_ptr catalogError() const { return _catalogError; }
    bool catalogLoading() const { return _catalogLoading; }
    bool catalogLoaded() const { return _catalogLoaded; }
    // Raised by invalidate: screens compare it with the value they loaded at.
    int revision() const { return _revision; }

    QCoro::Task<> reloadAccount();
    void profileSaved(const AccountProfile& profile);
    // Logs out with the service (its failures are ignored), then forgets the learner.
    QCoro::Task<> signOut();
    // Local sign-out. The client's signedOut() calls it whenever a request ends in 401, so
    // callers never do: they only show their own message.
    void _forget();
    QCoro::Task<> changeLocale(QLocale locale);
    // Single flight: every caller during a load shares it; `force` cannot start a second one.
    QCoro::Task<> loadCatalog(bool force = false);
    QCoro::Task<> loadLibrary(bool force = false);
    void invalidate();
    // The enrolment in the course, made when there is none.
    QCoro::Task<LearnerEnrollment> enroll(CourseSummary course);
    QCoro::Task<> leaveCourse(LearnerEnrollment enrollment);

    std::optional<CourseSummary> courseById(const QString& courseId) const;
    std::optional<LearnerEnrollment> enrollmentFor(const QString& courseId) const;
    std::optional<LibraryBook> bookById(const QString& bookId) const;

signals:
    void changed();
    // The learner signed out (not a session that ended on its own): sent just before the
    // session forgets them.
    void learnerLeft();

private:
    void _restoreLocale();
    QCoro::Task<> _restoreSession();
    QCoro::Task<> _fetchCatalog();
    QCoro::Task<> _loadSubscriptions(int generation);
    QCoro::Task<> _fetchLibrary();
    // Phase by the account's profile flag.
    void _accountLoaded(const AccountProfile& account);

    CoreApi& _api;
    QSettings& _preferences;

protected:
    // The state, open to subclasses so that screen tests can start from a canned one.
    QLocale _locale;
    SessionPhase _phase = SessionPhase::restoring;
    std::optional<AccountProfile> _account;
    std::exception_ptr _accountError;
    QList<CourseSummary> _courses;
    QList<LearnerEnrollment> _enrollments;
    std::optional<LearnerSubscription> _plus;
    std::optional<LearnerSubscription> _tutoring;
    QList<LibraryBook> _library;
    std::exception_ptr _libraryError;
    bool _libraryLoading = false;
    bool _libraryLoaded = false;
    std::exception_ptr _catalogError;
    bool _catalogLoading = false;
    bool _catalogLoaded = false;
    int _revision = 0;
    // Advanced by _forget: results of loads started before it belong to a learner who has gone.
    int _generation = 0;
    // Replaced by _forget, so that the next learner never joins a load of the one who left.
    std::unique_ptr<SingleFlight<void>> _catalogInFlight = std::make_unique<SingleFlight<void>>();
    std::unique_ptr<SingleFlight<void>> _libraryInFlight = std::make_unique<SingleFlight<void>>();
};

} // namespace mivo
