/*
 * Keeps one learner's progress through one course and works out what the enrolment, the roadmap
 * and the exams show. What is stored are facts: completed and placed lessons, exam records,
 * pending reviews and the placement. The states of nodes and exams are derived from these on each
 * request, so a change only has to record its fact. Sections are taken in the course's order, and
 * one that is not cleared keeps the lessons after it from becoming current.
 */
#include "course_progress.h"

#include "services/iso8601.h"

#include <QJsonArray>

namespace mivo::dev {

// Only a pointer to the course is kept, so the course must outlive this object and stay at its
// address.
CourseProgress::CourseProgress(QString id, const SeedCourse& course)
    : _id(std::move(id))
    , _course(&course) {}

QJsonObject CourseProgress::enrollment() const {
    const QStringList required = _course->requiredKeys();
    qsizetype done = 0;
    QString current;
    // The first required lesson not done becomes the current one, even if later ones are done.
    // With a and c done out of a, b and c, the count is 2 of 3 and the current key is b. When all
    // are done the key stays empty.
    for (const QString& key : required) {
        if (_done(key))
            ++done;
        else if (current.isEmpty())
            current = key;
    }
    QJsonObject enrollment{{"id", _id},
                           {"course_id", _course->id()},
                           {"title", _course->title()},
                           {"status", done == required.size() ? "completed" : "active"},
                           {"current_node_key", current},
                           {"completed_count", int(done)},
                           {"required_count", int(required.size())}};
    if (_lastActivity.isValid())
        enrollment.insert("last_activity_at", writeIsoInstant(_lastActivity));
    return enrollment;
}

QJsonObject CourseProgress::roadmap(Plans plans) const {
    const QHash<QString, QString> states = _states(plans);
    QJsonArray nodes;
    // Each node is taken by value, so adding the state leaves the course's own nodes unchanged.
    for (QJsonObject node : _course->nodes()) {
        node.insert("state", states.value(node.value("key").toString()));
        nodes.append(node);
    }
    QJsonArray exams;
    for (const QString& sectionKey : _course->sectionKeys()) {
        const QJsonObject* exam = _course->exam(sectionKey);
        if (!exam)
            continue;
        // value() gives a default record for an exam not yet taken and, unlike operator[], works
        // on a const object.
        const ExamRecord record = _exams.value(sectionKey);
        exams.append(QJsonObject{{"section_key", sectionKey},
                                 {"title", exam->value("title")},
                                 {"state", examState(sectionKey)},
                                 {"passing_score", exam->value("passing_score")},
                                 {"attempts", record.attempts},
                                 {"best_score", record.bestScore},
                                 {"required", exam->value("required").toBool(true)}});
    }
    return QJsonObject{{"enrollment", enrollment()},
                       {"nodes", nodes},
                       {"exams", exams},
                       {"placement_state", _placementState}};
}

QString CourseProgress::nodeState(const QString& key, Plans plans) const {
    return _states(plans).value(key);
}

void CourseProgress::complete(const QString& nodeKey) {
    _completed.insert(nodeKey);
    _touch();
}

// A later, weaker attempt takes nothing away: 80 passed and then 40 failed leaves two attempts, a
// best score of 80 and the exam passed.
void CourseProgress::recordExam(const QString& sectionKey, int score, bool passed) {
    ExamRecord& record = _exams[sectionKey];
    ++record.attempts;
    record.bestScore = std::max(record.bestScore, score);
    record.passed = record.passed || passed;
    _touch();
}

void CourseProgress::setPendingReview(const QString& sectionKey, const QJsonObject& attempt) {
    _pendingReviews.insert(sectionKey, attempt);
    _touch();
}

void CourseProgress::clearPendingReview(const QString& sectionKey) {
    _pendingReviews.remove(sectionKey);
}

void CourseProgress::setPendingPlacement(const QJsonObject& attempt) {
    _pendingPlacement = attempt;
    _placementState = QStringLiteral("pending_confirmation");
    _touch();
}

// Places the learner at the given lesson. With a and b in the first section, c and d in the
// second, and d given, the first section's exam and the lessons a, b and c count as placed. A key
// the course does not know stops neither loop, so everything counts as placed.
void CourseProgress::confirmPlacement(const QString& nodeKey) {
    const QJsonObject* target = _course->node(nodeKey);
    const QString targetSection = target ? target->value("section_key").toString() : QString();
    for (const QString& sectionKey : _course->sectionKeys()) {
        if (sectionKey == targetSection)
            break;
        _exams[sectionKey].placed = true;
    }
    for (const QString& key : _course->requiredKeys()) {
        if (key == nodeKey)
            break;
        // Work really completed keeps that state and is not relabelled as placed.
        if (!_completed.contains(key))
            _placed.insert(key);
    }
    _pendingPlacement = {};
    _placementState = QStringLiteral("confirmed");
    _touch();
}

// Lessons and exams placed earlier stay placed; only the attempt and its state are reset.
void CourseProgress::allowPlacementRetake() {
    _pendingPlacement = {};
    _placementState = QStringLiteral("available");
}

// A section is cleared when its required lessons are done and its exam is passed, placed, optional
// or absent. An exam that does not say whether it is required counts as required.
bool CourseProgress::_sectionCleared(const QString& sectionKey) const {
    for (const QString& key : _course->requiredKeys(sectionKey)) {
        if (!_done(key))
            return false;
    }
    const QJsonObject* exam = _course->exam(sectionKey);
    const QString state = examState(sectionKey);
    return !exam || !exam->value("required").toBool(true) || state == u"passed" ||
           state == u"placed";
}

QHash<QString, QString> CourseProgress::_states(Plans plans) const {
    QHash<QString, QString> states;
    bool open = true;        // every section before this one is cleared
    bool currentSet = false; // the first lesson to do has been given its state
    for (const QString& sectionKey : _course->sectionKeys()) {
        for (const QString& key : _course->requiredKeys(sectionKey)) {
            const bool paid = !_course->node(key)->value("free").toBool() && !plans.plus;
            // Completed and placed are tested before payment, so finished lessons keep their state
            // when the plan ends.
            if (_completed.contains(key))
                states.insert(key, QStringLiteral("completed"));
            else if (_placed.contains(key))
                states.insert(key, QStringLiteral("placed"));
            else if (paid)
                states.insert(key, QStringLiteral("subscription_required"));
            else if (open && !currentSet)
                states.insert(key, QStringLiteral("current"));
            else
                states.insert(key, QStringLiteral("locked"));
            // A lesson waiting for a subscription also holds this place. Without the plan, a paid
            // lesson not yet done is followed by a free one that is locked, not current.
            currentSet = currentSet || !_done(key);
        }
        open = open && _sectionCleared(sectionKey);
    }
    // The second pass covers nodes that are not required, which depend on their parent and not on
    // the section being open.
    for (const QJsonObject& node : _course->nodes()) {
        const QString key = node.value("key").toString();
        const QString kind = node.value("kind").toString();
        const bool parentDone = _done(node.value("parent_key").toString());
        if (kind == u"required")
            continue;
        // Tested first, so without the tutoring plan even a completed bonus shows as tutor_only.
        if (kind == u"tutor_bonus" && !plans.tutoring)
            states.insert(key, QStringLiteral("tutor_only"));
        else if (_completed.contains(key))
            states.insert(key, QStringLiteral("completed"));
        else if (parentDone)
            states.insert(key, kind == u"practice" ? QStringLiteral("practice_available")
                                                   : QStringLiteral("current"));
        else
            states.insert(key, QStringLiteral("locked"));
    }
    return states;
}

// The order of the tests is the order of precedence: a passed exam stays passed even while a
// review is pending. A failed attempt sets no flag, so the exam is available again as long as its
// lessons are done.
QString CourseProgress::examState(const QString& sectionKey) const {
    const ExamRecord record = _exams.value(sectionKey);
    if (record.passed)
        return QStringLiteral("passed");
    if (record.placed)
        return QStringLiteral("placed");
    if (_pendingReviews.contains(sectionKey))
        return QStringLiteral("pending_review");
    for (const QString& key : _course->requiredKeys(sectionKey)) {
        if (!_done(key))
            return QStringLiteral("locked");
    }
    return QStringLiteral("available");
}

} // namespace mivo::dev
