/*
 * Pairs each load from the route loads with a builder that turns its result into a screen. The
 * RouteLoader made here starts the load in its constructor, shows the waiting and error pages
 * meanwhile, and calls the builder once the data has arrived. The ids are captured by value
 * because both functions run after the route function has returned, and the load runs again on a
 * retry. Builders receive the loader page as the new screen's parent and reach the session through
 * it.
 */
#include "app/route_loader_pages.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/route_loader.h"
#include "app/route_loads.h"
#include "l10n/course_code.h"
#include "screens/billing_screen.h"
#include "screens/book_reader_screen.h"
#include "screens/epub_reader_screen.h"
#include "screens/lesson_player_screen.h"
#include "screens/section_exam_screen.h"

namespace mivo {

RouteLoaderFrame* lessonRoute(QString courseId, QString nodeKey, QWidget* parent,
                              std::chrono::milliseconds timeout) {
    return new RouteLoader<LessonRouteData>(
        [courseId, nodeKey](QPointer<AppSession> session) {
            return loadLessonRoute(session, courseId, nodeKey);
        },
        [courseId, nodeKey](QWidget* page, const LessonRouteData& data) -> QWidget* {
            // Both stay empty when the load found no next lesson, and the player is then built
            // without a way on.
            std::function<void()> next;
            std::optional<QString> nextTitle;
            if (data.next) {
                // In place of the finished lesson: a step back from a chain of lessons leads
                // where the first of them was opened from, the course's roadmap.
                const QString path = MivoLinks::lesson(courseId, data.next->key());
                // The page is held weakly: the player keeps this callback, and a call after the
                // loader page has gone does nothing.
                next = [page = QPointer<QWidget>(page), path] {
                    if (page)
                        MivoNav::read(page).replace(path);
                };
                nextTitle = data.next->title();
            }
            const CourseSummary& course = data.course;
            return new LessonPlayerScreen(
                data.lesson.node(), &SessionScope::read(page).api(), data.lesson.enrollmentId(),
                nodeKey, course.skillName() + QStringLiteral(" · ") + courseCodeText(course.code()),
                data.lesson.accessMode() == u"view_only", next, nextTitle, page);
        },
        timeout, parent);
}

RouteLoaderFrame* examRoute(QString courseId, std::optional<QString> sectionKey, QWidget* parent,
                            std::chrono::milliseconds timeout) {
    return new RouteLoader<ExamRouteData>(
        [courseId, sectionKey](QPointer<AppSession> session) {
            return loadExamRoute(session, courseId, sectionKey);
        },
        [sectionKey](QWidget* page, const ExamRouteData& data) -> QWidget* {
            // No section key means the placement test. The same flag picks the field that holds an
            // unfinished attempt, since the two definitions name it differently.
            const bool placement = !sectionKey;
            const QJsonValue pending = data.definition.value(
                placement ? QStringLiteral("pending_attempt") : QStringLiteral("pending_review"));
            // A field that is absent or null is not an object, so it reaches the screen as no
            // pending attempt.
            return new SectionExamScreen(
                data.enrollmentId, sectionKey.value_or(QString()), data.definition, placement,
                pending.isObject() ? std::optional(pending.toObject()) : std::nullopt, page);
        },
        timeout, parent);
}

RouteLoaderFrame* readRoute(QString bookId, std::optional<QString> format,
                            std::optional<QString> location, QWidget* parent,
                            std::chrono::milliseconds timeout) {
    return new RouteLoader<ReadRouteData>(
        [bookId, format](QPointer<AppSession> session) {
            return loadReadRoute(session, bookId, format);
        },
        [location](QWidget* page, const ReadRouteData& data) -> QWidget* {
            // Only the EPUB reader takes the location. The other reader also gets the open file,
            // whose shared pointer keeps it usable after the load's data is gone.
            if (data.format == u"epub")
                return new EpubReaderScreen(location, data.book, data.bytes, page);
            return new BookReaderScreen(data.book, data.bytes, data.file, page);
        },
        timeout, parent);
}

RouteLoaderFrame* retakeRoute(QString courseId, QWidget* parent,
                              std::chrono::milliseconds timeout) {
    // The course alone is the loaded data here; the builder needs just its skill's id and name.
    return new RouteLoader<CourseSummary>(
        [courseId](QPointer<AppSession> session) { return loadRetakeRoute(session, courseId); },
        [](QWidget* page, const CourseSummary& course) -> QWidget* {
            return new BillingScreen(course.skillId(), course.skillName(), page);
        },
        timeout, parent);
}

} // namespace mivo
