/*
 * Checks the built-in sample lesson that demoLesson() returns: its structure and wording, how its
 * exercises grade, and its Persian spelling. Helpers in the unnamed namespace flatten the lesson
 * into strings or pick out its exercise blocks, and the test slots compare the results with
 * expected values written out here. The slots share no state of their own; each reads the lesson
 * afresh through demoLesson(). A failed QCOMPARE or QVERIFY2 returns from its slot at once, so
 * later lines in a slot may rely on the checks before them.
 */
#include "data/demo_lesson.h"
#include "models/exercise_payload.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace mivo;

namespace {

// "sequence instruction [key:type ...]" per activity.
QStringList outline(const Lesson& lesson) {
    // The sequence is filled in first, leaving "1 %2 [%3]". The two-argument arg() then replaces
    // %2 and %3 in a single pass, so a percent marker inside an instruction is not mistaken for a
    // placeholder.
    QStringList activities;
    for (const LessonActivity& activity : lesson.activities()) {
        QStringList blocks;
        for (const LessonContentBlock& block : activity.blocks())
            blocks.append(block.key() + ':' + block.type());
        activities.append(QStringLiteral("%1 %2 [%3]")
                              .arg(activity.sequence())
                              .arg(activity.instruction(), blocks.join(' ')));
    }
    return activities;
}

// Collects the exercise blocks of all activities in lesson order. Callers dereference
// block.exercise() without a check, so they depend on it holding a value for each block of type
// "exercise".
QList<LessonContentBlock> exerciseBlocks() {
    QList<LessonContentBlock> blocks;
    for (const LessonActivity& activity : demoLesson().activities()) {
        for (const LessonContentBlock& block : activity.blocks()) {
            if (block.type() == QLatin1String("exercise"))
                blocks.append(block);
        }
    }
    return blocks;
}

// Finds an exercise by its block key and returns a copy. An unknown key ends the whole test
// program through qFatal, which does not return, so no return statement follows it.
ExercisePayload exercise(const QString& key) {
    for (const LessonContentBlock& block : exerciseBlocks()) {
        if (block.key() == key)
            return *block.exercise();
    }
    qFatal("no exercise %s in the sample lesson", qPrintable(key));
}

// Reads a JSON array as strings. A value that is not an array gives an empty list, and an item
// that is not a string becomes an empty string.
QStringList texts(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list.append(item.toString());
    return list;
}

// Every text the lesson shows, for checks of its writing.
QStringList allTexts(const QJsonValue& value) {
    if (value.isString())
        return {value.toString()};
    QStringList found;
    // Arrays and objects are walked recursively. Object keys are not collected, and numbers,
    // booleans and null add nothing.
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            found += allTexts(item);
    } else if (value.isObject()) {
        for (const QJsonValue& item : value.toObject())
            found += allTexts(item);
    }
    return found;
}

} // namespace

class TestDemoLesson : public QObject {
    Q_OBJECT

private slots:
    void isOneLessonForTheRun();
    void readsIntoItsActivitiesAndBlocks();
    void everyBlockHasContent();
    void everyExerciseGradesItsOwnSolutionRight();
    void showsEveryExerciseType();
    void gradesTheFirstChoice_data();
    void gradesTheFirstChoice();
    void tilesAndColumnsHoldTheirSolutions();
    void persianTextsUsePersianLetters();
};

void TestDemoLesson::isOneLessonForTheRun() {
    // Compares addresses, not contents: both calls must return the same object, so building a new
    // lesson on each call would fail here.
    QCOMPARE(&demoLesson(), &demoLesson());
}

void TestDemoLesson::readsIntoItsActivitiesAndBlocks() {
    const Lesson& lesson = demoLesson();
    // Written for a Persian-speaking learner, its title too.
    QCOMPARE(lesson.title(), QStringLiteral("سلام و احوال\u200cپرسی"));
    QCOMPARE(lesson.summary(), QStringLiteral("چند سلام و احوال\u200cپرسی کاربردی سوئدی را یاد "
                                              "بگیرید و در جمله امتحان کنید."));
    const QStringList expected{
        QStringLiteral("1 اول واژه\u200cها را بخوانید، بعد تمرین می\u200cکنیم. "
                       "[greetings-words:vocabulary greetings-tip:note "
                       "greetings-example:example]"),
        QStringLiteral("2 پاسخ را بررسی کنید؛ اگر اشتباه شد، دوباره امتحان کنید. "
                       "[greeting-choice:exercise greeting-multi:exercise "
                       "greeting-true-false:exercise greeting-bank:exercise "
                       "greeting-order:exercise greeting-pairs:exercise "
                       "greeting-spelling:exercise]"),
    };
    QCOMPARE(outline(lesson), expected);

    // The fixed indexes are in range because the outline comparison above has already passed.
    const LessonContentBlock& words = lesson.activities().at(0).blocks().at(0);
    const QJsonArray items = words.payload().value("items").toArray();
    QCOMPARE(items.size(), 4);
    QStringList terms;
    for (const QJsonValue& item : items)
        terms.append(item.toObject().value("term").toString());
    QCOMPARE(terms, (QStringList{"hej", "tack", "god morgon", "jag heter …"}));
    QCOMPARE(lesson.activities().at(0).blocks().at(1).payload().value("variant").toString(),
             QStringLiteral("tip"));
}

void TestDemoLesson::everyBlockHasContent() {
    for (const LessonActivity& activity : demoLesson().activities()) {
        for (const LessonContentBlock& block : activity.blocks())
            QVERIFY2(block.hasContent(), qPrintable(block.key()));
    }
}

void TestDemoLesson::everyExerciseGradesItsOwnSolutionRight() {
    for (const LessonContentBlock& block : exerciseBlocks()) {
        const ExercisePayload payload = *block.exercise();
        const std::optional<QJsonValue> solution = payload.localSolution();
        // The solution is dereferenced below, so it must be known to exist first. The block key is
        // the failure message, since the loop alone would not tell which exercise failed.
        QVERIFY2(solution.has_value(), qPrintable(block.key()));
        QVERIFY2(payload.isAnswered(*solution), qPrintable(block.key()));
        QCOMPARE(payload.gradeLocally(*solution), std::optional<bool>(true));
        QVERIFY2(!payload.prompt().isEmpty(), qPrintable(block.key()));
        // A wrong answer of the right shape is graded wrong, not waved through.
        QCOMPARE(payload.gradeLocally(QJsonValue(QJsonValue::Null)), std::optional<bool>(false));
    }
}

void TestDemoLesson::showsEveryExerciseType() {
    QSet<ExerciseType> shown;
    for (const LessonContentBlock& block : exerciseBlocks())
        shown.insert(block.exercise()->type());
    const QSet<ExerciseType> listed{
        ExerciseType::singleChoice, ExerciseType::multipleChoice, ExerciseType::trueFalse,
        ExerciseType::wordBank,     ExerciseType::wordOrder,      ExerciseType::matchPairs,
        ExerciseType::shortAnswer,
    };
    QCOMPARE(shown, listed);
    // With the sets equal, an equal count means each type appears exactly once: seven blocks for
    // seven types. A second word bank would pass the set comparison and fail here.
    QCOMPARE(exerciseBlocks().size(), listed.size());
}

// Qt Test pairs this with gradesTheFirstChoice by the _data suffix and runs that slot once per
// row. The keys are answer keys, and only "tack" is right.
void TestDemoLesson::gradesTheFirstChoice_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("right");
    QTest::newRow("tack") << "tack" << true;
    QTest::newRow("hej") << "hej" << false;
    QTest::newRow("god-morgon") << "god-morgon" << false;
    QTest::newRow("varsagod") << "varsagod" << false;
}

void TestDemoLesson::gradesTheFirstChoice() {
    QFETCH(QString, key);
    QFETCH(bool, right);
    const ExercisePayload choice = exercise("greeting-choice");
    QCOMPARE(choice.type(), ExerciseType::singleChoice);
    // Comparing optionals keeps "graded wrong" apart from "not graded": an empty optional equals
    // neither true nor false.
    QCOMPARE(choice.gradeLocally(key), std::optional<bool>(right));
}

// What the learner needs is on the screen: the tiles hold every word of the answer, and the
// right column every meaning.
void TestDemoLesson::tilesAndColumnsHoldTheirSolutions() {
    for (const QString& key : {QStringLiteral("greeting-bank"), QStringLiteral("greeting-order")}) {
        const ExercisePayload payload = exercise(key);
        // A modifiable copy, because each solution word takes its tile away below. A word used
        // twice in the answer therefore needs two tiles.
        QStringList tiles = payload.tiles();
        for (const QString& word : texts(*payload.localSolution())) {
            QVERIFY2(tiles.removeOne(word), qPrintable(key + ": " + word));
        }
        // What remains after the solution is removed are the distractors, and at least one is
        // required.
        QVERIFY2(!tiles.isEmpty(), qPrintable(key + " has no distractor"));
    }
    QCOMPARE(exercise("greeting-bank").blankCount(), 2);

    const ExercisePayload pairs = exercise("greeting-pairs");
    QStringList keys;
    for (const MatchItem& item : pairs.left())
        keys.append(item.key());
    QCOMPARE(keys, (QStringList{"p-hej", "p-tack", "p-morgon"}));
    // The solution maps each left key to the text of its match, so its values are looked up
    // directly in the right column.
    const QJsonObject solution = pairs.localSolution()->toObject();
    for (const QString& key : keys)
        QVERIFY(pairs.right().contains(solution.value(key).toString()));
    QCOMPARE(pairs.right().size(), 3);
}

void TestDemoLesson::persianTextsUsePersianLetters() {
    for (const LessonActivity& activity : demoLesson().activities()) {
        // The instruction belongs to the activity and not to a block payload, so it is added
        // separately.
        QStringList shown{activity.instruction()};
        for (const LessonContentBlock& block : activity.blocks())
            shown += allTexts(block.payload());
        for (const QString& text : shown) {
            QVERIFY2(!text.contains(QChar(0x064A)) && !text.contains(QChar(0x0643)),
                     qPrintable(text)); // Arabic yeh and kaf
            // "می" before a verb is joined with a zero-width non-joiner, never a space.
            static const QRegularExpression spacedPrefix(QStringLiteral("(^|\\s)(ن?می) "));
            QVERIFY2(!text.contains(spacedPrefix), qPrintable(text));
        }
    }
}

// Runs the slots under a QCoreApplication, without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file, and it must come after the class
// definition.
QTEST_GUILESS_MAIN(TestDemoLesson)
#include "tst_demo_lesson.moc"
