/*
 * Checks how a lesson is built from JSON: the defaults, the order of activities and blocks, which
 * members of the wrong type throw and which read as empty, and when a block counts as having
 * content. The JSON text of a data row goes through jsonObject() into Lesson::fromJson() or, for a
 * lone block, LessonContentBlock::fromJson(). Whole lessons are flattened by outline() to one
 * string, so a row can state its expected result as text.
 */
#include "json_object.h"
#include "models/lesson.h"
#include "services/record_type_error.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// "title|summary|sequence instruction [key:type ...] ..." so that one text shows the whole read.
QString outline(const Lesson& lesson) {
    QStringList activities;
    for (const LessonActivity& activity : lesson.activities()) {
        QStringList blocks;
        for (const LessonContentBlock& block : activity.blocks())
            blocks.append(block.key() + ':' + block.type());
        // The instruction and the blocks go in through one arg() call, which fills both places in
        // one pass, so a "%1" inside an instruction is left alone. An empty instruction still
        // leaves its two spaces: sequence 1 without blocks gives "1  []".
        activities.append(QStringLiteral("%1 %2 [%3]")
                              .arg(activity.sequence())
                              .arg(activity.instruction(), blocks.join(' ')));
    }
    // Empty parts keep their bars: an empty object, with the default title and nothing else, gives
    // "Lesson||".
    return QStringList{lesson.title(), lesson.summary(), activities.join(' ')}.join('|');
}

LessonContentBlock block(const QByteArray& json) {
    return LessonContentBlock::fromJson(jsonObject(json));
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name and the ending _data, so the two
// must be renamed together.
class TestLesson : public QObject {
    Q_OBJECT

private slots:
    void readsLessons_data();
    void readsLessons();
    void failsOnMembersOfTheWrongType_data();
    void failsOnMembersOfTheWrongType();
    void blockReadsItsMembers();
    void decidesWhetherABlockHasContent_data();
    void decidesWhetherABlockHasContent();
    void payloadTextsOfTheWrongTypeReadAsEmpty_data();
    void payloadTextsOfTheWrongTypeReadAsEmpty();
};

void TestLesson::readsLessons_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty object") << QByteArray("{}") << "Lesson||";
    // Null counts as absent, so the title falls back to "Lesson" and nothing throws; other wrong
    // types in these places do throw, as failsOnMembersOfTheWrongType() shows.
    QTest::newRow("nulls read as absent")
        << QByteArray(R"({"title":null,"summary":null,"activities":null,"key":null})")
        << "Lesson||";
    QTest::newRow("title, summary and key")
        << QByteArray(R"({"title":"درس ۱","summary":"Hej","key":"l1"})") << "درس ۱|Hej|";
    QTest::newRow("activities in sequence order")
        << QByteArray(R"({"activities":[{"sequence":3},{"sequence":1},{"sequence":2}]})")
        << "Lesson||1  [] 2  [] 3  []";
    QTest::newRow("activity without sequence sorts as 0")
        << QByteArray(R"({"activities":[{"sequence":1},{}]})") << "Lesson||0  [] 1  []";
    // 2.9 becomes 2 and moves ahead of 3. Rounding would give 3 and leave the order as it is in
    // the JSON.
    QTest::newRow("sequence cut toward zero")
        << QByteArray(R"({"activities":[{"sequence":3},{"sequence":2.9}]})")
        << "Lesson||2  [] 3  []";
    // Calls for a stable sort: b, c and d share sequence 1 and must stay in JSON order, while a
    // with 0 moves ahead of them.
    QTest::newRow("equal sequences keep their order") << QByteArray(R"({"activities":[
            {"sequence":1,"config":{"instruction":"b"}},
            {"sequence":0,"config":{"instruction":"a"}},
            {"sequence":1,"config":{"instruction":"c"}},
            {"sequence":1,"config":{"instruction":"d"}}]})")
                                                      << "Lesson||0 a [] 1 b [] 1 c [] 1 d []";
    // A null entry is dropped, not read as an empty activity, which would show up as "0  []".
    QTest::newRow("null activities skipped")
        << QByteArray(R"({"activities":[null,{"sequence":5},null]})") << "Lesson||5  []";
    // A config that is not an object counts as empty, but an instruction of the wrong type inside
    // a real config throws.
    QTest::newRow("config of the wrong type is empty")
        << QByteArray(R"({"activities":[{"config":"x"},{"config":["a"]},{"config":7}]})")
        << "Lesson||0  [] 0  [] 0  []";
    QTest::newRow("activity key and type checked, dropped")
        << QByteArray(R"({"activities":[{"key":"a1","type":"drill","sequence":1}]})")
        << "Lesson||1  []";
    // b has 1.5, which is cut to 1, so it ties with a and precedes c and d. Rounded to 2 it would
    // come last, as it stands last in the JSON. The missing types read as text.
    QTest::newRow("blocks in sequence order, equal ones stable")
        << QByteArray(R"({"activities":[{"blocks":[
            {"key":"c","sequence":2},{"key":"a","sequence":1},
            {"key":"d","sequence":2},null,{"key":"b","sequence":1.5}]}]})")
        << "Lesson||0  [a:text b:text c:text d:text]";
    QTest::newRow("block type")
        << QByteArray(R"({"activities":[{"blocks":[{"key":"k","type":"exercise"}]}]})")
        << "Lesson||0  [k:exercise]";
}

void TestLesson::readsLessons() {
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QCOMPARE(outline(Lesson::fromJson(jsonObject(json))), expected);
}

void TestLesson::failsOnMembersOfTheWrongType_data() {
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("title number") << QByteArray(R"({"title":1})");
    QTest::newRow("summary list") << QByteArray(R"({"summary":["a"]})");
    QTest::newRow("lesson key number") << QByteArray(R"({"key":1})");
    QTest::newRow("activities object") << QByteArray(R"({"activities":{}})");
    QTest::newRow("activities text") << QByteArray(R"({"activities":"a"})");
    QTest::newRow("activity sequence text") << QByteArray(R"({"activities":[{"sequence":"1"}]})");
    // 1e300 is valid JSON, but no int can hold it. It has to throw before a conversion, which is
    // undefined for a double out of range.
    QTest::newRow("activity sequence beyond range")
        << QByteArray(R"({"activities":[{"sequence":1e300}]})");
    QTest::newRow("activity key list") << QByteArray(R"({"activities":[{"key":[]}]})");
    QTest::newRow("activity type flag") << QByteArray(R"({"activities":[{"type":true}]})");
    QTest::newRow("instruction number")
        << QByteArray(R"({"activities":[{"config":{"instruction":3}}]})");
    QTest::newRow("blocks object") << QByteArray(R"({"activities":[{"blocks":{}}]})");
    QTest::newRow("block key number") << QByteArray(R"({"activities":[{"blocks":[{"key":1}]}]})");
    QTest::newRow("block type number") << QByteArray(R"({"activities":[{"blocks":[{"type":1}]}]})");
    QTest::newRow("block sequence flag")
        << QByteArray(R"({"activities":[{"blocks":[{"sequence":false}]}]})");
    QTest::newRow("block locale number")
        << QByteArray(R"({"activities":[{"blocks":[{"locale":1}]}]})");
    // Unlike null, which is skipped, a number among the activities throws, even after a good
    // activity.
    QTest::newRow("activity a number") << QByteArray(R"({"activities":[{"sequence":1},4]})");
    QTest::newRow("block a text") << QByteArray(R"({"activities":[{"blocks":["b1"]}]})");
    // One unreadable block brings down the whole lesson; the good block before it is not kept as a
    // partial result.
    QTest::newRow("second block fails the lesson")
        << QByteArray(R"({"activities":[{"blocks":[{"key":"a"},{"key":{}}]}]})");
    // An exercise that could not be shown fails the lesson while it opens, on any step.
    const auto laterStep = [](const char* payload) {
        // The first activity is sound, with a text and a complete exercise, and has no sequence,
        // so it sorts as 0. The payload under test goes into the activity with sequence 2. The
        // closing text ends, in turn, the block, the blocks, the activity, the activities and the
        // lesson, so the payload must be one complete JSON object.
        return QByteArray(R"({"activities":[{"blocks":[{"type":"text","payload":{"text":"Hej"}},)"
                          R"({"type":"exercise","payload":{"question_type":"single_choice",)"
                          R"("options":[{"key":"a","text":"A"}]}}]},{"sequence":2,"blocks":[)"
                          R"({"type":"exercise","key":"x","payload":)") +
               payload + "}]}]}";
    };
    QTest::newRow("later exercise: points text")
        << laterStep(R"({"question_type":"short_answer","points":"2"})");
    QTest::newRow("later exercise: is_true text")
        << laterStep(R"({"question_type":"true_false","is_true":"yes"})");
    QTest::newRow("later exercise: option key number")
        << laterStep(R"({"question_type":"single_choice","options":[{"key":1,"text":"A"}]})");
    QTest::newRow("later exercise: option text list")
        << laterStep(R"({"question_type":"single_choice","options":[{"key":"a","text":["A"]}]})");
    QTest::newRow("later exercise: option is_correct text") << laterStep(
        R"({"question_type":"single_choice","options":[{"key":"a","text":"A","is_correct":"y"}]})");
}

void TestLesson::failsOnMembersOfTheWrongType() {
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(RecordTypeError, Lesson::fromJson(jsonObject(json)));
}

void TestLesson::blockReadsItsMembers() {
    const LessonContentBlock read = block(R"({"key":"b1","sequence":4.7,"type":"note","locale":"sv",
                  "payload":{"text":"Hej","asset_id":"a9"}})");
    QCOMPARE(read.key(), "b1");
    QCOMPARE(read.sequence(), 4);
    QCOMPARE(read.type(), "note");
    QCOMPARE(read.displayText(), "Hej");
    QCOMPARE(read.assetId(), "a9");

    // A payload that is a list reads as empty instead of throwing, and the text inside its first
    // entry is not looked at. The missing members show the defaults: an empty key, sequence 0 and
    // type text.
    const LessonContentBlock bare = block(R"({"payload":[{"text":"x"}]})");
    QCOMPARE(bare.key(), "");
    QCOMPARE(bare.sequence(), 0);
    QCOMPARE(bare.type(), "text");
    QVERIFY(bare.payload().isEmpty());
    QCOMPARE(bare.displayText(), "");
    QCOMPARE(bare.assetId(), "");
}

void TestLesson::decidesWhetherABlockHasContent_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("hasContent");

    // An exercise has content whatever its payload; the other known types are judged by what their
    // payload holds.
    QTest::newRow("exercise, empty payload") << QByteArray(R"({"type":"exercise"})") << true;
    QTest::newRow("text by default, blank") << QByteArray(R"({"payload":{"text":"   "}})") << false;
    QTest::newRow("text by default") << QByteArray(R"({"payload":{"text":" Hej "}})") << true;
    QTest::newRow("text without text") << QByteArray(R"({"type":"text"})") << false;
    QTest::newRow("instruction") << QByteArray(
                                        R"({"type":"instruction","payload":{"text":"بخوانید"}})")
                                 << true;
    QTest::newRow("transcript blank")
        << QByteArray(R"({"type":"transcript","payload":{"text":"\n\t"}})") << false;
    QTest::newRow("note") << QByteArray(R"({"type":"note","payload":{"text":"x"}})") << true;
    QTest::newRow("example blank")
        << QByteArray(R"({"type":"example","payload":{"text":" "}})") << false;
    // Only objects count as items, so [1,2] is the same as no items, while the {} of the next row
    // is enough without any members.
    QTest::newRow("vocabulary without objects")
        << QByteArray(R"({"type":"vocabulary","payload":{"items":[1,2]}})") << false;
    QTest::newRow("vocabulary with an empty object")
        << QByteArray(R"({"type":"vocabulary","payload":{"items":[1,{}]}})") << true;
    QTest::newRow("vocabulary items not a list")
        << QByteArray(R"({"type":"vocabulary","payload":{"items":{"a":{}}}})") << false;
    QTest::newRow("dialogue with a line")
        << QByteArray(R"({"type":"dialogue","payload":{"lines":[{"text":"Hej"}]}})") << true;
    QTest::newRow("dialogue without lines") << QByteArray(R"({"type":"dialogue"})") << false;
    QTest::newRow("table with a column")
        << QByteArray(R"({"type":"table","payload":{"columns":["a"]}})") << true;
    QTest::newRow("table with columns object")
        << QByteArray(R"({"type":"table","payload":{"columns":{}}})") << false;
    QTest::newRow("table with no columns")
        << QByteArray(R"({"type":"table","payload":{"columns":[]}})") << false;
    // An asset id is not trimmed, so a single space counts as an id, whereas a text of spaces is
    // no content. The empty id in the video row does not count.
    QTest::newRow("image with blank asset")
        << QByteArray(R"({"type":"image","payload":{"asset_id":" "}})") << true;
    QTest::newRow("image without asset") << QByteArray(R"({"type":"image"})") << false;
    QTest::newRow("audio") << QByteArray(R"({"type":"audio","payload":{"asset_id":"a"}})") << true;
    QTest::newRow("video with empty asset")
        << QByteArray(R"({"type":"video","payload":{"asset_id":""}})") << false;
    // An unknown type has no content even with a text and an asset id. Upper and lower case matter
    // in the match, so "Text" in the next row is unknown too.
    QTest::newRow("unknown type") << QByteArray(
                                         R"({"type":"quiz","payload":{"text":"x","asset_id":"a"}})")
                                  << false;
    QTest::newRow("type in other case")
        << QByteArray(R"({"type":"Text","payload":{"text":"x"}})") << false;
}

void TestLesson::decidesWhetherABlockHasContent() {
    QFETCH(QByteArray, json);
    QFETCH(bool, hasContent);
    QCOMPARE(block(json).hasContent(), hasContent);
}

void TestLesson::payloadTextsOfTheWrongTypeReadAsEmpty_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("displayText");
    QTest::addColumn<QString>("assetId");
    QTest::addColumn<bool>("hasContent");

    // A text of the wrong type inside the payload reads as empty, unlike a wrong member of the
    // block itself, such as its key, which throws.
    QTest::newRow("text number, text block") << QByteArray(R"({"payload":{"text":3}})") << ""
                                             << "" << false;
    QTest::newRow("text list, note block")
        << QByteArray(R"({"type":"note","payload":{"text":["a"]}})") << ""
        << "" << false;
    QTest::newRow("text number, image block")
        << QByteArray(R"({"type":"image","payload":{"text":3,"asset_id":"a"}})") << ""
        << "a" << true;
    QTest::newRow("asset id number, image block")
        << QByteArray(R"({"type":"image","payload":{"asset_id":7}})") << ""
        << "" << false;
    QTest::newRow("asset id object, text block")
        << QByteArray(R"({"payload":{"text":"x","asset_id":{}}})") << "x"
        << "" << true;
    QTest::newRow("exercise") << QByteArray(
                                     R"({"type":"exercise","payload":{"text":1,"asset_id":2}})")
                              << ""
                              << "" << true;
}

void TestLesson::payloadTextsOfTheWrongTypeReadAsEmpty() {
    QFETCH(QByteArray, json);
    QFETCH(QString, displayText);
    QFETCH(QString, assetId);
    QFETCH(bool, hasContent);
    const LessonContentBlock read = block(json);
    QCOMPARE(read.displayText(), displayText);
    QCOMPARE(read.assetId(), assetId);
    QCOMPARE(read.hasContent(), hasContent);
    // Nor does such a block keep its lesson from opening.
    const Lesson lesson = Lesson::fromJson(
        jsonObject(R"({"activities":[{"blocks":[{"payload":{"text":"Hej"}},)" + json + "]}]}"));
    // Two blocks mean that the row's block was kept next to the good one, not dropped to let the
    // lesson open.
    QCOMPARE(lesson.activities().first().blocks().size(), 2);
}

QTEST_GUILESS_MAIN(TestLesson)
#include "tst_lesson.moc"
