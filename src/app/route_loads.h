#pragma once

#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"
#include "services/records/learner_lesson.h"
#include "services/records/learner_roadmap.h"
#include "services/records/library_book.h"
#include "services/records/roadmap_node.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace mivo {

class AppSession;

// What the route loaders load before their screens can be built. Each load fails with
// RouteMissing when its course or book does not exist, and fails when the session goes meanwhile.

struct LessonRouteData {
    CourseSummary course;
    LearnerLesson lesson;
    // The required node after the lesson, when the learner may open it.
    std::optional<RoadmapNode> next;
};

struct ExamRouteData {
    QString enrollmentId;
    // The exam's definition as the service sent it.
    QJsonObject definition;
};

struct ReadRouteData {
    LibraryBook book;
    QString format; // "pdf" or "epub"
    QByteArray bytes;
    // The file the bytes were read from, still open (its folder is gone).
    std::shared_ptr<QFile> file;
};

// The lesson of a course, enrolling the learner in the course when needed. The roadmap that names
// the next lesson is asked for too; its failures only leave the next lesson out.
QCoro::Task<LessonRouteData> loadLessonRoute(QPointer<AppSession> session, QString courseId,
                                             QString nodeKey);
// A section exam, or the placement test without a section, enrolling the learner when needed.
QCoro::Task<ExamRouteData> loadExamRoute(QPointer<AppSession> session, QString courseId,
                                         std::optional<QString> sectionKey);
// An owned book's file, in the format asked for when the book offers it.
QCoro::Task<ReadRouteData> loadReadRoute(QPointer<AppSession> session, QString bookId,
                                         std::optional<QString> format);
// The course whose exam a retake buys; no enrolment is made.
QCoro::Task<CourseSummary> loadRetakeRoute(QPointer<AppSession> session, QString courseId);

// The lesson after `nodeKey` on the roadmap's main path; none at its end, off it, or when the
// learner may not open it.
std::optional<RoadmapNode> nextLesson(const LearnerRoadmap& roadmap, const QString& nodeKey);
// The format to open: PDF when asked for and offered, else EPUB, else PDF; none when the book
// offers neither.
std::optional<QString> readingFormat(const LibraryBook& book, const std::optional<QString>& asked);

} // namespace mivo
