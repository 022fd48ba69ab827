/*
 * Turns the nodes and exams of a roadmap into the display records of a course page. Nodes are
 * first grouped by section key and put in row order; roadmapSections then adds exams, counts and a
 * state that depends on the section before; roadmapSectionBody finally makes rows and gates of one
 * section. Beside this path, nextRoadmapStep and activeSectionKey pick where the learner goes on.
 * The functions pass everything by argument and result, and share only the constant texts and
 * small helpers at the top.
 */
#include "models/course_roadmap_rules.h"

#include "services/uri_encoding.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace mivo {

namespace {

const QString required = QStringLiteral("required");
const QString practice = QStringLiteral("practice");
const QString tutorBonus = QStringLiteral("tutor_bonus");

// States of nodes; `placed` is compared with exam states too.
const QString completed = QStringLiteral("completed");
const QString current = QStringLiteral("current");
const QString practiceAvailable = QStringLiteral("practice_available");
const QString placed = QStringLiteral("placed");
const QString subscriptionRequired = QStringLiteral("subscription_required");
const QString tutorOnly = QStringLiteral("tutor_only");

// States of exams; `available` also serves the placement test.
const QString available = QStringLiteral("available");
const QString pendingReview = QStringLiteral("pending_review");
const QString passed = QStringLiteral("passed");

// Every translation key of these rules is written as keyed("..."), so that the translation-key
// test finds them.
TextKey keyed(const char* key, QList<std::pair<QString, QVariant>> values = {}) {
    return TextKey{QString::fromLatin1(key), std::move(values)};
}

// The course's own path: "/courses/" and the id as one segment, as MivoLinks::course writes it.
QString coursePath(const QString& courseId) {
    return QStringLiteral("/courses/") + encodePathSegment(courseId);
}

QString plusPath() {
    return QStringLiteral("/plus");
}

// A kind that no rule names is not optional, so it gets a number and chips like a lesson, yet it
// is not "required" either and stays out of the section's counts.
bool isOptional(const RoadmapNode& node) {
    return node.kind() == tutorBonus || node.kind() == practice;
}

// A practice or bonus node in state "current" does not count, so the learner's place in the course
// is always a required lesson.
bool isCurrentLesson(const RoadmapNode& node) {
    return node.kind() == required && node.state() == current;
}

// The required order as the text of a placeholder or a number label; empty when there is none.
QString orderText(const RoadmapNode& node) {
    return node.requiredOrder() ? QString::number(*node.requiredOrder()) : QString();
}

RoadmapRowState rowStateOf(const RoadmapNode& node) {
    const QString& state = node.state();
    if (state == completed)
        return RoadmapRowState::done;
    if (state == current || state == practiceAvailable)
        return RoadmapRowState::current;
    if (state == placed)
        return RoadmapRowState::skipped;
    // Reached only after the state tests, so a completed or placed bonus keeps that look. Any
    // other bonus looks current, even a "tutor_only" one, which still has a route in
    // roadmapNodeRoute.
    if (node.kind() == tutorBonus)
        return RoadmapRowState::current;
    return RoadmapRowState::locked;
}

TextKey subtitleOf(const RoadmapNode& node) {
    const QString& state = node.state();
    // These three states outrank the kind: practice that needs a subscription reads
    // "plusRequired", not "practiceLocked".
    if (state == subscriptionRequired)
        return keyed("plusRequired");
    if (state == tutorOnly)
        return keyed("tutorOnlyNode");
    if (state == placed)
        return keyed("skippedByPlacement");
    if (node.kind() == practice) {
        if (state == completed)
            return keyed("practiceDone");
        if (state == practiceAvailable)
            return keyed("practiceOpen");
        return keyed("practiceLocked");
    }
    if (node.kind() == tutorBonus)
        return keyed("tutorPractice");
    const QVariant number = orderText(node);
    return node.free() ? keyed("lessonFree", {{QStringLiteral("number"), number}})
                       : keyed("lessonNumber", {{QStringLiteral("number"), number}});
}

std::optional<RoadmapChip> chipOf(const RoadmapNode& node) {
    // Tested before the state, so completed practice keeps its chip while a completed lesson loses
    // its own.
    if (isOptional(node))
        return RoadmapChip{keyed("optionalChip"), RoadmapChipKind::optional};
    if (node.state() == completed || node.state() == placed)
        return std::nullopt;
    // The plus chip needs both a lesson that is not free and the waiting state; a paid lesson that
    // is already open carries no chip.
    if (!node.free()) {
        if (node.state() == subscriptionRequired)
            return RoadmapChip{keyed("mivoPlus"), RoadmapChipKind::plus, RoadmapGlyph::plus};
        return std::nullopt;
    }
    return RoadmapChip{keyed("free"), RoadmapChipKind::free};
}

} // namespace

QList<RoadmapSectionGroup> roadmapSectionGroups(const QList<RoadmapNode>& nodes) {
    // QHash has no dependable order, so this list remembers the keys as they are first met. Nodes
    // A (s1), B (s2), C (s1) give the groups s1 with A and C, then s2 with B.
    QStringList order;
    QHash<QString, QList<RoadmapNode>> byKey;
    QHash<QString, QString> titles;
    for (const RoadmapNode& node : nodes) {
        const auto found = byKey.find(node.sectionKey());
        if (found == byKey.end()) {
            order.append(node.sectionKey());
            byKey.insert(node.sectionKey(), {node});
        } else {
            found->append(node);
        }
        // The last node of a section names it.
        titles.insert(node.sectionKey(), node.sectionTitle());
    }
    QList<RoadmapSectionGroup> groups;
    groups.reserve(order.size());
    // Row order is settled here once, so whatever walks the groups later, such as the search for
    // the current lesson, sees nodes in the order in which they are shown.
    for (const QString& key : order)
        groups.append({titles.value(key), besideTheirLessons(byKey.value(key)), key});
    return groups;
}

// Practice P of lesson L1, given in the order P, L1, L2, comes out as L1, P, L2. The nodes are
// scanned again for each lesson. Every node appears once as long as lesson keys are unique within
// the section; two lessons with the same key would each repeat the nodes attached to it.
QList<RoadmapNode> besideTheirLessons(const QList<RoadmapNode>& sectionNodes) {
    // Gathered before the rows are built, so that the last loop can tell whether a parent is a
    // lesson of this section, wherever it stands in the list.
    QSet<QString> lessonKeys;
    for (const RoadmapNode& node : sectionNodes) {
        if (node.kind() == required)
            lessonKeys.insert(node.key());
    }
    QList<RoadmapNode> rows;
    rows.reserve(sectionNodes.size());
    for (const RoadmapNode& lesson : sectionNodes) {
        if (lesson.kind() != required)
            continue;
        rows.append(lesson);
        for (const RoadmapNode& node : sectionNodes) {
            if (node.kind() != required && node.parentKey() == lesson.key())
                rows.append(node);
        }
    }
    // Practice whose lesson lies in another section, or that has none, closes the section.
    for (const RoadmapNode& node : sectionNodes) {
        if (node.kind() != required && !lessonKeys.contains(node.parentKey()))
            rows.append(node);
    }
    return rows;
}

QList<RoadmapSection> roadmapSections(const QList<RoadmapSectionGroup>& groups,
                                      const std::optional<LearnerRoadmap>& roadmap) {
    QList<RoadmapSection> sections;
    sections.reserve(groups.size());
    // Starts true so that the first section is active even before any progress. With 3 of 3, 1 of
    // 4 and 0 of 5 lessons done, no exams and no current lesson in the third, the states are done,
    // active and upcoming.
    bool previousDone = true;
    for (const RoadmapSectionGroup& group : groups) {
        RoadmapSection section{.key = group.key, .title = group.title, .nodes = group.nodes};
        if (roadmap) {
            for (const RoadmapExam& exam : roadmap->exams()) {
                if (exam.sectionKey() == group.key)
                    section.exams.append(exam);
            }
        }
        bool hasCurrent = false;
        for (const RoadmapNode& node : group.nodes) {
            if (node.kind() != required)
                continue;
            ++section.total;
            if (node.state() == completed || node.state() == placed)
                ++section.done;
            hasCurrent = hasCurrent || node.state() == current;
        }
        // all_of is true for an empty list, so a section without exams is cleared at once. An exam
        // that is not required never holds the section back.
        const bool examsCleared =
            std::all_of(section.exams.cbegin(), section.exams.cend(), [](const RoadmapExam& exam) {
                return !exam.required() || exam.state() == passed || exam.state() == placed;
            });
        // Without the check on `total`, a section of practice alone would count as done with 0 of
        // 0. As it is not complete, it also does not make the next section active; that one then
        // needs progress of its own.
        const bool complete = section.total > 0 && section.done == section.total && examsCleared;
        if (complete)
            section.state = RoadmapSectionState::done;
        else if (previousDone || section.done > 0 || hasCurrent)
            section.state = RoadmapSectionState::active;
        else
            section.state = RoadmapSectionState::upcoming;
        previousDone = complete;
        sections.append(section);
    }
    return sections;
}

std::optional<RoadmapNode> currentRoadmapNode(const QList<RoadmapSectionGroup>& groups) {
    for (const RoadmapSectionGroup& group : groups) {
        for (const RoadmapNode& node : group.nodes) {
            if (isCurrentLesson(node))
                return node;
        }
    }
    return std::nullopt;
}

std::optional<RoadmapNode> plusRoadmapNode(const QList<RoadmapSectionGroup>& groups) {
    for (const RoadmapSectionGroup& group : groups) {
        for (const RoadmapNode& node : group.nodes) {
            if (node.kind() == required && node.state() == u"subscription_required")
                return node;
        }
    }
    return std::nullopt;
}

std::optional<RoadmapExam> nextRoadmapExam(const std::optional<LearnerRoadmap>& roadmap) {
    if (!roadmap)
        return std::nullopt;
    for (const RoadmapExam& exam : roadmap->exams()) {
        if (exam.required() && exam.state() == available)
            return exam;
    }
    return std::nullopt;
}

RoadmapNextStep nextRoadmapStep(const std::optional<LearnerRoadmap>& roadmap) {
    // Without a roadmap the groups are empty and nextRoadmapExam finds nothing, so the step comes
    // back with neither lesson nor exam.
    const QList<RoadmapSectionGroup> groups =
        roadmapSectionGroups(roadmap ? roadmap->nodes() : QList<RoadmapNode>());
    // Inside this statement `current` is the node found and hides the state text of the same name.
    if (std::optional<RoadmapNode> current = currentRoadmapNode(groups))
        return {.lesson = std::move(current)};
    if (std::optional<RoadmapExam> exam = nextRoadmapExam(roadmap))
        return {.exam = std::move(exam)};
    std::optional<RoadmapNode> plus = plusRoadmapNode(groups);
    const bool waits = plus.has_value();
    return {.lesson = std::move(plus), .plus = waits};
}

std::optional<QString> activeSectionKey(const QList<RoadmapSection>& sections) {
    // Two passes, because a current lesson anywhere outranks an unfinished section before it: if
    // section 1 is active and section 3 holds the current lesson, section 3 is chosen. When every
    // section is done the result is none.
    for (const RoadmapSection& section : sections) {
        if (std::any_of(section.nodes.cbegin(), section.nodes.cend(), isCurrentLesson))
            return section.key;
    }
    for (const RoadmapSection& section : sections) {
        if (section.state != RoadmapSectionState::done)
            return section.key;
    }
    return std::nullopt;
}

std::optional<TextKey> heroSectionLine(const std::optional<RoadmapNode>& current,
                                       const std::optional<RoadmapExam>& nextExam,
                                       const QList<RoadmapSectionGroup>& groups) {
    // The current node decides alone when it is set. If its section has no group, the line is left
    // out, with no second try by the exam.
    std::optional<QString> key;
    if (current)
        key = current->sectionKey();
    else if (nextExam)
        key = nextExam->sectionKey();
    if (!key)
        return std::nullopt;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // The number is the group's position, not anything stored in the roadmap: the third group
        // gives n = 3. Reordering or filtering the groups before this call would change it.
        if (groups[i].key == *key)
            return keyed("courseHeroSection", {{QStringLiteral("n"), int(i + 1)},
                                               {QStringLiteral("title"), groups[i].title}});
    }
    return std::nullopt;
}

std::optional<QString> roadmapNodeRoute(const RoadmapNode& node, const QString& courseId) {
    const QString& state = node.state();
    // Must come before the state tests, or a completed bonus would be sent to the lessons path. A
    // "tutor_only" bonus passes on to the plus page below.
    if (node.kind() == tutorBonus && state != tutorOnly)
        return coursePath(courseId) + QStringLiteral("/practice/") + encodePathSegment(node.key());
    if (state == current || state == completed || state == practiceAvailable)
        return coursePath(courseId) + QStringLiteral("/lessons/") + encodePathSegment(node.key());
    if (state == subscriptionRequired || state == tutorOnly)
        return plusPath();
    // Lessons skipped by placement end here, as do locked nodes and states that no rule names;
    // their rows take no taps.
    return std::nullopt;
}

RoadmapNodeRow roadmapNodeRow(const RoadmapNode& node, const QString& courseId, bool first,
                              bool last, bool previousCompleted) {
    const bool optional = isOptional(node);
    RoadmapNodeRow row{
        .state = rowStateOf(node),
        .title = node.title(),
        .subtitle = subtitleOf(node),
        .chip = chipOf(node),
        .optional = optional,
        .route = roadmapNodeRoute(node, courseId),
        .first = first,
        .last = last,
        .previousCompleted = previousCompleted,
    };
    // A lesson without a required order gets an empty text, not none; only optional nodes leave
    // `number` unset.
    if (!optional)
        row.number = orderText(node);
    if (node.kind() == practice)
        row.icon = RoadmapGlyph::practice;
    // Practice in state "practice_available" has the same current look from rowStateOf but no call
    // to action.
    if (!optional && node.state() == current)
        row.cta = keyed("start");
    return row;
}

RoadmapExamGate roadmapExamGate(const RoadmapExam& exam, const QString& courseId) {
    // An exam under review counts as open: its gate looks available and keeps its route, and only
    // the message and the action label differ.
    const bool pending = exam.state() == pendingReview;
    const bool open = exam.state() == available || pending;
    RoadmapExamGate gate{
        .title = exam.title(),
        .passingScore = exam.passingScore(),
        .bestScore = exam.bestScore(),
        .attempts = exam.attempts(),
        .passingLabel = keyed("pathPassingScore"),
        .bestLabel = keyed("pathBestScore"),
        .attemptsLabel = keyed("pathAttempts"),
    };
    // A state that matches none of these leaves the gate at its default, locked.
    if (exam.state() == passed)
        gate.state = RoadmapGateState::passed;
    else if (exam.state() == placed)
        gate.state = RoadmapGateState::skipped;
    else if (open)
        gate.state = RoadmapGateState::available;

    const QList<std::pair<QString, QVariant>> score{{QStringLiteral("score"), exam.passingScore()}};
    // Once the placed, passed, closed and pending cases are out, only an "available" exam is left,
    // and that one gets the rule with its passing score.
    if (exam.state() == placed)
        gate.message = keyed("skippedByPlacementResult");
    else if (exam.state() == passed)
        gate.message = keyed("sectionUnlocked");
    else if (!open)
        gate.message = keyed("completeSectionToUnlock");
    else if (pending)
        gate.message = keyed("examPendingTitle");
    else if (exam.required())
        gate.message = keyed("examPassRule", score);
    else
        gate.message = keyed("examOptionalRule", score);

    if (!exam.required())
        gate.optionalLabel = keyed("optionalChip");
    // The label is set even when the action is off: a locked exam without attempts still reads
    // "pathExamStart", but has no route.
    if (pending)
        gate.actionLabel = keyed("examPendingView");
    else if (exam.attempts() < 1)
        gate.actionLabel = keyed("pathExamStart");
    else
        gate.actionLabel = keyed("pathExamRetake");
    // Passed, placed and locked exams get no route. The path names the exam by its section key.
    if (open)
        gate.route =
            coursePath(courseId) + QStringLiteral("/exams/") + encodePathSegment(exam.sectionKey());
    return gate;
}

RoadmapSectionBody roadmapSectionBody(const RoadmapSection& section, const QString& courseId) {
    RoadmapSectionBody body;
    const qsizetype count = section.nodes.size();
    body.rows.reserve(count);
    // The rail flags come from the index alone, so a single row is both first and last. Gates do
    // not count: the last node is marked last even when gates follow it.
    for (qsizetype i = 0; i < count; ++i) {
        // Only a completed row marks the rail below it; a placed one does not.
        const bool previousCompleted = i > 0 && section.nodes[i - 1].state() == completed;
        body.rows.append(
            roadmapNodeRow(section.nodes[i], courseId, i == 0, i == count - 1, previousCompleted));
    }
    body.gates.reserve(section.exams.size());
    for (const RoadmapExam& exam : section.exams)
        body.gates.append(roadmapExamGate(exam, courseId));
    return body;
}

std::optional<PlacementEntry> placementEntry(const QString& placementState,
                                             const QString& courseId) {
    // Only this exact text hides the entry. An empty or unknown state still shows it, through the
    // last branch, with "placementAfterFree" and no route.
    if (placementState == QLatin1String("disabled"))
        return std::nullopt;
    PlacementEntry entry{.title = keyed("placementTest")};
    if (placementState == available) {
        entry.subtitle = keyed("placementAvailable");
        entry.route = coursePath(courseId) + QStringLiteral("/placement");
    } else if (placementState == QLatin1String("pending_confirmation")) {
        // Pending confirmation opens the same page as an available test; only a confirmed result
        // leads to the retake path.
        entry.subtitle = keyed("placementPending");
        entry.route = coursePath(courseId) + QStringLiteral("/placement");
    } else if (placementState == QLatin1String("confirmed")) {
        entry.subtitle = keyed("placementConfirmed");
        entry.route = coursePath(courseId) + QStringLiteral("/retake");
    } else {
        entry.subtitle = keyed("placementAfterFree");
    }
    return entry;
}

} // namespace mivo
