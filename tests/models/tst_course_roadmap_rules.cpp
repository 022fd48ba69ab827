/*
 * Feeds small JSON roadmaps through the model's own parser and checks what the roadmap rules make
 * of them. Nodes are first grouped into sections, the groups and the roadmap's exams then give
 * section states, and from these come the active section, the rows and the exam gates; the current
 * lesson, next exam and next step are checked alongside. The describe overloads turn results into
 * short strings, so that a table row can state a whole outcome in one cell. In most tables an
 * empty string stands for an absent optional value.
 */
#include "models/course_roadmap_rules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;

namespace {

// A node as the service sends it; `key:section` names both, the rest is given where it matters.
struct NodeSpec {
    // Many rows fill these fields by position, as in {"p1", "s1", "practice", "locked", "r2"}, so
    // the order from key to parent must hold. Named initialisers also have to follow the order of
    // declaration.
    QString key;
    QString section = QStringLiteral("s1");
    QString kind = QStringLiteral("required");
    QString state = QStringLiteral("locked");
    // Empty means that the node is sent without a parent_key, not with a blank one.
    QString parent{};
    // Set by name only, in the rows that care about section titles.
    QString sectionTitle{};
};

// The title is built from the key, and later checks count on the "Title " prefix. Neither "free"
// nor "required_order" is set here; nodeRow adds them itself.
QJsonObject nodeJson(const NodeSpec& spec) {
    QJsonObject json{{"key", spec.key},
                     {"title", "Title " + spec.key},
                     {"section_key", spec.section},
                     {"kind", spec.kind},
                     {"state", spec.state}};
    // Optional keys are left out when empty, so the parser meets a missing key as it would in a
    // real reply.
    if (!spec.parent.isEmpty())
        json.insert("parent_key", spec.parent);
    if (!spec.sectionTitle.isEmpty())
        json.insert("section_title", spec.sectionTitle);
    return json;
}

// The scores are fixed at 75 and 60, which examGate expects back, so changing them here changes
// its results.
QJsonObject examJson(const QString& section, const QString& state, bool required = true,
                     int attempts = 0) {
    return QJsonObject{{"section_key", section}, {"title", "Exam " + section}, {"state", state},
                       {"required", required},   {"passing_score", 75},        {"best_score", 60},
                       {"attempts", attempts}};
}

// Goes through LearnerRoadmap::fromJson, so the tests cover the parsing of these fields along with
// the rules. Nodes and exams keep the order in which they are listed, which several rows depend
// on.
LearnerRoadmap roadmapOf(const QList<NodeSpec>& nodes, const QJsonArray& exams = {},
                         const QString& placement = {}) {
    QJsonArray nodeArray;
    for (const NodeSpec& spec : nodes)
        nodeArray.append(nodeJson(spec));
    QJsonObject json{{"nodes", nodeArray}, {"exams", exams}};
    // Without a placement the key is missing altogether; that is what the "absent" row of
    // placementEntry tests.
    if (!placement.isEmpty())
        json.insert("placement_state", placement);
    return LearnerRoadmap::fromJson(json);
}

// "key:title:row,row" per group, joined by " | ".
QString describe(const QList<RoadmapSectionGroup>& groups) {
    QStringList parts;
    for (const RoadmapSectionGroup& group : groups) {
        QStringList rows;
        for (const RoadmapNode& node : group.nodes)
            rows.append(node.key());
        parts.append(group.key + u':' + group.title + u':' + rows.join(u','));
    }
    return parts.join(QStringLiteral(" | "));
}

// Writes "key done/total state exams n" per section, so "A 1/2 active exams 1" means one of two
// lessons done and one exam attached.
QString describe(const QList<RoadmapSection>& sections) {
    // Indexed by the enum's numeric value, so the names must follow the order of the enumerators.
    // A new enumerator without a name here would read past the end.
    static const char* names[] = {"done", "active", "upcoming"};
    QStringList parts;
    for (const RoadmapSection& section : sections)
        parts.append(QStringLiteral("%1 %2/%3 %4 exams %5")
                         .arg(section.key)
                         .arg(section.done)
                         .arg(section.total)
                         .arg(QLatin1String(names[int(section.state)]))
                         .arg(section.exams.size()));
    return parts.join(QStringLiteral(" | "));
}

// "key" or "key number=3" for a text with its values.
QString describe(const TextKey& text) {
    QString out = text.key;
    for (const auto& [name, value] : text.values)
        out += u' ' + name + u'=' + value.toString();
    return out;
}

// Gives the label, the kind and, if there is one, the icon as a decimal number. No chip gives an
// empty string, which the tables use for "no chip".
QString describe(const std::optional<RoadmapChip>& chip) {
    if (!chip)
        return {};
    // Indexed by the enum's value like the section names above, with the same need to keep the
    // order in step.
    static const char* kinds[] = {"free", "optional", "plus"};
    QString out = describe(chip->label) + u' ' + QLatin1String(kinds[int(chip->kind)]);
    if (chip->icon)
        out += u' ' + QString::number(*chip->icon);
    return out;
}

// The blank is there to show that the course is percent-encoded in routes; the path below must
// change together with it.
const QString course = QStringLiteral("sv 1");
const QString coursePath = QStringLiteral("/courses/sv%201");

} // namespace

// These types are used as test columns and need a meta-type. The macro has to stand outside the
// unnamed namespace that holds NodeSpec.
Q_DECLARE_METATYPE(QList<NodeSpec>)
Q_DECLARE_METATYPE(RoadmapRowState)
Q_DECLARE_METATYPE(RoadmapGateState)

class TestCourseRoadmapRules : public QObject {
    Q_OBJECT

private slots:
    void groupsAndRowOrder_data();
    void groupsAndRowOrder();
    void sectionStates_data();
    void sectionStates();
    // Has no _data partner and runs once, since its steps build on different roadmaps and share
    // some of their groups.
    void currentNodeNextExamAndHero();
    void nextStep_data();
    void nextStep();
    void activeSection_data();
    void activeSection();
    void nodeRow_data();
    void nodeRow();
    void sectionBodyRails();
    void examGate_data();
    void examGate();
    void placementEntry_data();
    void placementEntry();
};

void TestCourseRoadmapRules::groupsAndRowOrder_data() {
    QTest::addColumn<QList<NodeSpec>>("nodes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no nodes") << QList<NodeSpec>{} << "";
    // a1 opens A, b1 opens B and a2 goes back to A. The empty part between the colons is the
    // missing title.
    QTest::newRow("a section coming back joins its first group")
        << QList<NodeSpec>{{"a1", "A"}, {"b1", "B"}, {"a2", "A"}} << "A::a1,a2 | B::b1";
    QTest::newRow("the last node names the section")
        << QList<NodeSpec>{{.key = "a1", .section = "A", .sectionTitle = "First"},
                           {.key = "a2", .section = "A", .sectionTitle = "Last"}}
        << "A:Last:a1,a2";
    // Each later node overwrites the title, even with nothing, so "First" does not survive a2.
    QTest::newRow("a last node without a title leaves the section untitled")
        << QList<NodeSpec>{{.key = "a1", .section = "A", .sectionTitle = "First"},
                           {.key = "a2", .section = "A"}}
        << "A::a1,a2";
    // The lessons keep their order r1, r2. p2 moves up behind r1, p1 follows r2 although it was
    // sent before it, and p3 has no parent and comes last.
    QTest::newRow("practice beside its lesson, orphans at the end")
        << QList<NodeSpec>{{"r1"},
                           {"p1", "s1", "practice", "locked", "r2"},
                           {"r2"},
                           {"p2", "s1", "tutor_bonus", "locked", "r1"},
                           {"p3", "s1", "practice", "locked", ""}}
        << "s1::r1,p2,r2,p1,p3";
    // Parents are looked up within the section only. r1 is in A, so p9 counts as an orphan in B
    // and comes after p2, although it was sent first.
    QTest::newRow("practice whose lesson is in another section ends its own")
        << QList<NodeSpec>{{"r1", "A"},
                           {"p9", "B", "practice", "locked", "r1"},
                           {"r2", "B"},
                           {"p2", "B", "practice", "locked", "r2"}}
        << "A::r1 | B::r2,p2,p9";
    // Kinds are compared with their case, so "Required" is handled like practice without a parent
    // and falls behind r1.
    QTest::newRow("a kind no rule names is not a lesson")
        << QList<NodeSpec>{{"x", "s1", "Required", "locked", ""}, {"r1"}} << "s1::r1,x";
}

void TestCourseRoadmapRules::groupsAndRowOrder() {
    QFETCH(QList<NodeSpec>, nodes);
    QFETCH(QString, expected);
    QCOMPARE(describe(roadmapSectionGroups(roadmapOf(nodes).nodes())), expected);
}

// A section is done when it has lessons, all of them are completed or placed, and its required
// exams are passed or placed. The first section that is not done is active; a later one is active
// only if it shows progress or holds a current node.
void TestCourseRoadmapRules::sectionStates_data() {
    QTest::addColumn<QList<NodeSpec>>("nodes");
    QTest::addColumn<QJsonArray>("exams");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the first section is active even when all is locked")
        << QList<NodeSpec>{{"a1", "A"}, {"b1", "B"}} << QJsonArray{}
        << "A 0/1 active exams 0 | B 0/1 upcoming exams 0";
    // The lesson count is full at 1/1, but the exam is still open. Since A is not done, B has to
    // wait.
    QTest::newRow("an open required exam keeps a finished section active")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"}, {"b1", "B"}}
        << QJsonArray{examJson("A", "available")}
        << "A 1/1 active exams 1 | B 0/1 upcoming exams 0";
    // B is active by its own progress, one lesson of two, while A is still held by its exam. Two
    // sections can therefore be active at once.
    QTest::newRow("progress makes a later section active")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"},
                           {"b1", "B", "required", "completed"},
                           {"b2", "B"}}
        << QJsonArray{examJson("A", "available")} << "A 1/1 active exams 1 | B 1/2 active exams 0";
    QTest::newRow("a current node makes a later section active")
        << QList<NodeSpec>{{"a1", "A"}, {"b1", "B", "required", "current"}} << QJsonArray{}
        << "A 0/1 active exams 0 | B 0/1 active exams 0";
    // The placed lesson counts as done, giving 2/2. The locked exam is optional and does not hold
    // A back, yet it is included in the three exams. With A done, B becomes the first open
    // section.
    QTest::newRow("passed, placed and optional exams let a section be done")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"},
                           {"a2", "A", "required", "placed"},
                           {"b1", "B"},
                           {"c1", "C"}}
        << QJsonArray{examJson("A", "passed"), examJson("A", "placed"),
                      examJson("A", "locked", false)}
        << "A 2/2 done exams 3 | B 0/1 active exams 0 | C 0/1 upcoming exams 0";
    // A has no lessons, so its total is 0 and completed practice cannot make it done; it stays the
    // first open section. In B the locked tutor_bonus is left out of the count, so 1/1 is done.
    QTest::newRow("practice does not count and cannot finish a section")
        << QList<NodeSpec>{{"p1", "A", "practice", "completed", ""},
                           {"b1", "B", "required", "completed"},
                           {"b2", "B", "tutor_bonus", "locked", "b1"}}
        << QJsonArray{} << "A 0/0 active exams 0 | B 1/1 done exams 0";
    // The section without lessons still takes the place of the first open one, so B with no
    // progress stays upcoming.
    QTest::newRow("a section after one without lessons waits")
        << QList<NodeSpec>{{"p1", "A", "practice", "completed", ""}, {"b1", "B"}} << QJsonArray{}
        << "A 0/0 active exams 0 | B 0/1 upcoming exams 0";
    // Only groups made from nodes become sections. Exam Z adds no section and does not touch A.
    QTest::newRow("exams of a section without nodes are ignored")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"}}
        << QJsonArray{examJson("Z", "available")} << "A 1/1 done exams 0";
}

void TestCourseRoadmapRules::sectionStates() {
    QFETCH(QList<NodeSpec>, nodes);
    QFETCH(QJsonArray, exams);
    QFETCH(QString, expected);
    // The roadmap is passed beside its groups because the groups carry only nodes, while the exams
    // come from the roadmap.
    const LearnerRoadmap roadmap = roadmapOf(nodes, exams);
    QCOMPARE(describe(roadmapSections(roadmapSectionGroups(roadmap.nodes()), roadmap)), expected);
}

// Walks through four roadmaps in turn: one with a current lesson, one with only exams open, one
// without nodes and one that waits for the plan. The groups of the first are used again further
// down as the case where nothing applies.
void TestCourseRoadmapRules::currentNodeNextExamAndHero() {
    // The current node wins over an open exam of an earlier section.
    const LearnerRoadmap three =
        roadmapOf({{"a1", "A", "required", "completed"},
                   {.key = "b1", .section = "B", .state = "completed", .sectionTitle = "Second"},
                   {"c0", "C", "practice", "current", ""},
                   {.key = "c1", .section = "C", .state = "current", .sectionTitle = "Third"}},
                  {examJson("A", "available")});
    const QList<RoadmapSectionGroup> groups = roadmapSectionGroups(three.nodes());
    const std::optional<RoadmapNode> current = currentRoadmapNode(groups);
    QVERIFY(current);
    // c0 comes first and is current too, but it is practice, so the lesson c1 is chosen.
    QCOMPARE(current->key(), "c1");
    // The number is the position of the group counted from 1: C is third after A and B. The exam
    // of A is passed in as well and must not win, or n would be 1.
    QCOMPARE(heroSectionLine(current, nextRoadmapExam(three), groups),
             (TextKey{"courseHeroSection", {{"n", 3}, {"title", "Third"}}}));

    // Without a current node the first required open exam, in the roadmap's order.
    const LearnerRoadmap exams =
        roadmapOf({{"a1", "A", "required", "completed"}, {"b1", "B", "required", "completed"}},
                  {examJson("B", "available", false), examJson("B", "pending_review"),
                   examJson("B", "available"), examJson("A", "available")});
    const QList<RoadmapSectionGroup> examGroups = roadmapSectionGroups(exams.nodes());
    QVERIFY(!currentRoadmapNode(examGroups));
    // The optional exam listed first is passed over, and the exam of A comes too late in the list
    // although its section is earlier. Sorting by section would give A here.
    const std::optional<RoadmapExam> next = nextRoadmapExam(exams);
    QVERIFY(next);
    QCOMPARE(next->sectionKey(), "B");
    QVERIFY(next->required());
    // With no current node the exam's section gives the line. B is the second group and has no
    // title, so the title value is there but empty.
    QCOMPARE(heroSectionLine(std::nullopt, next, examGroups),
             (TextKey{"courseHeroSection", {{"n", 2}, {"title", ""}}}));

    // No nodes: the exam is still found, but no group carries its section, so no line.
    const LearnerRoadmap empty = roadmapOf({}, {examJson("A", "available")});
    const QList<RoadmapSectionGroup> none = roadmapSectionGroups(empty.nodes());
    QVERIFY(none.isEmpty());
    QVERIFY(roadmapSections(none, empty).isEmpty());
    QVERIFY(!activeSectionKey(roadmapSections(none, empty)));
    QCOMPARE(nextRoadmapExam(empty)->sectionKey(), "A");
    QVERIFY(!heroSectionLine(std::nullopt, nextRoadmapExam(empty), none));
    // A roadmap that has not been given at all is accepted and yields no exam.
    QVERIFY(!nextRoadmapExam(std::nullopt));
    // Groups alone are not enough: without a node or an exam there is no section to name.
    QVERIFY(!heroSectionLine(std::nullopt, std::nullopt, groups));

    // Past the free lessons and the passed exam: the first lesson that waits for Mivo Plus.
    const LearnerRoadmap plus = roadmapOf({{"a1", "A", "required", "completed"},
                                           {"b0", "B", "practice", "subscription_required", ""},
                                           {"b1", "B", "required", "subscription_required"},
                                           {"b2", "B", "required", "subscription_required"}},
                                          {examJson("A", "passed")});
    const QList<RoadmapSectionGroup> plusGroups = roadmapSectionGroups(plus.nodes());
    QVERIFY(!currentRoadmapNode(plusGroups));
    QVERIFY(!nextRoadmapExam(plus));
    // b0 waits for the plan too and comes first, but it is practice; b2 is a lesson but comes
    // later.
    QCOMPARE(plusRoadmapNode(plusGroups)->key(), "b1");
    QCOMPARE(roadmapNodeRoute(*plusRoadmapNode(plusGroups), course).value_or(QString()), "/plus");
    // The first roadmap has no lesson waiting for the plan, so nothing is returned.
    QVERIFY(!plusRoadmapNode(groups));
}

// The rows follow the order of precedence: a current lesson, then an open required exam, then the
// first lesson that waits for the plan, then nothing.
void TestCourseRoadmapRules::nextStep_data() {
    QTest::addColumn<QList<NodeSpec>>("nodes");
    QTest::addColumn<QJsonArray>("exams");
    QTest::addColumn<QString>("expected"); // "lesson KEY", "plus KEY", "exam SECTION" or "none"

    // The exam of A is open and its section comes earlier, yet the current lesson wins.
    QTest::newRow("the current lesson, before an open exam")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"}, {"b1", "B", "required", "current"}}
        << QJsonArray{examJson("A", "available")} << "lesson b1";
    // Placement skipped the first lessons and its exam; the service marks the optional tutoring
    // practice current beside the lesson it recommends.
    QTest::newRow("after placement: the recommended lesson, not the optional practice")
        << QList<NodeSpec>{{"a1", "A", "required", "placed"},
                           {"b0", "B", "tutor_bonus", "current", ""},
                           {"b1", "B", "required", "current"}}
        << QJsonArray{examJson("A", "placed")} << "lesson b1";
    // b1 is merely locked, so it is no candidate and the exam is the step to take.
    QTest::newRow("no current lesson: the open exam")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"}, {"b1", "B"}}
        << QJsonArray{examJson("A", "available")} << "exam A";
    // The exam is already passed, so it no longer stands before the lesson that needs the plan.
    QTest::newRow("past the free lessons: the one that waits for the plan")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"},
                           {"b1", "B", "required", "subscription_required"}}
        << QJsonArray{examJson("A", "passed")} << "plus b1";
    QTest::newRow("all done") << QList<NodeSpec>{{"a1", "A", "required", "completed"}}
                              << QJsonArray{} << "none";
}

void TestCourseRoadmapRules::nextStep() {
    QFETCH(QList<NodeSpec>, nodes);
    QFETCH(QJsonArray, exams);
    QFETCH(QString, expected);
    const RoadmapNextStep step = nextRoadmapStep(roadmapOf(nodes, exams));
    // Turns the step into one word and a key. The plus flag separates a lesson that waits for the
    // plan from one that can be started; both arrive in the same lesson field.
    QString shown = QStringLiteral("none");
    if (step.lesson)
        shown = QString::fromLatin1(step.plus ? "plus " : "lesson ") + step.lesson->key();
    else if (step.exam)
        shown = QStringLiteral("exam ") + step.exam->sectionKey();
    QCOMPARE(shown, expected);
    // A step holds a lesson or an exam but not both. The chain above looks at the lesson first and
    // would hide an exam set beside it.
    QVERIFY(!(step.lesson && step.exam));
    // Without a roadmap the step is still returned, with neither part set.
    QVERIFY(!nextRoadmapStep(std::nullopt).lesson && !nextRoadmapStep(std::nullopt).exam);
}

void TestCourseRoadmapRules::activeSection_data() {
    QTest::addColumn<QList<NodeSpec>>("nodes");
    QTest::addColumn<QJsonArray>("exams");
    QTest::addColumn<QString>("expected");

    // A is the first section not done, so the fallback would pick it; the current lesson in B
    // takes precedence.
    QTest::newRow("the section of the current lesson")
        << QList<NodeSpec>{{"a1", "A"}, {"b1", "B", "required", "current"}} << QJsonArray{} << "B";
    // p1 is current but only practice. A and B are done with 1/1 each, so the choice falls to C,
    // the first section not done.
    QTest::newRow("current practice does not count")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"},
                           {"b1", "B", "required", "completed"},
                           {"p1", "B", "practice", "current", "b1"},
                           {"c1", "C"}}
        << QJsonArray{} << "C";
    // B has all its lessons done and is kept open by its required exam alone.
    QTest::newRow("else the first section not done")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"},
                           {"b1", "B", "required", "completed"}}
        << QJsonArray{examJson("B", "available")} << "B";
    QTest::newRow("none when every section is done")
        << QList<NodeSpec>{{"a1", "A", "required", "completed"}} << QJsonArray{} << "";
}

void TestCourseRoadmapRules::activeSection() {
    QFETCH(QList<NodeSpec>, nodes);
    QFETCH(QJsonArray, exams);
    QFETCH(QString, expected);
    const LearnerRoadmap roadmap = roadmapOf(nodes, exams);
    const std::optional<QString> key =
        activeSectionKey(roadmapSections(roadmapSectionGroups(roadmap.nodes()), roadmap));
    QCOMPARE(key.value_or(QString()), expected);
    // The line above cannot tell a missing key from an empty one, so presence is checked
    // separately.
    QCOMPARE(key.has_value(), !expected.isEmpty());
}

// One row per kind and state, with the free flag varied where it matters. The number 4 in the
// subtitles is the required_order that nodeRow puts into the JSON.
void TestCourseRoadmapRules::nodeRow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("key");
    QTest::addColumn<RoadmapRowState>("rowState");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("cta");
    QTest::addColumn<QString>("route");

    using S = RoadmapRowState;
    // Has the form that describe gives a chip: label, kind, icon.
    const QString plusChip = QStringLiteral("mivoPlus plus 60130");
    const QString lesson = coursePath + QStringLiteral("/lessons/n1");
    // Expected by the tutor_bonus rows only. Rows of kind "practice" open under /lessons/, despite
    // the name of this path.
    const QString practice = coursePath + QStringLiteral("/practice/n1");
    // clang-format off
    QTest::newRow("current free lesson") << "required" << "current" << true << "n1"
        << S::current << "lessonFree number=4" << "free free" << "start" << lesson;
    QTest::newRow("current lesson") << "required" << "current" << false << "n1"
        << S::current << "lessonNumber number=4" << "" << "start" << lesson;
    // The row looks locked but still has a route: it leads to the plan page instead of the lesson.
    QTest::newRow("lesson for the plan") << "required" << "subscription_required" << false << "n1"
        << S::locked << "plusRequired" << plusChip << "" << "/plus";
    // A lesson has one chip at most here, and the free one displaces the plus chip. Subtitle and
    // route still point to the plan.
    QTest::newRow("free lesson for the plan") << "required" << "subscription_required" << true << "n1"
        << S::locked << "plusRequired" << "free free" << "" << "/plus";
    QTest::newRow("completed lesson") << "required" << "completed" << false << "n1"
        << S::done << "lessonNumber number=4" << "" << "" << lesson;
    // Once completed, the lesson loses its free chip but keeps the free subtitle.
    QTest::newRow("completed free lesson") << "required" << "completed" << true << "n1"
        << S::done << "lessonFree number=4" << "" << "" << lesson;
    // A skipped lesson has no route and no chip, even though it is free.
    QTest::newRow("placed lesson") << "required" << "placed" << true << "n1"
        << S::skipped << "skippedByPlacement" << "" << "" << "";
    QTest::newRow("locked lesson") << "required" << "locked" << false << "n1"
        << S::locked << "lessonNumber number=4" << "" << "" << "";
    QTest::newRow("locked free lesson") << "required" << "locked" << true << "n1"
        << S::locked << "lessonFree number=4" << "free free" << "" << "";
    QTest::newRow("lesson for tutoring") << "required" << "tutor_only" << false << "n1"
        << S::locked << "tutorOnlyNode" << "" << "" << "/plus";
    // States are compared with their case. An unknown one falls back to locked with the normal
    // lesson subtitle and without a route, so a new state from the service does not open anything.
    QTest::newRow("lesson in a state no rule names") << "required" << "Current" << false << "n1"
        << S::locked << "lessonNumber number=4" << "" << "" << "";
    QTest::newRow("locked practice") << "practice" << "locked" << false << "n1"
        << S::locked << "practiceLocked" << "optionalChip optional" << "" << "";
    QTest::newRow("open practice") << "practice" << "practice_available" << false << "n1"
        << S::current << "practiceOpen" << "optionalChip optional" << "" << lesson;
    // The free flag has no effect on practice: the chip remains the optional one.
    QTest::newRow("done practice") << "practice" << "completed" << true << "n1"
        << S::done << "practiceDone" << "optionalChip optional" << "" << lesson;
    QTest::newRow("current practice has no call to action") << "practice" << "current" << false << "n1"
        << S::current << "practiceLocked" << "optionalChip optional" << "" << lesson;
    // The optional chip also takes the place of the plus chip that a lesson would show in this
    // state.
    QTest::newRow("practice for the plan") << "practice" << "subscription_required" << false << "n1"
        << S::locked << "plusRequired" << "optionalChip optional" << "" << "/plus";
    // The state "locked" does not lock this kind: the row is shown as current and has a route,
    // unlike locked practice above.
    QTest::newRow("locked tutor bonus shows as current") << "tutor_bonus" << "locked" << false << "n1"
        << S::current << "tutorPractice" << "optionalChip optional" << "" << practice;
    QTest::newRow("completed tutor bonus") << "tutor_bonus" << "completed" << false << "n1"
        << S::done << "tutorPractice" << "optionalChip optional" << "" << practice;
    // Keeps its route although it was skipped, whereas a placed lesson loses it.
    QTest::newRow("placed tutor bonus") << "tutor_bonus" << "placed" << false << "n1"
        << S::skipped << "skippedByPlacement" << "optionalChip optional" << "" << practice;
    QTest::newRow("tutor bonus for tutoring") << "tutor_bonus" << "tutor_only" << false << "n1"
        << S::current << "tutorOnlyNode" << "optionalChip optional" << "" << "/plus";
    // The slash must be encoded as well, or the key would split into two path segments.
    QTest::newRow("key with a blank and a slash") << "required" << "current" << false << "a b/c"
        << S::current << "lessonNumber number=4" << "" << "start"
        << coursePath + "/lessons/a%20b%2Fc";
    // Ordinary percent-encoding leaves dots alone, and a bare ".." segment means the parent path
    // in a URL. The dots therefore have to be written as %2E.
    QTest::newRow("tutor bonus key with dots") << "tutor_bonus" << "locked" << false << ".."
        << S::current << "tutorPractice" << "optionalChip optional" << ""
        << coursePath + "/practice/%2E%2E";
    // clang-format on
}

void TestCourseRoadmapRules::nodeRow() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(bool, free);
    QFETCH(QString, key);
    QFETCH(RoadmapRowState, rowState);
    QFETCH(QString, subtitle);
    QFETCH(QString, chip);
    QFETCH(QString, cta);
    QFETCH(QString, route);

    QJsonObject json = nodeJson({key, "s1", kind, state});
    // These two are not part of NodeSpec, so they are added to the finished JSON before parsing.
    json.insert("free", free);
    json.insert("required_order", 4);
    const RoadmapNode node = RoadmapNode::fromJson(json);
    // The three flags are first, last and previousCompleted, in that order. They are passed in
    // because a single node cannot know its neighbours; the last check makes sure they arrive
    // unchanged.
    const RoadmapNodeRow row = roadmapNodeRow(node, course, true, false, true);

    // Worked out from the kind alone: whatever is not exactly "required" is optional.
    const bool optional = kind != QLatin1String("required");
    QCOMPARE(row.state, rowState);
    QCOMPARE(row.title, "Title " + key);
    QCOMPARE(describe(row.subtitle), subtitle);
    QCOMPARE(describe(row.chip), chip);
    QCOMPARE(row.optional, optional);
    // Lessons carry their number as text. Optional rows have none, although the JSON holds a
    // required_order for them too.
    QCOMPARE(row.number, optional ? std::nullopt : std::optional<QString>("4"));
    // Of the optional kinds only "practice" has an icon of its own; tutor_bonus gets none.
    QCOMPARE(row.icon, kind == QLatin1String("practice") ? std::optional(RoadmapGlyph::practice)
                                                         : std::nullopt);
    QCOMPARE(row.cta ? describe(*row.cta) : QString(), cta);
    QCOMPARE(row.route.value_or(QString()), route);
    // An empty cell means no route, so a route that is present but empty has to fail.
    QCOMPARE(row.route.has_value(), !route.isEmpty());
    // Other callers ask for the route alone, as the plus check above does, and must get the same
    // answer as the row.
    QCOMPARE(roadmapNodeRoute(node, course), row.route);
    QVERIFY(row.first && !row.last && row.previousCompleted);
}

// Checks how rows learn about their neighbours once the section is put together. p1 is listed last
// but belongs to r3, so it moves in front of r4 and the flags have to follow the shown order.
void TestCourseRoadmapRules::sectionBodyRails() {
    const LearnerRoadmap roadmap =
        roadmapOf({{"r1", "s1", "required", "completed"},
                   {"r2", "s1", "required", "placed"},
                   {"r3", "s1", "required", "current"},
                   {"r4"},
                   {"p1", "s1", "practice", "completed", "r3"}},
                  {examJson("s1", "locked"), examJson("s1", "available", false)});
    const QList<RoadmapSection> sections =
        roadmapSections(roadmapSectionGroups(roadmap.nodes()), roadmap);
    QCOMPARE(sections.size(), 1);
    const RoadmapSectionBody body = roadmapSectionBody(sections.first(), course);

    QStringList rails;
    // mid(6) cuts off "Title " and leaves the key. r4 is marked as after a completed row because
    // p1 stands directly above it, so completed practice counts for the rail as well; r3, itself
    // current, gives p1 no mark.
    for (const RoadmapNodeRow& row : body.rows)
        rails.append(row.title.mid(6) + (row.first ? " first" : "") + (row.last ? " last" : "") +
                     (row.previousCompleted ? " after-completed" : ""));
    // A placed row above does not mark the rail as completed; exam gates do not end the rails.
    QCOMPARE(rails, (QStringList{"r1 first", "r2 after-completed", "r3", "p1",
                                 "r4 last after-completed"}));
    QCOMPARE(body.gates.size(), 2);
    // The gates keep the order of the exams in the roadmap, required or not.
    QCOMPARE(body.gates[0].state, RoadmapGateState::locked);
    QCOMPARE(body.gates[1].state, RoadmapGateState::available);

    // A node without a required order shows an empty number, in its label and its subtitle.
    const RoadmapNode unordered = RoadmapNode::fromJson(nodeJson({"x"}));
    // Passes the opposite flags to those in nodeRow, so that a mix-up of first and last cannot go
    // unseen.
    const RoadmapNodeRow row = roadmapNodeRow(unordered, course, false, true, false);
    QCOMPARE(row.number, std::optional<QString>(""));
    QCOMPARE(describe(row.subtitle), "lessonNumber number=");
    QVERIFY(!row.first && row.last && !row.previousCompleted);
}

// The button label is present even when the gate does not open. It depends on the attempts, 0 for
// start and more for retake, except while a review is pending; the route depends on the state.
void TestCourseRoadmapRules::examGate_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("required");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<RoadmapGateState>("gateState");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("opens");

    using G = RoadmapGateState;
    // clang-format off
    QTest::newRow("first try") << "available" << true << 0
        << G::available << "examPassRule score=75" << "pathExamStart" << true;
    // The same state as the first try: the rule text changes because the exam is optional, the
    // label because there are two attempts.
    QTest::newRow("optional retake") << "available" << false << 2
        << G::available << "examOptionalRule score=75" << "pathExamRetake" << true;
    // The gate counts as available and opens, but message and label are about the pending result.
    QTest::newRow("waiting for review") << "pending_review" << true << 1
        << G::available << "examPendingTitle" << "examPendingView" << true;
    // The label says retake after one attempt, yet a passed exam has no route.
    QTest::newRow("passed") << "passed" << true << 1
        << G::passed << "sectionUnlocked" << "pathExamRetake" << false;
    QTest::newRow("placed") << "placed" << true << 0
        << G::skipped << "skippedByPlacementResult" << "pathExamStart" << false;
    QTest::newRow("locked") << "locked" << true << 0
        << G::locked << "completeSectionToUnlock" << "pathExamStart" << false;
    // The capital letter makes the state unknown, and it is then treated as locked.
    QTest::newRow("a state no rule names") << "Available" << false << 0
        << G::locked << "completeSectionToUnlock" << "pathExamStart" << false;
    // clang-format on
}

void TestCourseRoadmapRules::examGate() {
    QFETCH(QString, state);
    QFETCH(bool, required);
    QFETCH(int, attempts);
    QFETCH(RoadmapGateState, gateState);
    QFETCH(QString, message);
    QFETCH(QString, action);
    QFETCH(bool, opens);

    // The blank and the slash in the section key test the encoding in the route, while the title
    // shows the key as it is.
    const RoadmapExam exam =
        RoadmapExam::fromJson(examJson(QStringLiteral("s 1/b"), state, required, attempts));
    const RoadmapExamGate gate = roadmapExamGate(exam, course);
    QCOMPARE(gate.state, gateState);
    QCOMPARE(gate.title, "Exam s 1/b");
    QCOMPARE(describe(gate.message), message);
    QCOMPARE(describe(gate.actionLabel), action);
    // The label is set only for optional exams; an empty text here means that there is none.
    QCOMPARE(gate.optionalLabel ? describe(*gate.optionalLabel) : QString(),
             required ? "" : "optionalChip");
    QCOMPARE(gate.route, opens ? std::optional(coursePath + "/exams/s%201%2Fb") : std::nullopt);
    // Compared as lists, so one check covers three values; 75 and 60 are the fixed scores from
    // examJson.
    QCOMPARE((QList<int>{gate.passingScore, gate.bestScore, gate.attempts}),
             (QList<int>{75, 60, attempts}));
    QCOMPARE((QStringList{gate.passingLabel.key, gate.bestLabel.key, gate.attemptsLabel.key}),
             (QStringList{"pathPassingScore", "pathBestScore", "pathAttempts"}));
}

void TestCourseRoadmapRules::placementEntry_data() {
    QTest::addColumn<QString>("placementState");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("route");

    // A missing state and "disabled" both hide the entry, and the remaining cells of these rows
    // are not read by any check.
    QTest::newRow("absent") << "" << false << ""
                            << "";
    QTest::newRow("disabled") << "disabled" << false << ""
                              << "";
    QTest::newRow("available") << "available" << true << "placementAvailable"
                               << coursePath + "/placement";
    QTest::newRow("pending confirmation")
        << "pending_confirmation" << true << "placementPending" << coursePath + "/placement";
    // After confirmation the entry leads to the retake page instead of the placement page.
    QTest::newRow("confirmed") << "confirmed" << true << "placementConfirmed"
                               << coursePath + "/retake";
    // Shown but without a route: the entry is visible and cannot be opened yet.
    QTest::newRow("locked") << "locked" << true << "placementAfterFree"
                            << "";
}

void TestCourseRoadmapRules::placementEntry() {
    QFETCH(QString, placementState);
    QFETCH(bool, shown);
    QFETCH(QString, subtitle);
    QFETCH(QString, route);

    const LearnerRoadmap roadmap = roadmapOf({}, {}, placementState);
    // The namespace is needed: inside this slot the plain name would find the slot itself, which
    // takes no arguments.
    const std::optional<PlacementEntry> entry =
        mivo::placementEntry(roadmap.placementState(), course);
    QCOMPARE(entry.has_value(), shown);
    // Hidden entries end here, since the checks below read through the optional.
    if (!entry)
        return;
    QCOMPARE(entry->title.key, "placementTest");
    QCOMPARE(describe(entry->subtitle), subtitle);
    QCOMPARE(entry->route.value_or(QString()), route);
    QCOMPARE(entry->route.has_value(), !route.isEmpty());
}

// Unlike QTEST_GUILESS_MAIN, this creates the application object that fits the linked Qt modules,
// a GUI one if Qt Gui or Widgets is among them.
QTEST_MAIN(TestCourseRoadmapRules)
#include "tst_course_roadmap_rules.moc"
