#pragma once

#include "services/records/learner_roadmap.h"
#include "services/records/roadmap_exam.h"
#include "services/records/roadmap_node.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// How the course page turns the roadmap of one enrolment into what it shows: the sections with
// their rows and exam gates, their states, the current node, the next exam, and for every node,
// exam and the placement test the row's texts, chips and the route a tap opens. The rules keep
// no state and make no requests. Kinds and states are compared as exact texts; a value no rule
// names falls to the last case of each rule.
//
// Texts are translation keys with their placeholder values, resolved by the interface's table
// (numbers passed as values get the interface's digits there). Routes are in-app paths in the
// shape MivoLinks writes them: the course id and every node or section key percent-encoded as one
// path segment. A `courseId` is the id itself, as the route table hands it to the course page
// (decoded), never a path segment that is already encoded.

namespace mivo {

// A translation key and the values of its placeholders, in the form AppStrings::text takes.
struct TextKey {
    QString key{};
    QList<std::pair<QString, QVariant>> values{};

    bool operator==(const TextKey&) const = default;
};

// The nodes of one section key, in row order.
struct RoadmapSectionGroup {
    // The section title of the section's last node in roadmap order.
    QString title{};
    QList<RoadmapNode> nodes{};
    QString key{};
};

enum class RoadmapSectionState { done, active, upcoming };

struct RoadmapSection {
    QString key{};
    QString title{};
    // Every node of the section, all kinds, in row order.
    QList<RoadmapNode> nodes{};
    // The roadmap's exams of this section, in roadmap order.
    QList<RoadmapExam> exams{};
    // The section's nodes of kind "required", and those of them completed or placed.
    int total = 0;
    int done = 0;
    RoadmapSectionState state = RoadmapSectionState::upcoming;
};

// The look of a node row and of an exam gate; the kit's MivoPathState and MivoGateState have the
// same values.
enum class RoadmapRowState { done, current, locked, skipped };
enum class RoadmapGateState { locked, available, passed, skipped };
// The kit's MivoChipKind.
enum class RoadmapChipKind { free, optional, plus };

// Glyphs of the icon font (MivoIcon) the rows use, by code point.
struct RoadmapGlyph {
    // On the plus chip of a lesson that needs the plan.
    static constexpr char32_t plus = 0xEAE2;
    // On practice nodes.
    static constexpr char32_t practice = 0xEB04;
};

struct RoadmapChip {
    TextKey label{};
    RoadmapChipKind kind = RoadmapChipKind::free;
    std::optional<char32_t> icon{};

    bool operator==(const RoadmapChip&) const = default;
};

// What the row of one node shows and where a tap on it leads.
struct RoadmapNodeRow {
    RoadmapRowState state = RoadmapRowState::locked;
    QString title{};
    TextKey subtitle{};
    std::optional<RoadmapChip> chip{};
    // The required order as text, for AppStrings::number; empty when the node has none. None for
    // optional nodes, which carry no number.
    std::optional<QString> number{};
    std::optional<char32_t> icon{};
    // Practice and tutor bonus nodes, drawn smaller.
    bool optional = false;
    // The call to action of the current lesson.
    std::optional<TextKey> cta{};
    // None: the row takes no taps.
    std::optional<QString> route{};
    // The rail: the section's first and last row, and whether the row above is completed.
    bool first = false;
    bool last = false;
    bool previousCompleted = false;
};

// What the gate of one section exam shows and where a tap on it leads.
struct RoadmapExamGate {
    RoadmapGateState state = RoadmapGateState::locked;
    QString title{};
    TextKey message{};
    int passingScore = 0;
    int bestScore = 0;
    int attempts = 0;
    TextKey passingLabel{};
    TextKey bestLabel{};
    TextKey attemptsLabel{};
    // Set for exams that are not required.
    std::optional<TextKey> optionalLabel{};
    TextKey actionLabel{};
    // None: the gate's action is off.
    std::optional<QString> route{};
};

struct RoadmapSectionBody {
    // One row per node of the section, in order.
    QList<RoadmapNodeRow> rows{};
    // Then one gate per exam of the section, in order.
    QList<RoadmapExamGate> gates{};
};

// The placement test's entry on the course page, when it shows.
struct PlacementEntry {
    TextKey title{};
    TextKey subtitle{};
    // None: the entry takes no taps.
    std::optional<QString> route{};
};

// The nodes grouped by section key, sections in the order their keys are first seen (a key that
// comes again later joins its first group).
QList<RoadmapSectionGroup> roadmapSectionGroups(const QList<RoadmapNode>& nodes);

// The nodes of one section in row order: each required node followed by the other nodes whose
// parent it is, then the other nodes whose parent is no required node of the section.
QList<RoadmapNode> besideTheirLessons(const QList<RoadmapNode>& sectionNodes);

// The sections of the groups with their exams, counts and states.
QList<RoadmapSection> roadmapSections(const QList<RoadmapSectionGroup>& groups,
                                      const std::optional<LearnerRoadmap>& roadmap);

// The first required node in state "current", in section and row order.
std::optional<RoadmapNode> currentRoadmapNode(const QList<RoadmapSectionGroup>& groups);

// The first required node, in section and row order, that waits for Mivo Plus
// ("subscription_required"): where a learner past the free lessons goes on. The page asks only
// when there is neither a current node nor an open exam.
std::optional<RoadmapNode> plusRoadmapNode(const QList<RoadmapSectionGroup>& groups);

// The first exam of the roadmap (in its own order) that is required and "available". The page asks
// only when there is no current node.
std::optional<RoadmapExam> nextRoadmapExam(const std::optional<LearnerRoadmap>& roadmap);

// The learner's next step in the course, one rule for every page that names it (the course
// page's hero, the home page): the current required lesson; else the first required exam that is
// open; else the lesson that waits for Mivo Plus. At most one of `lesson` and `exam` is set.
struct RoadmapNextStep {
    std::optional<RoadmapNode> lesson{};
    std::optional<RoadmapExam> exam{};
    // The lesson is the one that waits for Mivo Plus.
    bool plus = false;
};

RoadmapNextStep nextRoadmapStep(const std::optional<LearnerRoadmap>& roadmap);

// The section the page opens by default: the first with a current required node, else the first
// that is not done.
std::optional<QString> activeSectionKey(const QList<RoadmapSection>& sections);

// The hero's line naming the section of the current node, else of the next exam
// ("courseHeroSection" with its number from 1 and title); none when that section has no group.
std::optional<TextKey> heroSectionLine(const std::optional<RoadmapNode>& current,
                                       const std::optional<RoadmapExam>& nextExam,
                                       const QList<RoadmapSectionGroup>& groups);

// The route a tap on the node opens, none when it opens nothing.
std::optional<QString> roadmapNodeRoute(const RoadmapNode& node, const QString& courseId);

// The row of one node with the given rail flags.
RoadmapNodeRow roadmapNodeRow(const RoadmapNode& node, const QString& courseId, bool first,
                              bool last, bool previousCompleted);

RoadmapExamGate roadmapExamGate(const RoadmapExam& exam, const QString& courseId);

// The rows of a section's nodes with their rail flags, then the gates of its exams.
RoadmapSectionBody roadmapSectionBody(const RoadmapSection& section, const QString& courseId);

// The placement test's entry for the roadmap's placement state; none when it is "disabled".
std::optional<PlacementEntry> placementEntry(const QString& placementState,
                                             const QString& courseId);

} // namespace mivo
