/*
 * Loads what the loader pages need, in coroutines that report trouble by throwing. Each one has
 * the session load its catalog or library, looks the course or book up there, and, except for the
 * retake, asks the service for the rest. The session is held weakly and may be deleted while a
 * load is suspended, so it is fetched again through alive() for use after a wait. RouteMissing
 * leads the loader to its not-found notice, while other failures lead to a message with a retry,
 * unless the learner was signed out.
 */
#include "app/route_loads.h"

#include "app/app_session.h"
#include "app/route_missing.h"
#include "services/core_api.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace mivo {

namespace {

// These two values are also what ReadRouteData carries as its format, and the page builder
// compares that text to choose the reader.
const QString pdf = QStringLiteral("pdf");
const QString epub = QStringLiteral("epub");

// Turns a session that has gone into a failure of the load. The reference is good only until the
// next co_await; call this again after each one instead of keeping the result.
AppSession& alive(const QPointer<AppSession>& session) {
    if (!session)
        throw Failure(QStringLiteral("The session went while a page loaded."));
    return *session;
}

// The session's record. Without one, the failure that kept the list from loading (so that it
// shows as an error the learner can retry, not as a page that does not exist), else RouteMissing.
template <typename Record>
Record found(const std::optional<Record>& record, bool listLoaded,
             const std::exception_ptr& loadFailure) {
    if (record)
        return *record;
    // The failure counts only while the list is not loaded. Once it is loaded, a record that is
    // not in it does not exist, whatever failure is still stored.
    if (!listLoaded && loadFailure)
        std::rethrow_exception(loadFailure);
    throw RouteMissing();
}

// Reads from the start to the end and leaves the file open for the caller, who goes on using the
// same handle.
QByteArray wholeFile(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("The book file cannot be read: %1").arg(file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading stopped on an error, so only this check
    // tells a cut-off book from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("The book file cannot be read: %1").arg(file.errorString()));
    return bytes;
}

// Shared by the loads that start from a course. The id is taken by value, as the coroutine still
// needs it after the catalog has arrived.
QCoro::Task<CourseSummary> courseOf(QPointer<AppSession> session, QString courseId) {
    co_await alive(session).loadCatalog();
    // Fetched anew, since the session may have gone while the catalog loaded.
    const AppSession& loaded = alive(session);
    co_return found(loaded.courseById(courseId), loaded.catalogLoaded(), loaded.catalogError());
}

struct CourseAndEnrollment {
    CourseSummary course;
    LearnerEnrollment enrollment;
};

// The course must be found first: an unknown id ends in RouteMissing before any enrolment is asked
// for.
QCoro::Task<CourseAndEnrollment> courseAndEnrollment(QPointer<AppSession> session,
                                                     QString courseId) {
    const CourseSummary course = co_await courseOf(session, courseId);
    const LearnerEnrollment enrollment = co_await alive(session).enroll(course);
    co_return CourseAndEnrollment{course, enrollment};
}

} // namespace

// Takes the required nodes in roadmap order and returns the one after nodeKey. With A required, B
// of another kind and C required, A leads to C, while B and C lead to none.
std::optional<RoadmapNode> nextLesson(const LearnerRoadmap& roadmap, const QString& nodeKey) {
    QList<RoadmapNode> required;
    for (const RoadmapNode& node : roadmap.nodes()) {
        if (node.kind() == u"required")
            required.append(node);
    }
    const auto at =
        std::find_if(required.cbegin(), required.cend(),
                     [&nodeKey](const RoadmapNode& node) { return node.key() == nodeKey; });
    // The first test guards the second: stepping on from the end iterator is not allowed.
    if (at == required.cend() || at + 1 == required.cend())
        return std::nullopt;
    const RoadmapNode& next = *(at + 1);
    // A next lesson that is closed to the learner gives none; the search does not skip ahead to a
    // later one that may be open.
    if (next.state() == u"subscription_required" || next.state() == u"tutor_only")
        return std::nullopt;
    return next;
}

// A wish for PDF is met only if the book has one; any other wish, or none, tries EPUB first.
// Asking for PDF of a book with only EPUB gives EPUB, and asking for EPUB of a book with only PDF
// gives PDF.
std::optional<QString> readingFormat(const LibraryBook& book, const std::optional<QString>& asked) {
    if (asked == pdf && book.hasPdf())
        return pdf;
    if (book.hasEpub())
        return epub;
    if (book.hasPdf())
        return pdf;
    return std::nullopt;
}

QCoro::Task<LessonRouteData> loadLessonRoute(QPointer<AppSession> session, QString courseId,
                                             QString nodeKey) {
    // Comes first because the lesson and the roadmap are both asked for by the enrolment's id.
    const CourseAndEnrollment opened = co_await courseAndEnrollment(session, courseId);
    const LearnerLesson lesson =
        co_await alive(session).api().lesson(opened.enrollment.id(), nodeKey);
    std::optional<RoadmapNode> next;
    try {
        const LearnerRoadmap roadmap =
            co_await alive(session).api().roadmap(opened.enrollment.id());
        next = nextLesson(roadmap, nodeKey);
    } catch (...) {
        // Without the roadmap the lesson opens without a way to the next one.
    }
    co_return LessonRouteData{opened.course, lesson, next};
}

QCoro::Task<ExamRouteData> loadExamRoute(QPointer<AppSession> session, QString courseId,
                                         std::optional<QString> sectionKey) {
    const CourseAndEnrollment opened = co_await courseAndEnrollment(session, courseId);
    const QString enrollmentId = opened.enrollment.id();
    CoreApi& api = alive(session).api();
    // Both calls give the same type of task, so a single await below serves the section exam and
    // the placement test.
    QCoro::Task<QJsonObject> exam =
        sectionKey ? api.sectionExam(enrollmentId, *sectionKey) : api.placementTest(enrollmentId);
    const QJsonObject definition = co_await std::move(exam);
    co_return ExamRouteData{enrollmentId, definition};
}

QCoro::Task<ReadRouteData> loadReadRoute(QPointer<AppSession> session, QString bookId,
                                         std::optional<QString> format) {
    co_await alive(session).loadLibrary();
    const AppSession& loaded = alive(session);
    const LibraryBook book =
        found(loaded.bookById(bookId), loaded.libraryLoaded(), loaded.libraryError());
    const std::optional<QString> chosen = readingFormat(book, format);
    // The book exists but has nothing to open. RouteMissing shows the not-found notice, as a retry
    // could not change that.
    if (!chosen)
        throw RouteMissing();
    // The file arrives on disk, in a folder of its own (mode 0700) that goes with this load, so
    // that the transfer holds a few pieces of it in memory whatever its size.
    const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("mivo-book-XXXXXX")));
    if (!folder.isValid())
        throw Failure(QStringLiteral("No folder for the book file: %1").arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("book"));
    // The folder is a local of this coroutine, so it stays on disk across the wait and is removed
    // when the load ends, also when it fails.
    co_await alive(session).api().downloadBook(book.id(), *chosen, path);
    // Kept open: the PDF reader's page renderers map the file itself.
    auto file = std::make_shared<QFile>(path);
    // Read as part of the load, so a file that cannot be read shows the loader's error page with
    // its retry and never reaches a reader.
    QByteArray bytes = wholeFile(*file);
    co_return ReadRouteData{book, *chosen, std::move(bytes), std::move(file)};
}

QCoro::Task<CourseSummary> loadRetakeRoute(QPointer<AppSession> session, QString courseId) {
    co_return co_await courseOf(session, courseId);
}

} // namespace mivo
