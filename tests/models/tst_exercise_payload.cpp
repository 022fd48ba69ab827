/*
 * Checks how an exercise payload is read from JSON, filled out with derived tiles and columns,
 * tested for being answered, graded without a server, and turned into a solution and its text.
 * Most tests are table driven: Qt Test runs the slot ending in _data first, then calls its partner
 * once for each row, which fetches the columns by name. Rows carry JSON as text, and small helpers
 * turn that text into payloads and answers or turn results into strings that compare easily. The
 * payload samples at the top are constants shared by several tables, so changing one moves the
 * expected results in more than one test. The last test reads whole lesson blocks, to tie the
 * block's key to the shuffling.
 */
#include "json_object.h"
#include "models/exercise_payload.h"
#include "models/lesson_content_block.h"
#include "services/record_type_error.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Any JSON value; the empty text stands for no value at all.
QJsonValue value(const QByteArray& json) {
    // Undefined is kept apart from JSON null: an empty text gives Undefined, while the text "null"
    // gives a null value. The tables use both.
    if (json.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // The bare value is wrapped in an object because the helper parses objects. The text 3 becomes
    // {"v":3}, and the member v is then taken out again.
    return jsonObject("{\"v\":" + json + "}").value(QLatin1String("v"));
}

// The seed matters just where something is shuffled. The default suits tests that don't look at a
// shuffled order; a test that compares one must pass its own seed, as the order depends on it.
ExercisePayload payload(const QByteArray& json, const QString& seed = QStringLiteral("seed")) {
    // An exception from fromJson passes straight through here, which the tests of strict members
    // rely on.
    return ExercisePayload::fromJson(jsonObject(json), seed);
}

// Makes three outcomes of an optional flag readable in a failure message: no grade possible,
// right, and wrong.
QString shown(const std::optional<bool>& grade) {
    // The optional itself has to be tested before its content is read. An engaged optional holding
    // false is "wrong", not "none".
    if (!grade)
        return QStringLiteral("none");
    return *grade ? QStringLiteral("right") : QStringLiteral("wrong");
}

// Flattens rows to "key:left" so that a whole column compares as one string list, order included.
// A row with both texts empty shows as ":".
QStringList shown(const QList<MatchItem>& rows) {
    QStringList texts;
    for (const MatchItem& row : rows)
        texts.append(row.key() + ':' + row.left());
    return texts;
}

// There is no question_type here, so this sample also leans on single choice being the default.
// Option b is the correct one.
const QByteArray singleChoice = R"({"options":[
    {"key":"a","text":"سیب"},{"key":"b","text":"نان","is_correct":true},
    {"key":"c","text":"آب"}]})";
// Two options are correct, a and c, so an answer has to name both to be graded right.
const QByteArray multipleChoice = R"({"question_type":"multiple_choice","options":[
    {"key":"a","text":"سیب","is_correct":true},{"key":"b","text":"نان"},
    {"key":"c","text":"آب","is_correct":true}]})";
// Without a correct option there is nothing to grade against, which must give no grade instead of
// a wrong one.
const QByteArray noCorrectOption = R"({"question_type":"multiple_choice",
    "options":[{"key":"a","text":"x"}]})";
const QByteArray shortAnswer = R"({"question_type":"short_answer",
    "accepted_answers":["God morgon","God dag"]})";
const QByteArray listening = R"({"question_type":"listen_type",
    "accepted_answers":["Hej då.","Don\u0027t","می‌خواهم"]})";
// The prompt has two runs of underscores, of two and three characters, and gap_answers has one
// list for each. The answered and grading tables both count on two blanks.
const QByteArray fillBlank = R"({"question_type":"fill_blank","prompt":"Jag __ Sara och ___ du.",
    "gap_answers":[["är","Är"],["Sara"]]})";
const QByteArray matchPairs = R"({"question_type":"match_pairs","pairs":[
    {"key":"a","left":"sol","right":"خورشید"},{"key":"b","left":"måne","right":"ماه"}]})";
// The accepted answer is a second valid order of the same words, compared with the tiles joined by
// spaces.
const QByteArray wordOrder = R"({"question_type":"word_order","sentence":"Jag heter Sara",
    "accepted_answers":["Sara heter jag"]})";

} // namespace

class TestExercisePayload : public QObject {
    Q_OBJECT

private slots:
    void readsTheType_data();
    void readsTheType();
    void readsEveryField();
    void degradesMembersOfTheWrongKindQuietly();
    void readsPointsAndFailsOnStrictMembers_data();
    void readsPointsAndFailsOnStrictMembers();
    void derivesTilesAndColumns_data();
    void derivesTilesAndColumns();
    void laterPairsWin();
    void countsBlanks_data();
    void countsBlanks();
    void decidesWhetherAnswered_data();
    void decidesWhetherAnswered();
    void gradesLocally_data();
    void gradesLocally();
    void givesTheLocalSolution_data();
    void givesTheLocalSolution();
    void describesSolutions_data();
    void describesSolutions();
    void blockGivesItsExercise();
};

// The names match exactly, case included. An absent, unknown or non-text type is expected to fall
// back to single choice without an exception.
void TestExercisePayload::readsTheType_data() {
    QTest::addColumn<QByteArray>("questionType"); // empty: absent
    QTest::addColumn<ExerciseType>("expected");

    QTest::newRow("absent") << QByteArray() << ExerciseType::singleChoice;
    QTest::newRow("single_choice") << QByteArray("\"single_choice\"") << ExerciseType::singleChoice;
    QTest::newRow("multiple_choice")
        << QByteArray("\"multiple_choice\"") << ExerciseType::multipleChoice;
    QTest::newRow("true_false") << QByteArray("\"true_false\"") << ExerciseType::trueFalse;
    QTest::newRow("short_answer") << QByteArray("\"short_answer\"") << ExerciseType::shortAnswer;
    QTest::newRow("fill_blank") << QByteArray("\"fill_blank\"") << ExerciseType::fillBlank;
    QTest::newRow("word_bank") << QByteArray("\"word_bank\"") << ExerciseType::wordBank;
    QTest::newRow("match_pairs") << QByteArray("\"match_pairs\"") << ExerciseType::matchPairs;
    QTest::newRow("word_order") << QByteArray("\"word_order\"") << ExerciseType::wordOrder;
    QTest::newRow("listen_type") << QByteArray("\"listen_type\"") << ExerciseType::listenType;
    QTest::newRow("other case") << QByteArray("\"TRUE_FALSE\"") << ExerciseType::singleChoice;
    QTest::newRow("unknown text") << QByteArray("\"essay\"") << ExerciseType::singleChoice;
    QTest::newRow("number") << QByteArray("5") << ExerciseType::singleChoice;
    QTest::newRow("list") << QByteArray(R"(["word_order"])") << ExerciseType::singleChoice;
}

void TestExercisePayload::readsTheType() {
    QFETCH(QByteArray, questionType);
    QFETCH(ExerciseType, expected);
    // An absent member and an empty text are different inputs, so the empty column builds {} and
    // leaves question_type out altogether.
    const QByteArray json =
        questionType.isEmpty() ? QByteArray("{}") : "{\"question_type\":" + questionType + "}";
    QCOMPARE(payload(json).type(), expected);
}

// Mixes good members with stray items of another kind, to show which strays are skipped, which are
// turned into text and which leave an empty place.
void TestExercisePayload::readsEveryField() {
    const ExercisePayload read = payload(R"({"question_type":"multiple_choice",
        "prompt":"Vad betyder __?","input_dir":"rtl",
        "options":[{"key":"a","text":"سیب","is_correct":true},"x",{"key":"b","text":"نان"}],
        "accepted_answers":["äpple",3],"gap_answers":[["a",2],"x",[]],"points":3,
        "feedback":"Bra!","hint":"Tänk","translation":"معنی","asset_id":"au1",
        "tiles":["x",1],"left":[{"key":"k1","text":"sol"},3],"right":["خورشید",true],
        "is_true":false,"pairs":[{"key":"k1","left":"x","right":"خورشید"},"y"],
        "sentence":"Jag är"})");

    QCOMPARE(read.type(), ExerciseType::multipleChoice);
    QCOMPARE(read.prompt(), "Vad betyder __?");
    QCOMPARE(read.inputDir(), Qt::RightToLeft);
    // Three items were given, but the bare text "x" is not an object and is skipped. The options
    // after it move up, so b sits at index 1.
    QCOMPARE(read.options().size(), 2);
    QCOMPARE(read.options()[0].key(), "a");
    QCOMPARE(read.options()[0].text(), "سیب");
    QVERIFY(read.options()[0].isCorrect());
    QVERIFY(!read.options()[1].isCorrect());
    // Scalars in a list of texts are converted, not dropped: the number 3 arrives as "3", and
    // further down true arrives as "true".
    QCOMPARE(read.acceptedAnswers(), (QStringList{"äpple", "3"}));
    // The outer list keeps its length, because the position of an inner list says which blank it
    // belongs to. The text "x" is no list and becomes an empty one in the second place; dropping
    // it would shift the alternatives of later blanks.
    QCOMPARE(read.gapAnswers(), (QList<QStringList>{{"a", "2"}, {}, {}}));
    QCOMPARE(read.points(), 3);
    QCOMPARE(read.feedback(), "Bra!");
    QCOMPARE(read.hint(), "Tänk");
    QCOMPARE(read.translation(), "معنی");
    QCOMPARE(read.assetId(), "au1");
    QCOMPARE(read.tiles(), (QStringList{"x", "1"}));
    // The payload gives its own left column, so "sol" comes from there and not from the pair with
    // the same key, whose left text is "x".
    QCOMPARE(shown(read.left()), QStringList{"k1:sol"});
    QCOMPARE(read.right(), (QStringList{"خورشید", "true"}));
    QCOMPARE(read.isTrue(), false);
    QCOMPARE(read.pairs(), (Pairs{{"k1", "خورشید"}}));
    QCOMPARE(read.sentence(), "Jag är");
    QCOMPARE(payload(R"({"input_dir":"ltr"})").inputDir(), Qt::LeftToRight);
}

// The counterpart of the strict tests: these members have the wrong kind or are null, and the read
// must still succeed with empty values or defaults.
void TestExercisePayload::degradesMembersOfTheWrongKindQuietly() {
    const ExercisePayload read = payload(R"({"prompt":1,"input_dir":"RTL",
        "options":{"key":"a"},"accepted_answers":"x","gap_answers":{"a":[]},"feedback":[],
        "hint":{},"translation":true,"asset_id":4,"tiles":"x","left":{"key":"a"},"right":"x",
        "pairs":{"key":"a"},"sentence":5,"distractors":"x","points":null,"is_true":null})");

    QCOMPARE(read.type(), ExerciseType::singleChoice);
    QCOMPARE(read.prompt(), "");
    // Direction names are case sensitive. "RTL" is not recognised and leaves no direction, whereas
    // "rtl" and "ltr" are read in the test before this one.
    QCOMPARE(read.inputDir(), std::nullopt);
    QVERIFY(read.options().isEmpty());
    QVERIFY(read.acceptedAnswers().isEmpty());
    QVERIFY(read.gapAnswers().isEmpty());
    // Null counts as absent for points, giving the default of 1, and is_true likewise stays
    // without a value. Another wrong kind, such as text, would throw for these two.
    QCOMPARE(read.points(), 1);
    QCOMPARE(read.feedback(), "");
    QCOMPARE(read.hint(), "");
    QCOMPARE(read.translation(), "");
    QCOMPARE(read.assetId(), "");
    QVERIFY(read.tiles().isEmpty());
    QVERIFY(read.left().isEmpty());
    QVERIFY(read.right().isEmpty());
    QCOMPARE(read.isTrue(), std::nullopt);
    QVERIFY(read.pairs().isEmpty());
    QCOMPARE(read.sentence(), "");

    // A row that is an object survives even when its members have the wrong kind; just the texts
    // turn empty. The key 1 is not converted to "1" here, unlike a number standing directly in a
    // list of texts.
    const ExercisePayload inner =
        payload(R"({"left":[{"key":1,"text":[]}],"pairs":[{"key":{},"left":2,"right":null}]})");
    QCOMPARE(shown(inner.left()), QStringList{":"});
    QCOMPARE(inner.pairs(), (Pairs{{"", ""}}));
}

// Points, is_true and the members of an option are strict: a wrong kind throws instead of
// degrading.
void TestExercisePayload::readsPointsAndFailsOnStrictMembers_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("points"); // -1: the read fails

    QTest::newRow("points absent") << QByteArray("{}") << 1;
    // A fraction is accepted and cut, not rounded or refused, so 2.5 gives 2.
    QTest::newRow("points cut toward zero") << QByteArray(R"({"points":2.5})") << 2;
    QTest::newRow("points zero") << QByteArray(R"({"points":0})") << 0;
    QTest::newRow("points as text") << QByteArray(R"({"points":"2"})") << -1;
    // 1e12 is a valid JSON number but lies far above 2147483647, the largest 32-bit int, so it
    // must throw instead of wrapping or clamping.
    QTest::newRow("points beyond range") << QByteArray(R"({"points":1e12})") << -1;
    QTest::newRow("is_true as text") << QByteArray(R"({"is_true":"true"})") << -1;
    QTest::newRow("is_true as number") << QByteArray(R"({"is_true":1})") << -1;
    QTest::newRow("option key as number") << QByteArray(R"({"options":[{"key":1}]})") << -1;
    QTest::newRow("option text as list") << QByteArray(R"({"options":[{"text":[]}]})") << -1;
    // The first option is fine and the second is not, which shows that one bad option makes the
    // whole payload fail.
    QTest::newRow("option is_correct as text")
        << QByteArray(R"({"options":[{"key":"a"},{"is_correct":"yes"}]})") << -1;
    QTest::newRow("strict members of a true/false exercise")
        << QByteArray(R"({"question_type":"true_false","is_true":true,"points":4})") << 4;
}

void TestExercisePayload::readsPointsAndFailsOnStrictMembers() {
    QFETCH(QByteArray, json);
    QFETCH(int, points);
    // A negative value is the table's mark for a failing read, so the payload must be built inside
    // the macro, where the exception can be caught. Zero is a real number of points and takes the
    // other branch.
    if (points < 0)
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, payload(json));
    else
        QCOMPARE(payload(json).points(), points);
}

// Tiles come from the sentence or the gap answers plus the distractors, then get shuffled by seed.
// In the first row "  Jag  heter Sara " splits into three words, "han" and 3 add two more, and the
// five tiles come out as heter, Sara, han, Jag, 3 for the seed wo1.
void TestExercisePayload::derivesTilesAndColumns_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");

    // Shuffled orders worked out apart from the code for these seeds.
    QTest::newRow("word order from its sentence")
        << QByteArray(R"({"question_type":"word_order","sentence":"  Jag  heter Sara ",
               "distractors":["han",3]})")
        << "wo1" << QStringList{"heter", "Sara", "han", "Jag", "3"} << QStringList()
        << QStringList();
    // Tiles that the payload gives are taken as they are: no shuffle, and the distractor "han" is
    // not mixed in.
    QTest::newRow("word order tiles kept unshuffled")
        << QByteArray(R"({"question_type":"word_order","sentence":"Jag heter Sara",
               "tiles":["Sara","Jag","heter"],"distractors":["han"]})")
        << "wo1" << QStringList{"Sara", "Jag", "heter"} << QStringList() << QStringList();
    // Distractors alone make no tiles, since without a sentence there would be nothing to build
    // from them.
    QTest::newRow("word order without sentence")
        << QByteArray(R"({"question_type":"word_order","distractors":["han"]})") << "wo1"
        << QStringList() << QStringList() << QStringList();
    // Each blank gives its first alternative: "Hej" from the first, nothing from the empty one,
    // "Tack" from the third but not "tack". With the distractor "nej" that makes three tiles.
    QTest::newRow("word bank from first alternatives")
        << QByteArray(R"({"question_type":"word_bank","gap_answers":[["Hej"],[],["Tack","tack"]],
               "distractors":["nej"]})")
        << "wb1" << QStringList{"Tack", "nej", "Hej"} << QStringList() << QStringList();
    QTest::newRow("no tiles for other types")
        << QByteArray(R"({"question_type":"fill_blank","sentence":"Jag heter",
               "gap_answers":[["a"]],"distractors":["b"]})")
        << "wb1" << QStringList() << QStringList() << QStringList();
    // With no left column given, both columns come from the pairs, and the given right column
    // ["x"] is thrown away. The left keeps the order of the pairs; the right is shuffled, so that
    // its order doesn't give the matches away.
    QTest::newRow("pairs give both columns, right shuffled")
        << QByteArray(R"({"question_type":"match_pairs","right":["x"],"pairs":[
               {"key":"a","left":"sol","right":"خورشید"},{"key":"b","left":"måne","right":"ماه"},
               {"key":"c","left":"stjärna","right":"ستاره"}]})")
        << "mp1" << QStringList() << QStringList{"a:sol", "b:måne", "c:stjärna"}
        << QStringList{"خورشید", "ستاره", "ماه"};
    // A given left column switches the derivation off. The right column stays in its given order,
    // and the left text is "sol" from the column, not "x" from the pair.
    QTest::newRow("given left column keeps given right column")
        << QByteArray(R"({"question_type":"match_pairs","left":[{"key":"a","text":"sol"}],
               "right":["خورشید","ماه"],"pairs":[{"key":"a","left":"x","right":"خورشید"}]})")
        << "mp1" << QStringList() << QStringList{"a:sol"} << QStringList{"خورشید", "ماه"};
    // The type is absent and so reads as single choice, yet the columns are still filled. The
    // right texts s and m come out as m, s for this seed.
    QTest::newRow("pairs give columns whatever the type")
        << QByteArray(R"({"pairs":[{"key":"a","left":"sol","right":"s"},
               {"key":"b","left":"måne","right":"m"}]})")
        << "sc1" << QStringList() << QStringList{"a:sol", "b:måne"} << QStringList{"m", "s"};
}

void TestExercisePayload::derivesTilesAndColumns() {
    QFETCH(QByteArray, json);
    QFETCH(QString, seed);
    QFETCH(QStringList, tiles);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);

    // The expected orders hold for one seed and one way of shuffling. A change to the shuffle or
    // to how the seed is used breaks these rows, and learners would see other orders too.
    const ExercisePayload read = payload(json, seed);
    QCOMPARE(read.tiles(), tiles);
    QCOMPARE(shown(read.left()), left);
    QCOMPARE(read.right(), right);
}

// A repeated key replaces the text but keeps the place of its first use: b starts with "1", a
// follows with "2", then b becomes "3" while still standing first.
void TestExercisePayload::laterPairsWin() {
    // Keys keep the order of the payload, not of the alphabet.
    const ExercisePayload read = payload(R"({"pairs":[{"key":"b","right":"1"},
        {"key":"a","right":"2"},{"key":"b","right":"3"},{"key":"c","right":"4"}]})");
    QCOMPARE(read.pairs(), (Pairs{{"b", "3"}, {"a", "2"}, {"c", "4"}}));
}

// A blank is a run of two or more underscores, however long. In the first row ___ and __ count and
// the lone _ does not, which gives 2.
void TestExercisePayload::countsBlanks_data() {
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("blanks");

    QTest::newRow("runs of three, two and one") << "Jag ___ Sara, __ du _ ?" << 2;
    QTest::newRow("one long run") << "________" << 1;
    // A single letter is enough to part two runs.
    QTest::newRow("runs side by side with a letter") << "__x__" << 2;
    QTest::newRow("single underscores") << "a_b _ c" << 0;
    QTest::newRow("no prompt") << "" << 0;
    QTest::newRow("Persian prompt") << "من __ هستم" << 1;
}

void TestExercisePayload::countsBlanks() {
    QFETCH(QString, prompt);
    QFETCH(int, blanks);
    // The object is built directly, so a prompt needs no JSON escaping. A prompt alone holds
    // nothing to shuffle, which is why an empty seed will do.
    QJsonObject json;
    json.insert(QStringLiteral("prompt"), prompt);
    QCOMPARE(ExercisePayload::fromJson(json, QString()).blankCount(), blanks);
}

// Being answered is about shape and completeness, not about being right. An answer of the wrong
// JSON kind for its type counts as unanswered and does not throw.
void TestExercisePayload::decidesWhetherAnswered_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer
    QTest::addColumn<bool>("answered");

    const QByteArray single = "{}";
    const QByteArray multiple = R"({"question_type":"multiple_choice"})";
    const QByteArray trueFalse = R"({"question_type":"true_false"})";
    // There are no gap_answers here, so the number of blanks has to come from the prompt, which
    // has one.
    const QByteArray wordBank = R"({"question_type":"word_bank","prompt":"Hej __!"})";
    const QByteArray order = R"({"question_type":"word_order"})";
    // The rows to be matched come from the left column; both a and b need a choice.
    const QByteArray match = R"({"question_type":"match_pairs",
        "left":[{"key":"a","text":"x"},{"key":"b","text":"y"}]})";

    QTest::newRow("single: a key") << single << QByteArray("\"a\"") << true;
    QTest::newRow("single: empty text") << single << QByteArray("\"\"") << false;
    QTest::newRow("single: no answer") << single << QByteArray() << false;
    QTest::newRow("single: a list") << single << QByteArray(R"(["a"])") << false;
    QTest::newRow("multiple: one key") << multiple << QByteArray(R"(["a"])") << true;
    QTest::newRow("multiple: empty list") << multiple << QByteArray("[]") << false;
    QTest::newRow("multiple: a text") << multiple << QByteArray("\"a\"") << false;
    // False is a full answer to a true/false question. Testing the value for truth instead of for
    // its kind would leave the learner unable to submit it.
    QTest::newRow("true/false: false") << trueFalse << QByteArray("false") << true;
    QTest::newRow("true/false: text") << trueFalse << QByteArray("\"true\"") << false;
    QTest::newRow("true/false: no answer") << trueFalse << QByteArray() << false;
    QTest::newRow("short: text") << shortAnswer << QByteArray("\" god \"") << true;
    // The doubled backslash reaches the JSON parser as \t, so the answer is a space, a tab and a
    // space. Trimming leaves nothing.
    QTest::newRow("short: spaces only") << shortAnswer << QByteArray("\" \\t \"") << false;
    QTest::newRow("short: number") << shortAnswer << QByteArray("3") << false;
    QTest::newRow("listen: text") << listening << QByteArray("\"hej\"") << true;
    QTest::newRow("listen: empty") << listening << QByteArray("\"\"") << false;
    // The prompt has two blanks, so exactly two items with content are needed: one is too few,
    // three are too many, and an item that is null or just spaces doesn't count.
    QTest::newRow("fill: one item of two") << fillBlank << QByteArray(R"(["är"])") << false;
    QTest::newRow("fill: second item blank") << fillBlank << QByteArray(R"(["är","  "])") << false;
    QTest::newRow("fill: second item null") << fillBlank << QByteArray(R"(["är",null])") << false;
    QTest::newRow("fill: two items") << fillBlank << QByteArray(R"(["är","Sara"])") << true;
    // A number in the list counts as filled, in line with grading, where the item 3 matches the
    // text "3".
    QTest::newRow("fill: number item") << fillBlank << QByteArray(R"(["är",3])") << true;
    QTest::newRow("fill: three items") << fillBlank << QByteArray(R"(["a","b","c"])") << false;
    QTest::newRow("fill: a text") << fillBlank << QByteArray("\"är Sara\"") << false;
    QTest::newRow("word bank: one tile") << wordBank << QByteArray(R"(["Tack"])") << true;
    // One tile is enough, even though a sentence may need more. Whether the tiles are complete is
    // left to grading.
    QTest::newRow("word order: tiles") << order << QByteArray(R"(["Jag"])") << true;
    QTest::newRow("word order: none placed") << order << QByteArray("[]") << false;
    QTest::newRow("match: every row") << match << QByteArray(R"({"a":"1","b":"2"})") << true;
    QTest::newRow("match: one row of two") << match << QByteArray(R"({"a":"1"})") << false;
    QTest::newRow("match: a list") << match << QByteArray(R"(["1","2"])") << false;
}

void TestExercisePayload::decidesWhetherAnswered() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, answer);
    QFETCH(bool, answered);
    QCOMPARE(payload(json).isAnswered(value(answer)), answered);
}

// The outcome "none" means that the payload lacks what is needed to grade. A missing or malformed
// answer to a gradable exercise is "wrong" instead.
void TestExercisePayload::gradesLocally_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("answer"); // empty: no answer
    QTest::addColumn<QString>("grade");

    QTest::newRow("single: correct key") << singleChoice << QByteArray("\"b\"") << "right";
    QTest::newRow("single: other key") << singleChoice << QByteArray("\"a\"") << "wrong";
    QTest::newRow("single: unknown key") << singleChoice << QByteArray("\"z\"") << "wrong";
    QTest::newRow("single: key in a list") << singleChoice << QByteArray(R"(["b"])") << "wrong";
    QTest::newRow("single: no answer") << singleChoice << QByteArray() << "wrong";
    QTest::newRow("single: no correct option")
        << QByteArray(R"({"options":[{"key":"a"}]})") << QByteArray("\"a\"") << "none";
    // With two options marked correct, single choice accepts either one; it does not ask for both.
    QTest::newRow("single: any of two correct")
        << QByteArray(
               R"({"options":[{"key":"a","is_correct":true},{"key":"b","is_correct":true}]})")
        << QByteArray("\"b\"") << "right";

    QTest::newRow("multiple: other order")
        << multipleChoice << QByteArray(R"(["c","a"])") << "right";
    // Keys compare as sets: a, c, a collapses to a and c, which equals the correct set. Comparing
    // lists or their lengths would fail here.
    QTest::newRow("multiple: duplicates collapse")
        << multipleChoice << QByteArray(R"(["a","c","a"])") << "right";
    QTest::newRow("multiple: one missing") << multipleChoice << QByteArray(R"(["a"])") << "wrong";
    QTest::newRow("multiple: one too many")
        << multipleChoice << QByteArray(R"(["a","b","c"])") << "wrong";
    QTest::newRow("multiple: a text") << multipleChoice << QByteArray("\"a\"") << "wrong";
    QTest::newRow("multiple: no correct option") << noCorrectOption << QByteArray("[]") << "none";
    // The number 1 in the answer is converted to the key "1" before it is compared.
    QTest::newRow("multiple: numbers as keys")
        << QByteArray(R"({"question_type":"multiple_choice","options":[
               {"key":"1","is_correct":true},{"key":"2"}]})")
        << QByteArray("[1]") << "right";

    const QByteArray isTrue = R"({"question_type":"true_false","is_true":true})";
    QTest::newRow("true/false: same flag") << isTrue << QByteArray("true") << "right";
    QTest::newRow("true/false: other flag") << isTrue << QByteArray("false") << "wrong";
    QTest::newRow("true/false: text") << isTrue << QByteArray("\"true\"") << "wrong";
    QTest::newRow("true/false: without is_true")
        << QByteArray(R"({"question_type":"true_false"})") << QByteArray("true") << "none";

    // Case is folded, outer spaces go, and inner runs of spaces and tabs shrink to one space, so
    // this becomes "god morgon".
    QTest::newRow("short: spaces and case")
        << shortAnswer << QByteArray("\"  god \\t  MORGON \"") << "right";
    QTest::newRow("short: second accepted") << shortAnswer << QByteArray("\"god dag\"") << "right";
    QTest::newRow("short: hyphen") << shortAnswer << QByteArray("\"god-morgon\"") << "wrong";
    // Short answers keep their punctuation, so the added full stop makes this wrong. The listening
    // rows below are more lenient.
    QTest::newRow("short: punctuation counts")
        << shortAnswer << QByteArray("\"God morgon.\"") << "wrong";
    QTest::newRow("short: not text") << shortAnswer << QByteArray(R"(["God morgon"])") << "wrong";
    QTest::newRow("short: nothing accepted")
        << QByteArray(R"({"question_type":"short_answer"})") << QByteArray("\"x\"") << "none";
    // The list of accepted answers is not empty, so a grade is due, but an answer that is blank
    // after trimming never earns "right", even when a blank text is accepted.
    QTest::newRow("short: blank accepted, blank answer")
        << QByteArray(R"({"question_type":"short_answer","accepted_answers":[" "]})")
        << QByteArray("\" \"") << "wrong";

    // For listening, closing punctuation is set aside: the accepted "Hej då." matches with an
    // exclamation mark or with nothing at the end.
    QTest::newRow("listen: ! for full stop") << listening << QByteArray("\"hej då!\"") << "right";
    QTest::newRow("listen: no full stop") << listening << QByteArray("\"Hej då\"") << "right";
    // An apostrophe inside a word still matters. Both "dont" and the form with a curly mark are
    // wrong against "Don't"; the straight apostrophe is right.
    QTest::newRow("listen: apostrophe left out") << listening << QByteArray("\"dont\"") << "wrong";
    QTest::newRow("listen: quotation mark for apostrophe")
        << listening << QByteArray("\"Don’t\"") << "wrong";
    QTest::newRow("listen: apostrophe typed") << listening << QByteArray("\"don't\"") << "right";
    // The accepted text has a zero-width non-joiner where the answer has a plain space, and the
    // two must compare as equal.
    QTest::newRow("listen: space for non-joiner")
        << listening << QByteArray("\"می خواهم\"") << "right";
    QTest::newRow("listen: not text") << listening << QByteArray("true") << "wrong";

    // Items are checked by position, each against the alternatives of its own blank, with case and
    // outer spaces ignored.
    QTest::newRow("fill: every blank") << fillBlank << QByteArray(R"(["är","sara"])") << "right";
    QTest::newRow("fill: other alternative, spaces")
        << fillBlank << QByteArray(R"([" ÄR ","Sara"])") << "right";
    QTest::newRow("fill: one blank wrong")
        << fillBlank << QByteArray(R"(["är","Anna"])") << "wrong";
    QTest::newRow("fill: too few") << fillBlank << QByteArray(R"(["är"])") << "wrong";
    QTest::newRow("fill: too many") << fillBlank << QByteArray(R"(["är","Sara","x"])") << "wrong";
    QTest::newRow("fill: a text") << fillBlank << QByteArray("\"är Sara\"") << "wrong";
    QTest::newRow("fill: punctuation counts")
        << fillBlank << QByteArray(R"(["är.","Sara"])") << "wrong";
    QTest::newRow("fill: number item")
        << QByteArray(R"({"question_type":"fill_blank","gap_answers":[["3"]]})")
        << QByteArray("[3]") << "right";
    // A blank without alternatives can't be filled correctly. Its local solution is "", yet that
    // same empty text is graded wrong here.
    QTest::newRow("fill: blank without alternatives")
        << QByteArray(R"({"question_type":"fill_blank","gap_answers":[["är"],[]]})")
        << QByteArray(R"(["är",""])") << "wrong";
    // The prompt shows a blank, but grading goes by gap_answers, and without them no grade is
    // possible.
    QTest::newRow("fill: no gap answers")
        << QByteArray(R"({"question_type":"fill_blank","prompt":"a __"})") << QByteArray(R"(["x"])")
        << "none";
    QTest::newRow("word bank: Persian")
        << QByteArray(R"({"question_type":"word_bank","gap_answers":[["سلام"],["خوبی"]]})")
        << QByteArray(R"(["سلام","خوبی"])") << "right";

    // Choices are looked up by key, so the order of members in the answer has no effect, and
    // spaces around a choice are ignored.
    QTest::newRow("match: every pair")
        << matchPairs << QByteArray(R"({"b":"ماه","a":" خورشید "})") << "right";
    QTest::newRow("match: swapped")
        << matchPairs << QByteArray(R"({"a":"ماه","b":"خورشید"})") << "wrong";
    QTest::newRow("match: one pair missing")
        << matchPairs << QByteArray(R"({"a":"خورشید"})") << "wrong";
    // The answer has two entries for two pairs, so comparing counts would not notice the fault:
    // the key b is missing and c belongs to no pair.
    QTest::newRow("match: an unknown key")
        << matchPairs << QByteArray(R"({"a":"خورشید","c":"ماه"})") << "wrong";
    QTest::newRow("match: a list") << matchPairs << QByteArray(R"(["خورشید","ماه"])") << "wrong";
    // Unlike blanks in a text answer, an empty choice is right when the pair's own right text is
    // empty.
    QTest::newRow("match: empty right text matches an empty choice")
        << QByteArray(R"({"question_type":"match_pairs","pairs":[{"key":"a","right":""}]})")
        << QByteArray(R"({"a":""})") << "right";
    QTest::newRow("match: no pairs")
        << QByteArray(R"({"question_type":"match_pairs"})") << QByteArray("{}") << "none";

    QTest::newRow("order: the sentence")
        << wordOrder << QByteArray(R"(["Jag","heter","Sara"])") << "right";
    // Word order sets case and punctuation aside, so "sara." still matches "Sara".
    QTest::newRow("order: case and punctuation")
        << wordOrder << QByteArray(R"(["jag","heter","sara."])") << "right";
    QTest::newRow("order: an accepted order")
        << wordOrder << QByteArray(R"(["Sara","heter","Jag"])") << "right";
    QTest::newRow("order: another order")
        << wordOrder << QByteArray(R"(["heter","Jag","Sara"])") << "wrong";
    QTest::newRow("order: nothing placed") << wordOrder << QByteArray("[]") << "wrong";
    QTest::newRow("order: a text") << wordOrder << QByteArray("\"Jag heter Sara\"") << "wrong";
    // The sentence decides whether the exercise can be graded. Accepted answers add further orders
    // but do not replace it.
    QTest::newRow("order: no sentence")
        << QByteArray(R"({"question_type":"word_order","accepted_answers":["Jag"]})")
        << QByteArray(R"(["Jag"])") << "none";
}

void TestExercisePayload::gradesLocally() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, answer);
    QFETCH(QString, grade);
    QCOMPARE(shown(payload(json).gradeLocally(value(answer))), grade);
}

// One solution is given even where several would be graded right: the first correct option, or the
// first alternative of a blank. The row "single" has b and c correct and expects b.
void TestExercisePayload::givesTheLocalSolution_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("solution"); // empty: none

    QTest::newRow("single") << QByteArray(R"({"options":[{"key":"a"},
        {"key":"b","is_correct":true},{"key":"c","is_correct":true}]})")
                            << QByteArray("\"b\"");
    QTest::newRow("single without a correct option")
        << QByteArray(R"({"options":[{"key":"a"}]})") << QByteArray();
    QTest::newRow("multiple") << multipleChoice << QByteArray(R"(["a","c"])");
    // Multiple choice answers with an empty list where single choice gives no solution at all,
    // although neither can be graded without a correct option.
    QTest::newRow("multiple without a correct option") << noCorrectOption << QByteArray("[]");
    QTest::newRow("true/false") << QByteArray(R"({"question_type":"true_false","is_true":false})")
                                << QByteArray("false");
    QTest::newRow("true/false without is_true")
        << QByteArray(R"({"question_type":"true_false"})") << QByteArray();
    QTest::newRow("short") << shortAnswer << QByteArray("\"God morgon\"");
    QTest::newRow("listen without accepted answers")
        << QByteArray(R"({"question_type":"listen_type"})") << QByteArray();
    // The blank without alternatives yields "" so that "c" stays in the third place and items
    // still line up with their blanks.
    QTest::newRow("fill") << QByteArray(R"({"question_type":"fill_blank",
        "gap_answers":[["a","b"],[],["c"]]})")
                          << QByteArray(R"(["a","","c"])");
    QTest::newRow("word bank without gap answers")
        << QByteArray(R"({"question_type":"word_bank"})") << QByteArray("[]");
    QTest::newRow("match") << matchPairs << QByteArray(R"({"a":"خورشید","b":"ماه"})");
    QTest::newRow("match without pairs")
        << QByteArray(R"({"question_type":"match_pairs"})") << QByteArray();
    // The raw string passes \t to the JSON parser, so the words are parted by a tab as well as by
    // single and double spaces. None of these may produce an empty word.
    QTest::newRow("order") << QByteArray(R"({"question_type":"word_order",
        "sentence":" Jag  heter\tSara "})")
                           << QByteArray(R"(["Jag","heter","Sara"])");
    QTest::newRow("order without sentence")
        << QByteArray(R"({"question_type":"word_order"})") << QByteArray();
}

void TestExercisePayload::givesTheLocalSolution() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, solution);
    const std::optional<QJsonValue> given = payload(json).localSolution();
    // An empty column also becomes Undefined, so a missing solution compares equal to it. A
    // solution holding JSON null would not match and would fail the row.
    QCOMPARE(given.value_or(QJsonValue(QJsonValue::Undefined)), value(solution));
}

// The text follows the exercise type as well as the kind of value: keys are replaced by option
// texts, matches are shown row by row, and other lists are joined.
void TestExercisePayload::describesSolutions_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("solution"); // empty: none
    QTest::addColumn<QString>("text");

    QTest::newRow("single") << singleChoice << QByteArray("\"b\"") << "نان";
    // The solution names c before a, but the texts come out in the order of the options, a first.
    // The list is accepted even though the type is single choice.
    QTest::newRow("single, list in option order")
        << singleChoice << QByteArray(R"(["c","a"])") << "سیب · آب";
    QTest::newRow("single, unknown key") << singleChoice << QByteArray("\"z\"") << "";
    QTest::newRow("single, none") << singleChoice << QByteArray() << "";
    QTest::newRow("single, null") << singleChoice << QByteArray("null") << "";
    QTest::newRow("multiple") << multipleChoice << QByteArray(R"(["c","a"])") << "سیب · آب";
    // True/false gives an empty text even for a known solution, so a caller that wants words for
    // it has to supply them.
    QTest::newRow("true/false") << QByteArray(R"({"question_type":"true_false"})")
                                << QByteArray("true") << "";
    // The rows come from the left column, not from the solution. The row b has no choice and still
    // appears, with nothing after its arrow.
    QTest::newRow("match, a row unanswered")
        << matchPairs << QByteArray(R"({"a":"خورشید"})") << "sol → خورشید · måne → ";
    // A list has no keys to look up, so its items are simply joined with the dot and the left
    // texts stay out.
    QTest::newRow("match, a list") << matchPairs << QByteArray(R"(["x","y"])") << "x · y";
    // Word order joins its tiles with spaces to form a sentence, where the other lists use a dot
    // between items.
    QTest::newRow("order") << wordOrder << QByteArray(R"(["Jag","heter"])") << "Jag heter";
    QTest::newRow("order, a text") << wordOrder << QByteArray("\"Jag heter\"") << "Jag heter";
    QTest::newRow("fill") << fillBlank << QByteArray(R"(["är","Sara"])") << "är · Sara";
    QTest::newRow("short") << shortAnswer << QByteArray("\"God morgon\"") << "God morgon";
    QTest::newRow("short, a number") << shortAnswer << QByteArray("3") << "3";
}

void TestExercisePayload::describesSolutions() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, solution);
    QFETCH(QString, text);
    // No solution and a JSON null are different inputs, though both are described as empty text.
    // The empty column becomes an empty optional, while "null" becomes an optional that holds a
    // null value.
    const std::optional<QJsonValue> given =
        solution.isEmpty() ? std::nullopt : std::optional<QJsonValue>(value(solution));
    QCOMPARE(payload(json).describe(given), text);
}

void TestExercisePayload::blockGivesItsExercise() {
    const auto block = [](const QByteArray& json) {
        return LessonContentBlock::fromJson(jsonObject(json));
    };
    // The type of the block decides, not its payload: a text block gives no exercise even when its
    // payload looks like one.
    QCOMPARE(block(R"({"type":"text","payload":{"question_type":"word_order"}})").exercise(),
             std::nullopt);

    // The sentence, the distractors and the resulting order are those of the word order row with
    // the seed wo1, so the block's key must be what seeds the shuffle.
    const LessonContentBlock order = block(R"({"key":"wo1","type":"exercise","payload":{
        "question_type":"word_order","sentence":"Jag heter Sara","distractors":["han",3]}})");
    const QStringList tiles = {"heter", "Sara", "han", "Jag", "3"};
    QCOMPARE(order.exercise()->tiles(), tiles);
    // Asked a second time on purpose: the tiles must come back in the same order, or they would
    // jump about whenever the exercise is fetched again.
    QCOMPARE(order.exercise()->tiles(), tiles);

    // An exercise that cannot be played fails as its block is read, not when it is shown.
    QVERIFY_THROWS_EXCEPTION(RecordTypeError,
                             block(R"({"key":"x","type":"exercise","payload":{"points":"2"}})"));
}

// Starts the tests with a core application and no GUI, so they run without a display. The include
// below it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestExercisePayload)
#include "tst_exercise_payload.moc"
