/*
 * Checks how a roadmap becomes path sections, and how a list of sections is shown as rows with a
 * mark, a progress bar and an exam line. The helpers build nodes, exams and sections in memory, so
 * a table row can state its whole input in one expression. The first tests work on plain values:
 * grouping nodes, choosing the active section, deciding when one is finished. The later ones build
 * real widgets and look at painted pixels, text, child widgets and clicks. Lessons and exam count
 * separately throughout: a section can be complete in its lessons and still not be finished.
 */
#include "kit_rendering.h"
#include "language_tables.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_section_list.h"
#include "ui/kit/mivo_section_row.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;

// Mark is the type of a test data column, and QTest stores and fetches column values through the
// meta type system. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(MivoSectionRow::Mark)

namespace {

using Sections = QList<PathSection>;

// A node of a roadmap: section key, section title, lesson title, state, required order (0:
// none).
QJsonObject node(const char* section, const char* sectionTitle, const char* title,
                 const char* state, int order) {
    QJsonObject json{{"section_key", section},
                     {"section_title", sectionTitle},
                     {"title", title},
                     {"state", state}};
    // Order 0 leaves the key out instead of writing a zero, so the parser meets a node that has no
    // order at all.
    if (order > 0)
        json.insert("required_order", order);
    return json;
}

// An exam of the section; "none" for no exam.
std::optional<RoadmapExam> exam(const QString& state, bool required = true, int best = 0,
                                int attempts = 1) {
    if (state == u"none")
        return std::nullopt;
    // Going through fromJson gives the tests an exam as the parser builds it. The defaults
    // describe a required exam taken once with a best score of 0; a case for an exam never taken
    // has to pass 0 attempts itself.
    return RoadmapExam::fromJson(
        {{"state", state}, {"required", required}, {"best_score", best}, {"attempts", attempts}});
}

// Each string in states stands for one lesson, in path order. The title is fixed, because the
// tests that use this helper compare states, exams and marks, not names.
PathSection section(QStringList states, std::optional<RoadmapExam> exam = std::nullopt,
                    QString currentTitle = {}) {
    return PathSection(QStringLiteral("Section"), std::move(currentTitle), std::move(states),
                       std::move(exam));
}

// Flattens the sections to one string, so a single comparison covers order, titles, states and
// exam, and a failure prints both sides in full. A section A with a completed and a current lesson
// Two and no exam gives "A|Two|completed,current|-".
QString describe(const Sections& sections) {
    QStringList parts;
    for (const PathSection& s : sections)
        parts.append(s.title() + u'|' + s.currentTitle() + u'|' + s.states().join(u',') + u'|' +
                     (s.exam() ? s.exam()->state() : QStringLiteral("-")));
    return parts.join(QStringLiteral(" / "));
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per table row.
class TestSectionList : public QObject {
    Q_OBJECT

private slots:
    void sectionsOfRoadmap_data();
    void sectionsOfRoadmap();
    void noRoadmapHasNoSections();
    void activeRow_data();
    void activeRow();
    void finishedMark_data();
    void finishedMark();
    void rowMarkAndBar_data();
    void rowMarkAndBar();
    void examLine_data();
    void examLine();
    void listRowsOpenTheCourse();
};

void TestSectionList::sectionsOfRoadmap_data() {
    QTest::addColumn<QJsonArray>("nodes");
    QTest::addColumn<QJsonArray>("exams");
    QTest::addColumn<QString>("sections"); // title|current|states|exam state, joined by " / "

    QTest::newRow("roadmap order, first current title")
        << QJsonArray{node("a", "A", "One", "completed", 1), node("a", "A", "Two", "current", 2),
                      node("a", "A", "Three", "current", 3), node("b", "B", "Four", "locked", 4)}
        << QJsonArray{} << "A|Two|completed,current,current|- / B||locked|-";
    // B's first node has order 2 and A's has order 1, yet B comes first: the position in the array
    // decides, not the number.
    QTest::newRow("interleaved sections keep their first-seen order")
        << QJsonArray{node("b", "B", "One", "completed", 2), node("a", "A", "Two", "placed", 1),
                      node("b", "B", "Three", "current", 3), node("a", "A", "Four", "locked", 4)}
        << QJsonArray{} << "B|Three|completed,current|- / A||placed,locked|-";
    // Both nodes without an order are current, so counting them would show: "Side" would open a
    // section X, and "Practice" would add a state to A and become its current title.
    QTest::newRow("a node without an order adds nothing")
        << QJsonArray{node("a", "A", "One", "completed", 1), node("x", "X", "Side", "current", 0),
                      node("a", "A", "Practice", "current", 0)}
        << QJsonArray{} << "A||completed|-";
    QTest::newRow("the first node names the section")
        << QJsonArray{node("a", "First", "One", "locked", 1),
                      node("a", "Second", "Two", "locked", 2)}
        << QJsonArray{} << "First||locked,locked|-";
    // Two exams carry the key b and the earlier one is kept. The exam for z matches no node, and
    // an exam alone does not create a section.
    QTest::newRow("the first exam of the section")
        << QJsonArray{node("a", "A", "One", "completed", 1), node("b", "B", "Two", "locked", 2)}
        << QJsonArray{QJsonObject{{"section_key", "b"}, {"state", "available"}},
                      QJsonObject{{"section_key", "b"}, {"state", "passed"}},
                      QJsonObject{{"section_key", "z"}, {"state", "passed"}}}
        << "A||completed|- / B||locked|available";
}

void TestSectionList::sectionsOfRoadmap() {
    QFETCH(QJsonArray, nodes);
    QFETCH(QJsonArray, exams);
    QFETCH(QString, sections);
    const LearnerRoadmap roadmap = LearnerRoadmap::fromJson({{"nodes", nodes}, {"exams", exams}});
    QCOMPARE(describe(PathSection::of(roadmap)), sections);
}

void TestSectionList::noRoadmapHasNoSections() {
    QVERIFY(PathSection::of(std::nullopt).isEmpty());
    QVERIFY(PathSection::of(LearnerRoadmap::fromJson({})).isEmpty());
}

void TestSectionList::activeRow_data() {
    QTest::addColumn<Sections>("sections");
    QTest::addColumn<int>("active"); // -1: none
    // Required and not passed, so it keeps its section from being finished; the row that uses it
    // shows that the active index looks at lessons alone.
    const std::optional<RoadmapExam> blocking = exam("available");
    QTest::newRow("the first with a current lesson")
        << Sections{section({"completed", "locked"}), section({"current"}), section({"current"})}
        << 1;
    // Two passes are needed here: a single search for the first incomplete section would stop at
    // index 0, whose lesson is locked.
    QTest::newRow("current wins over an earlier incomplete section")
        << Sections{section({"locked"}), section({"completed", "current"})} << 1;
    // A placed lesson counts as done like a completed one, so index 0 is passed over and the
    // locked lesson makes index 1 the answer.
    QTest::newRow("else the first not complete")
        << Sections{section({"completed", "placed"}), section({"completed", "locked"}),
                    section({"locked"})}
        << 1;
    QTest::newRow("an unpassed exam does not keep a section incomplete")
        << Sections{section({"completed"}, blocking), section({"locked"})} << 1;
    QTest::newRow("an empty section is never complete")
        << Sections{section({"completed"}), section({}), section({"locked"})} << 1;
    QTest::newRow("all complete: none")
        << Sections{section({"completed"}), section({"placed", "completed"})} << -1;
    QTest::newRow("no sections") << Sections{} << -1;
}

void TestSectionList::activeRow() {
    QFETCH(Sections, sections);
    QFETCH(int, active);
    const std::optional<qsizetype> found = MivoSectionList::activeIndex(sections);
    // No index can be -1, so "none" stays distinct from the first section at index 0.
    QCOMPARE(found.value_or(-1), active);
}

void TestSectionList::finishedMark_data() {
    QTest::addColumn<PathSection>("section");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("done");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<MivoSectionRow::Mark>("mark");
    using Mark = MivoSectionRow::Mark;
    QTest::newRow("all done, no exam")
        << section({"completed", "placed"}) << false << 2 << true << Mark::finished;
    QTest::newRow("all done, exam passed")
        << section({"completed"}, exam("passed")) << false << 1 << true << Mark::finished;
    QTest::newRow("all done, exam placed")
        << section({"completed"}, exam("placed")) << false << 1 << true << Mark::finished;
    QTest::newRow("complete is not finished: required exam open")
        << section({"completed"}, exam("available")) << false << 1 << false << Mark::waiting;
    QTest::newRow("required exam open, active")
        << section({"completed"}, exam("available")) << true << 1 << false << Mark::active;
    QTest::newRow("optional exam not passed")
        << section({"completed"}, exam("locked", false)) << false << 1 << true << Mark::finished;
    QTest::newRow("finished wins over active")
        << section({"completed"}) << true << 1 << true << Mark::finished;
    QTest::newRow("current") << section({"completed", "current"}) << true << 1 << false
                             << Mark::active;
    // Locked needs all lessons locked; one lesson in another state, as in the next row, turns the
    // mark to waiting.
    QTest::newRow("every lesson locked")
        << section({"locked", "locked"}) << false << 0 << false << Mark::locked;
    QTest::newRow("other states show the number")
        << section({"locked", "subscription_required"}) << false << 0 << false << Mark::waiting;
    // With no lessons, "all done" and "all locked" would both hold trivially. The expected values
    // rule out both readings.
    QTest::newRow("empty") << section({}) << false << 0 << false << Mark::waiting;
}

void TestSectionList::finishedMark() {
    QFETCH(PathSection, section);
    QFETCH(bool, active);
    QFETCH(int, done);
    QFETCH(bool, finished);
    QFETCH(MivoSectionRow::Mark, mark);
    QCOMPARE(section.done(), done);
    QCOMPARE(section.isFinished(), finished);
    QCOMPARE(MivoSectionRow::markOf(section, active), mark);
}

void TestSectionList::rowMarkAndBar_data() {
    QTest::addColumn<PathSection>("section");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QColor>("markFill");
    QTest::addColumn<QColor>("barFill"); // the page colour: no bar
    // Doubles as the marker for "nothing painted here": the test reads it in the barFill column as
    // the demand that the row has no bar widget.
    const QColor none = MivoColors::ink;
    QTest::newRow("finished") << section({"completed", "placed"}) << false
                              << QColor(MivoColors::blue) << QColor(MivoColors::blueLight);
    QTest::newRow("complete, exam to pass")
        << section({"completed", "completed"}, exam("available")) << false << none
        << QColor(MivoColors::gold);
    QTest::newRow("active") << section({"completed", "current"}, std::nullopt, "Betala") << true
                            << QColor(MivoColors::gold) << QColor(MivoColors::gold);
    QTest::newRow("no lessons: no bar") << section({}) << false << none << none;
}

void TestSectionList::rowMarkAndBar() {
    QFETCH(PathSection, section);
    QFETCH(bool, active);
    QFETCH(QColor, markFill);
    QFETCH(QColor, barFill);
    constexpr int width = 360;
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        MivoSectionRow row(1, section, active, true);
        // The height depends on the width, so it is asked for first and the image is made to fit
        // the row exactly.
        const int height = row.heightForWidth(width);
        const QImage image = paintedIn(row, direction, QSize(width, height));
        // Mirrors x for right to left, so one offset from the start edge serves both directions:
        // 17 stays 17 or becomes 360 - 1 - 17 = 342.
        const auto at = [&](int x) { return direction == Qt::LeftToRight ? x : width - 1 - x; };
        // The mark is 34 wide at the start edge, 12 below the top; its centre holds a glyph or a
        // number, so look below it.
        QCOMPARE(image.pixelColor(at(17), 12 + 17 + 11), markFill);
        // The bar fills from the start side of the text column.
        auto* bar = row.findChild<MivoProgressBar*>();
        // The bar must be absent as a child, not just hidden or empty.
        QCOMPARE(bar != nullptr, barFill != QColor(MivoColors::ink));
        if (bar) {
            const QRect box = bar->geometry();
            QCOMPARE(box.height(), 5);
            // The text column starts 48 in from the start edge, past the 34 of the mark. Right to
            // left, those 48 lie at the right, so the bar begins at 0.
            QCOMPARE(box.left(), direction == Qt::LeftToRight ? 48 : 0);
            // QRect::right() is the last column inside the box, so both samples lie 3 in from the
            // bar's start end. The box is in the coordinates of the bar's parent but is used on
            // the row's image, which fits as long as the bar sits directly in the row.
            const int start = direction == Qt::LeftToRight ? box.left() + 3 : box.right() - 3;
            QCOMPARE(image.pixelColor(start, box.center().y()), barFill);
        }
    }
}

void TestSectionList::examLine_data() {
    QTest::addColumn<PathSection>("section");
    QTest::addColumn<QString>("key"); // empty: no line
    QTest::addColumn<int>("score");
    QTest::newRow("passed: the best score")
        << section({"completed"}, exam("passed", true, 85)) << "sectionListExamPassed" << 85;
    // Zero attempts mark an exam that was never sat; its best score of 0 must not appear as a
    // result.
    QTest::newRow("passed by placement, never taken: no score")
        << section({"placed"}, exam("placed", true, 0, 0)) << "sectionListExamPlaced" << 0;
    QTest::newRow("open") << section({"completed"}, exam("available")) << "progressExamOpen" << 0;
    QTest::newRow("locked") << section({"current"}, exam("locked")) << "" << 0;
    QTest::newRow("no exam") << section({"completed"}) << "" << 0;
}

void TestSectionList::examLine() {
    QFETCH(PathSection, section);
    QFETCH(QString, key);
    QFETCH(int, score);
    // Each language gets a fresh row, and the expected text comes from the same string table, so
    // the test fixes the choice of key and score and not the wording.
    for (const AppStrings* strings : {&test::persian(), &test::english()}) {
        MivoSectionRow row(1, section, false, true);
        row.setLocale(strings->locale());
        const QString expected =
            key.isEmpty() ? QString() : strings->text(key, {{QStringLiteral("score"), score}});
        QCOMPARE(row.examLine(), expected);
        // U+066A is the Arabic percent sign, which a Persian text could use in place of the ASCII
        // one.
        if (key == u"sectionListExamPlaced")
            QVERIFY(!expected.contains(u'%') && !expected.contains(QChar(0x066A)));
    }
}

void TestSectionList::listRowsOpenTheCourse() {
    const Sections sections{section({"completed"}), section({"current"}), section({"locked"})};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new MivoSectionList(sections, true);
    layout->addWidget(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<MivoSectionRow*> rows = list->findChildren<MivoSectionRow*>();
    QCOMPARE(rows.size(), 3);
    // Dividers stand between rows, not around them: three rows give two.
    QCOMPARE(list->findChildren<MivoDivider*>().size(), 2);
    QSignalSpy opened(list, &MivoSectionList::opened);
    // The third section is locked, and its row still opens the course.
    QTest::mouseClick(rows[2], Qt::LeftButton);
    QCOMPARE(opened.count(), 1);

    list->setSections(sections, false);
    // Objects given to deleteLater remain children until their delete event is handled, and this
    // function does not return to the event loop. Delivering those events here keeps replaced rows
    // out of the next count; the pointers in rows must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<MivoSectionRow*> inert = list->findChildren<MivoSectionRow*>();
    QCOMPARE(inert.size(), 3);
    // With false passed to setSections, activating a row reports failure, and the spy's count
    // stays at the 1 from the earlier click.
    QVERIFY(!inert[0]->activate());
    QCOMPARE(opened.count(), 1);
}

// Supplies main() with a GUI application, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSectionList)
#include "tst_section_list.moc"
