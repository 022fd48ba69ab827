/*
 * Checks how JSON for lessons, exercise checks and grading results is turned into records. The
 * rows in reads_data() name the JSON, the render function and the expected text, and reads()
 * evaluates one row per run. No clock or time zone is set up, since none of the rendered fields is
 * a time.
 */
#include "record_fixtures.h"
#include "services/records/exercise_check.h"
#include "services/records/learner_lesson.h"
#include "services/records/node_grade_result.h"

#include <QJsonArray>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// QJsonDocument holds an array or an object but not a bare value, so the solution is wrapped in an
// array first. The text "hej" therefore shows as ["hej"], and a solution that is a list gets one
// more pair of brackets.
QString check(const QJsonObject& json) {
    const ExerciseCheck c = ExerciseCheck::fromJson(json);
    QString solution = QStringLiteral("none");
    if (c.solution()) {
        solution = QString::fromUtf8(
            QJsonDocument(QJsonArray{*c.solution()}).toJson(QJsonDocument::Compact));
    }
    return QStringList{c.correct() ? "right" : "wrong", c.feedback(), solution}.join('|');
}

QString lesson(const QJsonObject& json) {
    const LearnerLesson l = LearnerLesson::fromJson(json);
    return QStringList{l.enrollmentId(), l.node().title(),
                       QString::number(l.node().activities().size()), l.accessMode()}
        .join('|');
}

// The correct flag goes through arg() as a number, so a right answer worth 10 points shows as
// "1:10".
QString grade(const QJsonObject& json) {
    const NodeGradeResult g = NodeGradeResult::fromJson(json);
    QStringList results;
    for (const ExerciseGrade& result : g.results())
        results.append(QStringLiteral("%1:%2").arg(result.correct()).arg(result.earnedPoints()));
    return QStringList{QString::number(g.score()), g.completed() ? "completed" : "open",
                       results.join(',')}
        .join('|');
}

} // namespace

class TestLessonRecords : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void TestLessonRecords::reads_data() {
    addReadColumns();

    // Without a node the lesson still has one, titled "Lesson" and with no activities, and the
    // access mode falls back to "interactive".
    QTest::newRow("lesson without node")
        << QByteArray(R"({"enrollment_id":"e1"})") << Render(lesson) << "e1|Lesson|0|interactive";
    QTest::newRow("lesson") << QByteArray(R"({"enrollment_id":"e1","access_mode":"view_only",
        "node":{"title":"Hej","activities":[{"sequence":1},{"sequence":2}]}})")
                            << Render(lesson) << "e1|Hej|2|view_only";
    QTest::newRow("lesson access mode keeps its case")
        << QByteArray(R"({"access_mode":"VIEW_ONLY"})") << Render(lesson) << "|Lesson|0|VIEW_ONLY";
    QTest::newRow("lesson node as text")
        << QByteArray(R"({"node":"Hej"})") << Render(lesson) << typeFailure;
    QTest::newRow("lesson node as list")
        << QByteArray(R"({"node":[]})") << Render(lesson) << typeFailure;
    // A type failure inside the nested node fails the whole lesson, with no fallback to the
    // default title.
    QTest::newRow("lesson node title of wrong type")
        << QByteArray(R"({"node":{"title":5}})") << Render(lesson) << typeFailure;

    QTest::newRow("check right without feedback")
        << QByteArray(R"({"correct":true})") << Render(check) << "right||none";
    QTest::newRow("check with text solution")
        << QByteArray(R"({"correct":false,"feedback":"Nästan","solution":"hej","tries":2})")
        << Render(check) << R"(wrong|Nästan|["hej"])";
    QTest::newRow("check keeps a nested solution")
        << QByteArray(R"({"solution":[["a","b"],{"gap":1}]})") << Render(check)
        << R"(wrong||[[["a","b"],{"gap":1}]])";
    // An explicit null counts the same as a missing solution.
    QTest::newRow("check null solution is none")
        << QByteArray(R"({"solution":null})") << Render(check) << "wrong||none";
    QTest::newRow("check feedback as number")
        << QByteArray(R"({"feedback":3})") << Render(check) << typeFailure;
    // The tries field is not rendered, yet its type is still checked.
    QTest::newRow("check tries as text")
        << QByteArray(R"({"tries":"2"})") << Render(check) << typeFailure;

    QTest::newRow("grade defaults") << QByteArray("{}") << Render(grade) << "0|open|";
    // The fractions are cut off, not rounded: 87.5 becomes 87 and 2.5 becomes 2. The null between
    // the results is skipped, and the last result has no correct flag and so counts as wrong.
    QTest::newRow("grade skips non-object results")
        << QByteArray(R"({"score":87.5,"completed":true,"attempt_id":"a1","passed":true,
            "results":[{"correct":true,"earned_points":10,"block_key":"b1","max_points":10,
            "feedback":"","retried":false,"revealed":false},null,{"earned_points":2.5}]})")
        << Render(grade) << "87|completed|1:10,0:2";
    QTest::newRow("grade score as text")
        << QByteArray(R"({"score":"87"})") << Render(grade) << typeFailure;
    QTest::newRow("grade results as object")
        << QByteArray(R"({"results":{}})") << Render(grade) << typeFailure;
    // A 1 is not accepted in place of true. One bad result fails the entire grade, unlike the null
    // entry above, which is skipped.
    QTest::newRow("grade result field of wrong type")
        << QByteArray(R"({"results":[{"correct":1}]})") << Render(grade) << typeFailure;
    // Like attempt_id below, revealed is not part of the rendered text, so a wrong type can show
    // up here only as a failure.
    QTest::newRow("grade result type-only key of wrong type")
        << QByteArray(R"({"results":[{"revealed":"no"}]})") << Render(grade) << typeFailure;
    QTest::newRow("grade attempt id as number")
        << QByteArray(R"({"attempt_id":1})") << Render(grade) << typeFailure;
}

void TestLessonRecords::reads() {
    QTEST(currentReadOutcome(), "expected");
}

QTEST_GUILESS_MAIN(TestLessonRecords)
#include "tst_lesson_records.moc"
