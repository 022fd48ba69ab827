// Feeds arbitrary bytes through every record reader: a JSON object is read by each reader, and
// each object item of a JSON list too (list replies). Failures of the reading kit are expected;
// anything else (a crash, a sanitizer report, a hang) is a fault. The derived members and the
// writers run on every record read, so that they meet the same odd values.

#include "services/clock.h"
#include "services/failure.h"
#include "services/records/account_profile.h"
#include "services/records/badge_collection.h"
#include "services/records/billing_price.h"
#include "services/records/book_annotation.h"
#include "services/records/course_summary.h"
#include "services/records/exercise_check.h"
#include "services/records/learner_activity.h"
#include "services/records/learner_lesson.h"
#include "services/records/learner_roadmap.h"
#include "services/records/learner_subscription.h"
#include "services/records/library_book.h"
#include "services/records/local_date_key.h"
#include "services/records/node_grade_result.h"
#include "services/records/notification_feed.h"
#include "services/records/reading_state.h"
#include "services/records/store_book_page.h"
#include "services/records/store_order.h"
#include "services/records/store_quote.h"
#include "services/records/study_stats.h"
#include "services/records/tutor_slot.h"
#include "services/records/tutoring_overview.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <limits>

using namespace mivo;

namespace {

// read() hands each record it has built to the use() overload for its type. Results are dropped:
// what counts is that the members run on odd values.
void use(const LearnerSubscription& subscription) {
    subscription.pastDue();
}

void use(const LibraryBook& book) {
    book.hasPdf();
    book.hasEpub();
}

void use(const ReadingState& state) {
    // The position may be absent. What toJson() writes is read back, and a Failure from that
    // second reading ends in the same catch in read() as one from the first.
    if (state.position())
        ReadingPosition::fromJson(state.position()->toJson());
    for (const ReadingBookmark& bookmark : state.bookmarks())
        ReadingBookmark::fromJson(bookmark.toJson());
    for (const ReadingAnnotation& annotation : state.annotations())
        annotation.copyWith({.note = QStringLiteral("n")}).toJson();
}

void use(const StoreBookPage& page) {
    for (const StoreBook& book : page.items()) {
        book.percentOff();
        book.isNew();
        book.titleFor(u"en");
        book.descriptionFor(u"en");
        book.hasSample();
        for (const StoreCategory& category : book.categories())
            category.name(u"en");
    }
}

void use(const StoreQuote& quote) {
    quote.buyable();
    quote.ruleName(u"en");
}

void use(const StoreOrder& order) {
    order.pending();
}

void use(const TutoringOverview& overview) {
    // Each submission is looked up by its own two keys, so the search runs on keys the list does
    // hold, repeated or empty ones included.
    for (const TutorSubmission& submission : overview.submissions())
        overview.submissionFor(submission.enrollmentId(), submission.nodeKey());
}

void use(const StudyStats& stats) {
    // The largest int and a goal below zero push the derived figures to their limits, where a sum
    // could overflow or a ratio meet a negative divisor.
    const StudyStats changed = stats.withToday(std::numeric_limits<int>::max()).withGoal(-1);
    for (const StudyStats& s : {stats, changed}) {
        s.goalRatio();
        s.averageSecondsIn(7);
        s.lessonsIn();
        s.goalDaysIn();
        s.bestDayIn();
        for (StudyRange range : {StudyRange::week, StudyRange::month, StudyRange::quarter})
            s.buckets(range);
    }
    for (const StudyDay& day : stats.days())
        localDateKey(day.day());
}

void use(const BadgeCollection& badges) {
    badges.recent();
    badges.unseen();
    badges.nextUp();
    for (const BadgeItem& badge : badges.items())
        badge.name(u"fa");
}

void use(const LearnerActivity& activity) {
    activity.week();
}

void use(const NotificationFeed& feed) {
    for (const AppNotification& notification : feed.items())
        localDateKey(notification.createdAt());
}

// Records without an overload above land here, since a non-template match wins over this one. A
// new overload must stand before read(): one declared after it would not be found from there, and
// this empty one would be taken silently. StoreBook read on its own comes here too; its derived
// members run through StoreBookPage.
void use(const auto&) {}

template <typename Record>
void read(const QJsonObject& object) {
    // One try for each record type, so a refusal by one reader does not keep the next from seeing
    // the object. Any other exception leaves the harness and ends the run.
    try {
        use(Record::fromJson(object));
    } catch (const Failure&) {
        // A reply the records refuse: expected for most inputs.
    }
}

// The comma fold calls read() once for each type, left to right, on the same object.
template <typename... Records>
void readAll(const QJsonObject& object) {
    (read<Records>(object), ...);
}

void readEveryRecord(const QJsonObject& object) {
    // The object is not matched to a type first. Nested records such as StudyDay are listed too,
    // so a small object reaches them without a valid parent around it. A new record is read
    // directly only once it is added here.
    readAll<AccountProfile, CourseSummary, LearnerEnrollment, LearnerRoadmap, RoadmapNode,
            RoadmapExam, LearnerSubscription, BillingPrice, LearnerLesson, ExerciseCheck,
            NodeGradeResult, ExerciseGrade, LibraryBook, ReadingState, ReadingPosition,
            ReadingBookmark, ReadingAnnotation, BookAnnotation, StoreBook, StoreBookPage,
            StoreCategory, StoreQuote, StoreQuoteLine, StoreOrder, StoreOrderItem, TutoringOverview,
            TutorInfo, TutorBalance, TutorSession, TutorSlot, TutorSubmission, TutorHistoryEntry,
            StudyStats, StudyDay, StudySource, StudyCourse, BadgeCollection, BadgeItem,
            LearnerActivity, ActivityDay, NotificationFeed, AppNotification>(object);
}

} // namespace

// Called once before the first input. The clock is static because a plain local would be gone on
// return, before any record is read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A fixed "now" keeps every run reproducible.
    static const Clock::Fixed now(QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // fromRawData() does not copy, which is enough as the bytes outlive the parsing. Malformed
    // input gives a null document, which is no object and has an empty array, so nothing is read.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isObject())
        readEveryRecord(document.object());
    // For an object document array() is empty and the loop does not run. In [{}, 3, [{}]] just the
    // first item is read: the number is skipped and the inner list is not opened.
    for (const QJsonValue& item : document.array()) {
        if (item.isObject())
            readEveryRecord(item.toObject());
    }
    return 0;
}
