// The section exam and placement page: the answers each kind of question stores, what counts as
// answered, the submission against the service, the result with its one way on, trying again,
// continuing, confirming a placement, and the page in both directions.

#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "screen_fixture.h"
#include "scripted_media.h"
#include "settle.h"

#include "app/mivo_screen.h"
#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "screens/exam/exam_blank_sentence.h"
#include "screens/exam/exam_choice_row.h"
#include "screens/exam/exam_match_board.h"
#include "screens/exam/exam_order_list.h"
#include "screens/exam/exam_true_false.h"
#include "screens/lesson/lesson_text_controller.h"
#include "screens/section_exam_screen.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_score_bar.h"
#include "ui/kit/mivo_text_field.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

// Lets the table of results carry an action as a column: QTest keeps column values in a QVariant,
// which needs the type to be known to Qt's meta-type system. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(SectionExamScreen::Action)

namespace {

// The ids in these three paths are tied to the rest of the tests: Page opens the screen as
// enrolment "e1" and section "s1", and the placement results carry the attempt "pa-1". Change them
// together.
const QByteArray submitPath = "/api/v1/enrollments/e1/sections/s1/exam/submissions";
const QByteArray placementPath = "/api/v1/enrollments/e1/placement/attempts";
const QByteArray confirmPath = "/api/v1/enrollments/e1/placement/attempts/pa-1/confirm";

// Text that is not a valid JSON object gives an empty object and no error, so a slip in one of the
// raw strings shows up only as absent fields.
QJsonObject parse(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// A JSON value written as text ("null" for none), for the tables.
QJsonValue valueOf(const QString& json) {
    // An empty text stands for an answer that is not there at all, which is kept apart from
    // "null", an answer that is there but has no value.
    if (json.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Wrapped in brackets so that a bare text, flag or number can be parsed as the single element
    // of an array.
    return QJsonDocument::fromJson(("[" + json + "]").toUtf8()).array().first();
}

// The reverse of valueOf: the value is written as a one-element array and the brackets are cut
// off, so the text b comes back as "b" with its quotes. An absent value gives an empty string,
// which the tables use for "nothing stored".
QString textOf(const QJsonValue& value) {
    if (value.isUndefined())
        return {};
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// One item of every kind; the key is the item's type.
QJsonObject itemOf(const QString& type) {
    // The table's names are not always item types: fill_blank_two and fill_blank_none are both
    // served as fill_blank and differ only in their prompts. Runs of two, three and four
    // underscores are used as blanks, a single underscore is not one. The type drawing is there as
    // a kind the page has no input for.
    static const QHash<QString, QString> items{
        {"single_choice",
         R"({"type":"single_choice","prompt":{"text":"«Tack» یعنی چه؟"},
             "options":[{"key":"a","text":"سلام"},{"key":"b","text":"ممنون"},7]})"},
        {"multiple_choice",
         R"({"type":"multiple_choice","prompt":{"text":"Which are numbers?"},
             "options":[{"key":"a","text":"fem"},{"key":"b","text":"sju"},{"key":"c","text":"katt"}]})"},
        {"short_answer", R"({"type":"short_answer","prompt":{"text":"Skriv «hej»."}})"},
        {"fill_blank", R"({"type":"fill_blank","prompt":{"text":"Jag __ Sara."}})"},
        {"fill_blank_two",
         R"({"type":"fill_blank","prompt":{"text":"Jag ___ Sara och ____ Iran."}})"},
        {"fill_blank_none", R"({"type":"fill_blank","prompt":{"text":"Jag _ Sara."}})"},
        {"ordering",
         R"({"type":"ordering","prompt":{"text":"Ordna.","items":["Iran","kommer","Jag","från"]}})"},
        {"matching",
         R"({"type":"matching","prompt":{"text":"Para ihop.","left_items":["hej","tack"],
             "right_options":["ممنون","سلام"]}})"},
        {"true_false",
         R"({"type":"true_false","prompt":{"text":"درست یا نادرست؟",
             "statements":[{"text":"«Hej då» یعنی خداحافظ."},{"text":"«God morgon» یعنی شب بخیر."}]}})"},
        {"listening",
         R"({"type":"listening","prompt":{"text":"Lyssna.","audio_asset_id":"aud-1","max_plays":3}})"},
        {"speaking", R"({"type":"speaking","prompt":{"text":"Säg hej.","max_seconds":30}})"},
        {"drawing", R"({"type":"drawing","prompt":{"text":"Rita en katt."}})"},
    };
    QJsonObject item = parse(items.value(type));
    // Every item gets the key "q", so a test that puts several into one exam has to give the
    // others keys of their own. A name that is not in the table yields an object with nothing but
    // this key.
    item.insert("key", "q");
    return item;
}

// The extra entries are inserted last and so replace a default of the same name. The passing score
// of 70 given here is the number the result and score tests expect.
QJsonObject examOf(const QJsonArray& items, const QJsonObject& extra = {}) {
    QJsonObject exam{{"title", "آزمون بخش ۱"}, {"passing_score", 70}, {"items", items}};
    for (auto entry = extra.begin(); entry != extra.end(); ++entry)
        exam.insert(entry.key(), entry.value());
    return exam;
}

// Every kind of question once, keyed by its type.
QJsonObject wholeExam() {
    QJsonArray items;
    for (const char* type : {"single_choice", "multiple_choice", "short_answer", "fill_blank",
                             "ordering", "matching", "true_false", "listening", "speaking"}) {
        QJsonObject item = itemOf(QString::fromLatin1(type));
        // Replaces the "q" that itemOf gave, since answers are stored by key and the nine items
        // would otherwise share one.
        item.insert("key", QString::fromLatin1(type));
        items.append(item);
    }
    return examOf(items);
}

// Opens the client's token store to the fixture: the canned session read it before its token was
// put there.
struct TokenOpener : CoreApi {
    using CoreApi::_saveTokens;
};

// One exam page in a window over canned holders, talking to the fake service as enrolment "e1".
struct Page {
    // The order of the members matters: the fixture is built with the fake's address, so the fake
    // has to exist first, and being declared first it is also destroyed last.
    FakeService fake;
    ScreenFixture fixture{CannedState{.service = fake.baseUrl()}};
    // Deleted by the destructor. A test that deletes the screen earlier has to set this to null,
    // or it would be deleted twice.
    SectionExamScreen* screen = nullptr;

    explicit Page(const QJsonObject& exam, bool placement = false,
                  std::optional<QJsonObject> pending = std::nullopt,
                  Qt::LayoutDirection direction = Qt::RightToLeft, QSize size = QSize(420, 800)) {
        // Naming the member through TokenOpener is what gives access to it. The pointer still has
        // the type of a CoreApi member, so it can be called on the fixture's client, which is no
        // TokenOpener. The tokens are awaited before the screen exists, so its first requests
        // already carry them.
        const auto save = &TokenOpener::_saveTokens;
        await((fixture.api.*
               save)(QJsonObject{{"access_token", "canned"}, {"refresh_token", "canned-refresh"}}));
        // The route is that of a real visit, because tests read the address afterwards to see
        // whether a button led back to "/courses/sv-fa" or left the learner where they were.
        fixture.router->setNewRoutePath(QUrl(placement
                                                 ? QStringLiteral("/courses/sv-fa/placement")
                                                 : QStringLiteral("/courses/sv-fa/exams/s1")));
        fixture.setDirection(direction);
        // A placement has no section, so a null id is passed for it. A result given as pending
        // makes the page open on that result at once, without a submission.
        screen = fixture.make<SectionExamScreen>(QStringLiteral("e1"),
                                                 placement ? QString() : QStringLiteral("s1"), exam,
                                                 placement, pending);
        fixture.show(size);
    }
    ~Page() {
        // The screen goes first and then its requests are waited for, while the client and the
        // service still exist. A reply that is still parked would keep this wait from ending, so a
        // test has to release what it holds.
        delete screen;
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
    }

    QString text(const char* key, const AppStrings::Values& values = {}) const {
        // Looked up through the screen, so the words follow its language; this cannot be called
        // once the screen has been deleted.
        return AppStrings::of(screen).text(QString::fromLatin1(key), values);
    }
    // Expects the button to accept the press. A test of a press that must be refused calls
    // activate() itself. A failed check ends only this helper, not the test that called it.
    void press(MivoPressable* button) {
        QVERIFY(button);
        QVERIFY(button->activate());
    }
    // Waits until the page is no longer busy, which is at once when unanswered questions keep it
    // from sending. Not for use with a parked reply: the page would stay busy until the test
    // releases it, and the test could not get that far.
    void submit() {
        press(screen->actionButton());
        settle([this] { return !screen->isBusy(); }, "the submission");
    }
    // Typed into the field's editor, a line or a box of several lines.
    void type(MivoTextField* field, const QString& text) {
        QVERIFY(field);
        // Goes through key events like real typing, so the text is added to whatever the field
        // already holds.
        QTest::keyClicks(field->editor(), text);
    }

    // Answers the item under `key` the way its input would: "tap:0,1" taps options, "type:x"
    // types into the field, "blanks:a|b" fills the blanks, "match:l=r;l=r" links, "tf:T-" picks
    // per statement (T, F, or - for none), "asset:id" ends a recording, "down:i" moves an order's
    // item i one place down, "keep" keeps the order as it stands, "show" only shows.
    void answer(const QString& key, const QString& action) {
        // Only the first colon separates, so the rest may contain others. "down:0" gives the verb
        // "down" and the rest "0"; "keep" has an empty rest.
        const QString verb = action.section(':', 0, 0);
        const QString rest = action.section(':', 1);
        if (verb == u"tap") {
            // The rows are tapped one after another in the order given, and a tap on a chosen row
            // counts as a tap too: "2,0" and "1,1" are different stories for a multiple choice.
            for (const QString& index : rest.split(',', Qt::SkipEmptyParts))
                press(screen->choiceRows(key).at(index.toInt()));
        } else if (verb == u"type") {
            type(screen->textField(key), rest);
        } else if (verb == u"blanks") {
            const QList<ExamInlineBlank*> blanks = screen->blankSentence(key)->blanks();
            // Empty parts are kept here, unlike in the taps and the pairs: "heter|" must give two
            // texts, the second one empty, so that a half-filled sentence can be tested.
            const QStringList texts = rest.split('|');
            for (qsizetype i = 0; i < texts.size(); ++i) {
                MivoLineEditor* editor = blanks.at(i)->editor();
                // Qt's line edits report textEdited for typing only and not for text set by code,
                // so the signal is sent by hand; the page is meant to hear of the change as if it
                // had been typed.
                editor->setText(texts.at(i));
                emit editor->textEdited(texts.at(i));
            }
        } else if (verb == u"match") {
            ExamMatchBoard::Pairs pairs;
            // Each pair is "left=right", and the left item becomes the key. "tack=" gives an empty
            // right side, which the page has to treat as unanswered.
            for (const QString& pair : rest.split(';', Qt::SkipEmptyParts))
                pairs.insert(pair.section('=', 0, 0), pair.section('=', 1));
            QVERIFY(screen->matchBoard(key));
            // The board reports a whole new map, as after a tap.
            screen->_store(key, [&] {
                QJsonObject object;
                for (auto pair = pairs.begin(); pair != pairs.end(); ++pair)
                    object.insert(pair.key(), pair.value());
                return object;
            }());
        } else if (verb == u"tf") {
            ExamTrueFalse* input = screen->trueFalse(key);
            // The position in the text is the number of the statement, and the first pill is true,
            // the second false. "-F" leaves statement 0 alone and answers only statement 1.
            for (qsizetype i = 0; i < rest.size(); ++i) {
                if (rest.at(i) != u'-')
                    press(input->pills(int(i)).at(rest.at(i) == u'T' ? 0 : 1));
            }
        } else if (verb == u"down") {
            ExamOrderRow* row = screen->orderList(key)->rows().at(rest.toInt());
            // Moves the row from the keyboard: it needs the focus first, then Alt and Down shift
            // it by one place. "down:0" turns Iran, kommer, Jag into kommer, Iran, Jag.
            row->setFocus();
            QTest::keyClick(row, Qt::Key_Down, Qt::AltModifier);
        } else if (verb == u"keep") {
            // The button is offered only while the served order does not yet count as an answer,
            // so it has to be visible before the press and gone after it.
            MivoButton* keep = screen->keepOrderButton(key);
            QVERIFY(keep && keep->isVisible());
            press(keep);
            QVERIFY(!keep->isVisible());
        } else if (verb == u"asset") {
            // Speaks to the page as the recorder would, without recording anything. "asset:"
            // passes an empty id, the case of an upload that came back without one.
            const std::optional<ExamRecorder::Inputs> inputs = screen->recorderInputs(key);
            QVERIFY(inputs);
            inputs->onAsset(std::nullopt); // a new recording withdraws the answer first
            inputs->onAsset(rest);
        } else {
            // A verb that is none of the above fails here, so a misspelt action in a table cannot
            // pass as one that does nothing.
            QCOMPARE(verb, QStringLiteral("show"));
        }
    }
};

} // namespace

// Every test opens its own Page and so has its own service, client and route. Only the scripted
// media backend lives as long as the test object; the players it has collected stay in its list
// from one test to the next.
class TestSectionExamScreen : public QObject {
    Q_OBJECT

    // The speaking items' recorders get a scripted microphone, never the machine's.
    test::ScriptedMediaBackend _media;

private slots:
    void promptDirection_data();
    void promptDirection();
    void isIncomplete_data();
    void isIncomplete();
    void answerShapes_data();
    void answerShapes();
    void itemsAndDefaults();
    void missingAnswersSendNothing();
    void submissionSendsTheAnswersAndShowsTheResult();
    void aFailedSubmissionKeepsEverything();
    void placementIsSubmittedWithoutASection();
    void resultTable_data();
    void resultTable();
    void pendingReviewGoesBackToTheCourse();
    void keyboardStaysInThePageAfterSubmitting_data();
    void keyboardStaysInThePageAfterSubmitting();
    void keyboardStaysOnThePlayButton_data();
    void keyboardStaysOnThePlayButton();
    void tryAgainStartsAfreshWithoutARequest();
    void continueMarksCourseDataStale();
    void confirmingAPlacement_data();
    void confirmingAPlacement();
    void soundInputsReachTheServiceThroughThePage();
    void aLateReplyChangesNothing();
    void pageInBothDirections_data();
    void pageInBothDirections();
    void orderListIsNamedByItsQuestion_data();
    void orderListIsNamedByItsQuestion();
};

void TestSectionExamScreen::promptDirection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtl");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("Swedish") << "Jag heter Sara." << false;
    QTest::newRow("Persian") << "«Tack» یعنی چه؟" << true;
    // One Arabic letter anywhere is enough; the direction does not follow the first letter or the
    // majority.
    QTest::newRow("one Arabic letter late") << "Hej hej hej ب" << true;
    // The rows with single code points mark out the ranges: 0xFB50 still counts as right to left
    // and 0xFE70 no longer does, while 0x08A0 belongs to a range of its own.
    QTest::newRow("presentation form") << QString(QChar(0xFB50)) << true;
    QTest::newRow("past the presentation forms") << QString(QChar(0xFE70)) << false;
    QTest::newRow("supplement") << QString(QChar(0x08A0)) << true;
    // The emoji is two UTF-16 units outside the ranges, and neither half may be taken for a
    // right-to-left letter.
    QTest::newRow("emoji pair") << QStringLiteral("Hej 😀") << false;
}

void TestSectionExamScreen::promptDirection() {
    QFETCH(QString, text);
    QFETCH(bool, rtl);
    QCOMPARE(SectionExamScreen::_promptDirection(text), rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

void TestSectionExamScreen::isIncomplete_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("incomplete");
    QTest::newRow("none") << "" << true;
    QTest::newRow("null") << "null" << true;
    QTest::newRow("empty text") << R"("")" << true;
    // Spaces count as an answer and are not trimmed away; only a text of length zero is
    // incomplete.
    QTest::newRow("spaces") << R"("  ")" << false;
    QTest::newRow("text") << R"("b")" << false;
    QTest::newRow("empty list") << "[]" << true;
    // A list or an object is incomplete when it is empty or when one of its values is itself empty
    // or null, so a single gap is enough: ["heter",""] fails although one blank is filled.
    QTest::newRow("list with an empty text") << R"(["heter",""])" << true;
    QTest::newRow("list with none") << "[true,null]" << true;
    QTest::newRow("list of flags") << "[true,false]" << false;
    QTest::newRow("empty object") << "{}" << true;
    QTest::newRow("object with an empty value") << R"({"hej":""})" << true;
    QTest::newRow("object with none") << R"({"hej":null})" << true;
    QTest::newRow("recording") << R"({"asset_id":"up-1"})" << false;
    // False and zero are answers like any other. A test for truth instead of presence would reject
    // them.
    QTest::newRow("false") << "false" << false;
    QTest::newRow("zero") << "0" << false;
}

void TestSectionExamScreen::isIncomplete() {
    QFETCH(QString, value);
    QFETCH(bool, incomplete);
    QCOMPARE(SectionExamScreen::_isIncomplete(valueOf(value)), incomplete);
}

// The item is a name known to itemOf and the action is one that Page::answer understands. The
// stored answer is compact JSON, so texts carry their quotes, and object keys appear in sorted
// order.
void TestSectionExamScreen::answerShapes_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("stored"); // empty: no answer stored
    QTest::addColumn<bool>("answered");

    // The second tap replaces the first choice, so only "b" is left, as a plain text and not a
    // list.
    QTest::newRow("single choice") << "single_choice"
                                   << "tap:0,1"
                                   << R"("b")" << true;
    // The list keeps the order of the taps: "c" was tapped before "a" and stays in front of it.
    QTest::newRow("multiple choice, in the order chosen") << "multiple_choice"
                                                          << "tap:2,0"
                                                          << R"(["c","a"])" << true;
    // Tapping the same option twice takes it back. The empty list remains stored, but it must not
    // count as an answer.
    QTest::newRow("multiple choice, all taken back") << "multiple_choice"
                                                     << "tap:1,1"
                                                     << "[]" << false;
    // The text is stored exactly as typed, with the spaces around it; the page does not tidy up
    // what the learner wrote.
    QTest::newRow("short answer, spaces untrimmed") << "short_answer"
                                                    << "type:  hej "
                                                    << R"("  hej ")" << true;
    QTest::newRow("short answer, only spaces") << "short_answer"
                                               << "type:  "
                                               << R"("  ")" << true;
    QTest::newRow("one blank: a text") << "fill_blank"
                                       << "blanks:heter"
                                       << R"("heter")" << true;
    // The number of blanks decides the shape: one blank stores a text, two or more a list with one
    // text per blank, in sentence order.
    QTest::newRow("two blanks: a list") << "fill_blank_two"
                                        << "blanks:heter|kommer"
                                        << R"(["heter","kommer"])" << true;
    // The half-filled list is stored, so nothing typed is lost, yet the question stays open until
    // the second blank has a text.
    QTest::newRow("two blanks, one empty") << "fill_blank_two"
                                           << "blanks:heter|"
                                           << R"(["heter",""])" << false;
    // A prompt in which no blank is found gets an ordinary text field, so the question can still
    // be answered.
    QTest::newRow("no blank: a typed text") << "fill_blank_none"
                                            << "type:heter"
                                            << R"("heter")" << true;
    // The items are on the screen in some order from the start, but that order is the served one
    // and not the learner's. Nothing is stored until an item is moved or the order is explicitly
    // kept.
    QTest::newRow("ordering as served: no answer yet") << "ordering"
                                                       << "show"
                                                       << "" << false;
    QTest::newRow("ordering, an item moved") << "ordering"
                                             << "down:0"
                                             << R"(["kommer","Iran","Jag","från"])" << true;
    QTest::newRow("ordering, the order kept") << "ordering"
                                              << "keep"
                                              << R"(["Iran","kommer","Jag","från"])" << true;
    QTest::newRow("matching") << "matching"
                              << "match:hej=سلام;tack=ممنون"
                              << R"({"hej":"سلام","tack":"ممنون"})" << true;
    QTest::newRow("matching with an empty option") << "matching"
                                                   << "match:hej=سلام;tack="
                                                   << R"({"hej":"سلام","tack":""})" << false;
    QTest::newRow("true/false, both") << "true_false"
                                      << "tf:TF"
                                      << "[true,false]" << true;
    // A statement without a pick holds its place as null, so that the answers stay lined up with
    // the statements: "-F" stores [null,false] and is incomplete.
    QTest::newRow("true/false, second only") << "true_false"
                                             << "tf:-F"
                                             << "[null,false]" << false;
    QTest::newRow("listening") << "listening"
                               << "type:Jag heter Sara"
                               << R"("Jag heter Sara")" << true;
    QTest::newRow("speaking") << "speaking"
                              << "asset:up-7"
                              << R"({"asset_id":"up-7"})" << true;
    // Without an id there is nothing to hand in, so the earlier withdrawal stands and no answer is
    // stored, rather than an object with an empty id.
    QTest::newRow("speaking, upload without an id") << "speaking"
                                                    << "asset:"
                                                    << "" << false;
    // An item of an unknown kind is still counted in the total, so an exam that contains one
    // cannot be submitted.
    QTest::newRow("unknown type: no input") << "drawing"
                                            << "show"
                                            << "" << false;
}

void TestSectionExamScreen::answerShapes() {
    QFETCH(QString, item);
    QFETCH(QString, action);
    QFETCH(QString, stored);
    QFETCH(bool, answered);

    Page page(examOf({itemOf(item)}));
    // Nothing counts as answered before the learner acts.
    QCOMPARE(page.screen->answeredText()->text(),
             page.text("examAnswered", {{"done", 0}, {"total", 1}}));
    page.answer("q", action);
    // Compared as text, which also tells an absent answer, the empty string, from a stored but
    // empty one such as "[]".
    QCOMPARE(textOf(page.screen->answers().value("q")), stored);
    QCOMPARE(page.screen->answeredCount(), answered ? 1 : 0);
    QCOMPARE(page.screen->answeredText()->text(),
             page.text("examAnswered", {{"done", answered ? 1 : 0}, {"total", 1}}));
    // Each input shows what the page holds.
    if (item.endsWith(u"choice")) {
        // Holds for both single_choice and multiple_choice. The rows are matched with the keys a,
        // b and c by position; the stored value is a list for the multiple choice and a plain text
        // for the single one, so both shapes are checked here.
        const QList<ExamChoiceRow*> rows = page.screen->choiceRows("q");
        const QJsonValue value = page.screen->answers().value("q");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QJsonValue key(QStringList{"a", "b", "c"}.at(i));
            QCOMPARE(rows.at(i)->isChosen(),
                     value.isArray() ? value.toArray().contains(key) : value == key);
        }
    }
    if (item == u"speaking")
        QCOMPARE(page.screen->recorderInputs("q")->hasAnswer, answered);

    // Submitting checks the same rule.
    page.fake.on("POST", submitPath, FakeReply::json(QJsonObject{{"passed", true}}, 201));
    page.submit();
    // The reply is prepared in every row, so a request that should not have been sent would be
    // counted here rather than fail for want of a route. The submission must agree with
    // answeredCount() in every case.
    QCOMPARE(page.fake.requestsTo(submitPath).size(), answered ? 1 : 0);
    if (!answered)
        QCOMPARE(page.screen->error(), std::optional(page.text("answerEveryQuestion")));
}

void TestSectionExamScreen::itemsAndDefaults() {
    // Non-objects are skipped; keys fall back to the position among the objects; points and
    // prompt texts have defaults.
    QJsonObject first = itemOf("short_answer");
    first.remove("key");
    first.insert("prompt", QJsonObject());
    QJsonObject second = itemOf("short_answer");
    second.remove("key");
    second.insert("points", 1.5);
    // Two real items stand between entries that are none, followed by nine more, which makes 2 + 9
    // = 11 cards. The real ones sit at positions 1 and 3 of the array but get the keys question-1
    // and question-2.
    QJsonArray items{"not an item", first, 3, second};
    for (int i = 0; i < 9; ++i) {
        QJsonObject more = itemOf("short_answer");
        more.insert("key", QStringLiteral("more-%1").arg(i));
        if (i == 0)
            more.insert("points", QJsonValue::Null); // like an absent value
        items.append(more);
    }
    // Only the items are given, neither title nor passing score, so that the page has to fill in
    // its own.
    Page page(QJsonObject{{"items", items}});
    SectionExamScreen* screen = page.screen;
    const QList<MivoCard*> cards = screen->questionCards();
    QCOMPARE(cards.size(), 11);
    QVERIFY(screen->textField("question-1"));
    QVERIFY(screen->textField("question-2"));
    const auto texts = [](QWidget* card) {
        QStringList shown;
        for (const DirectedText* text : card->findChildren<DirectedText*>())
            shown.append(text->text());
        return shown;
    };
    // The first item has neither prompt text nor points. Its heading pads the number to two
    // digits, "01", while the fallback for the prompt uses the plain number 1.
    const QStringList firstTexts = texts(cards.at(0));
    QVERIFY(firstTexts.contains(page.text("questionNumber", {{"number", "01"}})));
    QVERIFY(firstTexts.contains(page.text("points", {{"points", "1"}})));
    QVERIFY(firstTexts.contains(page.text("questionFallback", {{"number", 1}})));
    // Points are not rounded to whole numbers: 1.5 stays 1.5. A null counts as not given and shows
    // 1, and the tenth card shows "10" without any padding.
    QVERIFY(texts(cards.at(1)).contains(page.text("points", {{"points", "1.5"}})));
    QVERIFY(texts(cards.at(2)).contains(page.text("points", {{"points", "1"}})));
    QVERIFY(texts(cards.at(9)).contains(page.text("questionNumber", {{"number", "10"}})));
    // The definition's defaults: the section exam's title, a pass mark of 70, required.
    QCOMPARE(screen->titleText()->text(), page.text("sectionExam"));
    QCOMPARE(screen->introText()->text(), page.text("examPassRule", {{"score", 70}}));
    QCOMPARE(screen->scoreNumber()->text(), page.text("percent", {{"percent", 70}}));
    QCOMPARE(screen->scoreCaption()->text(), page.text("pathPassingScore"));
    QCOMPARE(screen->scoreBar()->isVisible(), true);
    QCOMPARE(screen->actionButton()->label(), page.text("submitExam"));
}

void TestSectionExamScreen::missingAnswersSendNothing() {
    // Two items under one key can never be complete; nor can an item without an input.
    QJsonObject twin = itemOf("short_answer");
    Page page(examOf({itemOf("short_answer"), twin}));
    // Both items share the one entry "q" in the answers, so a single typed text does not complete
    // the exam, and the page must say so instead of sending.
    page.answer("q", "type:hej");
    page.submit();
    QCOMPARE(page.screen->error(), std::optional(page.text("answerEveryQuestion")));
    QVERIFY(page.screen->errorNotice()->isVisible());
    QVERIFY(page.fake.requestsTo(submitPath).isEmpty());

    // A definition without items submits an empty answers object.
    Page empty(QJsonObject{{"items", QJsonArray{1, "two"}}});
    QCOMPARE(empty.screen->answeredText()->text(),
             empty.text("examAnswered", {{"done", 0}, {"total", 0}}));
    empty.fake.on("POST", submitPath, FakeReply::json(QJsonObject{{"passed", true}}, 201));
    empty.submit();
    // value(0) gives a default request when none was sent, so that case ends as a failed
    // comparison and not as a crash on an empty list.
    QCOMPARE(empty.fake.requestsTo(submitPath).value(0).json().toObject(),
             QJsonObject({{"answers", QJsonObject()}}));
}

void TestSectionExamScreen::submissionSendsTheAnswersAndShowsTheResult() {
    Page page(wholeExam());
    SectionExamScreen* screen = page.screen;
    QCOMPARE(screen->questionCards().size(), 9);
    // While questions are being answered the study tracker is active and records for this
    // enrolment with the exam as its source.
    QCOMPARE(screen->tracker()->inputs().source, QStringLiteral("exam"));
    QCOMPARE(screen->tracker()->inputs().enrollmentId, QStringLiteral("e1"));
    QVERIFY(screen->tracker()->inputs().active);
    // The clip, the limit of 3 plays and the 30 seconds come from the prompts of the items and
    // have to reach the inputs unchanged.
    QCOMPARE(screen->listenInputs("listening")->clipAssetId, QStringLiteral("aud-1"));
    QCOMPARE(screen->listenInputs("listening")->playLimit, 3);
    QCOMPARE(screen->recorderInputs("speaking")->secondsLimit, 30);

    page.answer("single_choice", "tap:1");
    page.answer("multiple_choice", "tap:0,1");
    page.answer("short_answer", "type:hej");
    page.answer("fill_blank", "blanks:heter");
    page.answer("matching", "match:hej=سلام;tack=ممنون");
    page.answer("true_false", "tf:TF");
    page.answer("listening", "type:Jag heter Sara");
    page.answer("speaking", "asset:up-1");
    // Eight of nine: the ordering list is on the screen, but its served order does not count until
    // it is kept in the next step.
    QCOMPARE(screen->answeredText()->text(),
             page.text("examAnswered", {{"done", 8}, {"total", 9}}));
    page.answer("ordering", "keep");
    QCOMPARE(screen->answeredText()->text(),
             page.text("examAnswered", {{"done", 9}, {"total", 9}}));

    // The reply is parked so that the page can be looked at while it waits. This is why the button
    // is pressed directly here and not through submit(), which would wait for the page to be done.
    page.fake.on("POST", submitPath,
                 FakeReply::json(QJsonObject{{"passed", true}, {"score", 91}}, 201).parked());
    page.press(screen->actionButton());
    settle([&] { return page.fake.heldCount() == 1; }, "the submission to arrive");
    QVERIFY(screen->isBusy());
    QCOMPARE(screen->actionButton()->label(), page.text("checkingAnswers"));
    QVERIFY(!screen->actionButton()->activate()); // a second tap sends nothing
    QCOMPARE(page.fake.requestsTo(submitPath).size(), 1);
    const QJsonObject sent = page.fake.requestsTo(submitPath).first().json().toObject();
    // Checks every shape of answer in one request: text, list, object, flags and recording, each
    // under its item's key. Objects are compared by content, so the order of the keys does not
    // matter.
    QCOMPARE(sent.value("answers").toObject(),
             parse(R"({"single_choice":"b","multiple_choice":["a","b"],"short_answer":"hej",
                       "fill_blank":"heter","ordering":["Iran","kommer","Jag","från"],
                       "matching":{"hej":"سلام","tack":"ممنون"},"true_false":[true,false],
                       "listening":"Jag heter Sara","speaking":{"asset_id":"up-1"}})"));

    page.fake.releaseHeld();
    // The answers are gone from the screen once a result is there: the question cards are removed
    // and the score, the headline and the button change to those of the result.
    settle([&] { return screen->result().has_value(); }, "the result");
    QVERIFY(!screen->isBusy());
    QVERIFY(screen->questionCards().isEmpty());
    QCOMPARE(screen->headline()->text(), page.text("sectionUnlocked"));
    QCOMPARE(screen->scoreNumber()->text(), page.text("percent", {{"percent", 91}}));
    QCOMPARE(screen->actionButton()->label(), page.text("continueNextSection"));
    // The answers stay as they were sent, and the feed reloads for the learner.
    QCOMPARE(screen->answers(), sent.value("answers").toObject());
    // The reload of the feed follows the result on its own time, so it is waited for and not
    // checked straight away.
    settle([&] { return !page.fake.requestsTo("/api/v1/me/activity").isEmpty(); },
           "the feed's reload");
}

void TestSectionExamScreen::aFailedSubmissionKeepsEverything() {
    Page page(examOf({itemOf("short_answer")}));
    page.answer("q", "type:hej");
    // The code in the body is one the page has no words for, so the learner gets the general
    // message.
    page.fake.on("POST", submitPath, FakeReply::json(QJsonObject{{"code", "x"}}, 500));
    page.submit();
    SectionExamScreen* screen = page.screen;
    QVERIFY(!screen->result());
    QCOMPARE(screen->error(), std::optional(page.text("unexpectedError")));
    QVERIFY(screen->errorNotice()->isVisible());
    // Both the stored answers and the text in the field must survive, since the learner is to try
    // again without typing anything twice.
    QCOMPARE(screen->answers(), QJsonObject({{"q", "hej"}}));
    QCOMPARE(screen->textField("q")->text(), QStringLiteral("hej"));
    QCOMPARE(screen->actionButton()->label(), page.text("submitExam"));
    QVERIFY(screen->actionButton()->isEnabled());

    // A second try goes out and clears the message.
    page.fake.set("POST", submitPath, FakeReply::json(QJsonObject{{"passed", false}}, 201));
    // The second reply says that the exam was not passed, which is still a proper result: only a
    // failed request leaves an error.
    page.submit();
    QCOMPARE(page.fake.requestsTo(submitPath).size(), 2);
    QVERIFY(!screen->error());
    QVERIFY(screen->result());
}

void TestSectionExamScreen::placementIsSubmittedWithoutASection() {
    // The second item is given the key "q2", as both would otherwise be stored under "q". The
    // title is removed so that the default name of a placement shows.
    QJsonObject exam = examOf({itemOf("single_choice"), [] {
                                   QJsonObject item = itemOf("short_answer");
                                   item.insert("key", "q2");
                                   return item;
                               }()});
    exam.remove("title");
    Page page(exam, true);
    SectionExamScreen* screen = page.screen;
    QCOMPARE(screen->titleText()->text(), page.text("placementTest"));
    QCOMPARE(screen->introText()->text(), page.text("placementIntro"));
    // A placement has no pass mark, so there is no score bar before the result. The progress bar
    // in its place shows the share answered: 1 of 2 questions gives 0.5.
    QVERIFY(!screen->scoreBar());
    QVERIFY(!screen->scoreNumber()->isVisible()); // no score, and no passing score, before one
    QVERIFY(!screen->scoreCaption()->isVisible());
    QCOMPARE(screen->placementProgress()->value(), 0.0);
    page.answer("q", "tap:0");
    QCOMPARE(screen->placementProgress()->value(), 0.5);
    page.answer("q2", "type:hej");
    // The reply names the recommended lesson by its key only; the title "Siffror" is found in the
    // roadmap, which has to be prepared before submitting because the page asks for it after the
    // result.
    page.fake.on("POST", placementPath,
                 FakeReply::json(parse(R"({"attempt_id":"pa-1","score":60,"passed":true,
                                          "recommended_node_key":"s2-siffror"})"),
                                 201));
    page.fake.on("GET", "/api/v1/enrollments/e1/roadmap",
                 FakeReply::json(parse(R"({"nodes":[{"key":"s1-hej","title":"Hej"},
                                                    {"key":"s2-siffror","title":"Siffror"}]})")));
    page.submit();
    QCOMPARE(page.fake.requestsTo(placementPath).size(), 1);
    // The body holds the answers and nothing else, with no trace of a section; the path alone
    // tells that this is a placement.
    QCOMPARE(page.fake.requestsTo(placementPath).first().json().toObject(),
             parse(R"({"answers":{"q":"a","q2":"hej"}})"));
    QCOMPARE(screen->headline()->text(), page.text("resultReady"));
    // The recommended lesson by its title, never by its key.
    QTRY_COMPARE(screen->detail()->text(),
                 page.text("recommendedStart", {{"score", 60}, {"node", "Siffror"}}));
    QVERIFY(screen->scoreNumber()->isVisible());
    QCOMPARE(screen->actionButton()->label(), page.text("useStartingPoint"));
}

// The number is the percentage the score shows, and caption, headline, detail and label are keys
// of the strings, so that the table holds for any language.
void TestSectionExamScreen::resultTable_data() {
    QTest::addColumn<bool>("placement");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("number");   // percent shown
    QTest::addColumn<QString>("caption");  // key
    QTest::addColumn<QString>("headline"); // key
    QTest::addColumn<QString>("detail");   // key
    QTest::addColumn<SectionExamScreen::Action>("action");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("tinted");

    using A = SectionExamScreen::Action;
    // As long as a tutor has to review, the score of 40 is not final and must not be shown. The
    // page keeps the pass mark of 70 with its caption, and the only way on is back to the course.
    QTest::newRow("pending review")
        << false << true << R"({"status":"pending_review","score":40})"
        << "70"
        << "pathPassingScore"
        << "examPendingTitle"
        << "examPendingBody" << A::back << "examBackToCourse" << true << false;
    // The review comes before everything else: neither the passed flag nor the placement may offer
    // to go on or to use a starting point yet.
    QTest::newRow("pending placement review")
        << true << true << R"({"status":"pending_review","passed":true,"score":40})"
        << "70"
        << "pathPassingScore"
        << "examPendingTitle"
        << "examPendingBody" << A::back << "examBackToCourse" << true << true;
    // Without a recommended lesson the text names the roadmap in its place. The result is tinted
    // as a good one although it has no passed flag, since a placement cannot be failed.
    QTest::newRow("placement without a recommendation")
        << true << true << R"({"attempt_id":"pa-1","score":30})"
        << "30"
        << "pathBestScore"
        << "resultReady"
        << "recommendedStart" << A::confirmPlacement << "useStartingPoint" << false << true;
    QTest::newRow("passed, required")
        << false << true << R"({"passed":true,"score":85})"
        << "85"
        << "pathBestScore"
        << "sectionUnlocked"
        << "passingScore" << A::continueOn << "continueNextSection" << false << true;
    // Differs from the row before only in the required flag, and only the headline changes: an
    // optional exam unlocks nothing.
    QTest::newRow("passed, optional")
        << false << false << R"({"passed":true,"score":85})"
        << "85"
        << "pathBestScore"
        << "examPassedOptional"
        << "passingScore" << A::continueOn << "continueNextSection" << false << true;
    QTest::newRow("not passed") << false << true << R"({"passed":false,"score":50})"
                                << "50"
                                << "pathBestScore"
                                << "keepPracticing"
                                << "passingScore" << A::retry << "tryAgain" << true << false;
    // Any status but pending_review is ignored and the passed flag decides. A score that is not a
    // number counts as 0.
    QTest::newRow("status other than review: by the flag")
        << false << true << R"({"status":"graded","passed":false,"score":"x"})"
        << "0"
        << "pathBestScore"
        << "keepPracticing"
        << "passingScore" << A::retry << "tryAgain" << true << false;
}

void TestSectionExamScreen::resultTable() {
    QFETCH(bool, placement);
    QFETCH(bool, required);
    QFETCH(QString, result);
    QFETCH(QString, number);
    QFETCH(QString, caption);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    QFETCH(SectionExamScreen::Action, action);
    QFETCH(QString, label);
    QFETCH(bool, outline);
    QFETCH(bool, tinted);

    const QJsonObject pending = parse(result);
    // The result is handed to the page as it opens, so each row checks the result view without
    // going through a submission.
    Page page(examOf({itemOf("short_answer")}, {{"required", required}}), placement, pending);
    SectionExamScreen* screen = page.screen;
    const AppStrings strings = AppStrings::of(screen);
    QVERIFY(screen->questionCards().isEmpty());
    QVERIFY(!screen->answeredText());
    QCOMPARE(screen->scoreNumber()->text(), strings.text("percent", {{"percent", number.toInt()}}));
    QCOMPARE(screen->scoreCaption()->text(), strings.text(caption));
    QCOMPARE(screen->headline()->text(), strings.text(headline));
    // toInt gives 0 for the score "x", which is what the page is expected to show for it as well.
    const int score = pending.value("score").toInt();
    // The details need different values: the passing text takes the score and the threshold of 70
    // set by examOf, the recommendation takes the score and the word for the roadmap, as no row
    // names a lesson, and the review text takes none.
    const QString expectedDetail =
        detail == u"passingScore" ? strings.text(detail, {{"score", score}, {"threshold", 70}})
        : detail == u"recommendedStart"
            ? strings.text(detail, {{"score", score}, {"node", strings.text("roadmap")}})
            : strings.text(detail);
    QCOMPARE(screen->detail()->text(), expectedDetail);
    QCOMPARE(screen->action(), action);
    QCOMPARE(screen->actionButton()->label(), strings.text(label));
    QCOMPARE(screen->isGoodResult(), tinted);
    QCOMPARE(outline, action == SectionExamScreen::Action::back ||
                          action == SectionExamScreen::Action::retry);
    if (!placement)
        QVERIFY(screen->scoreBar());
    // The progress of a placement belongs to the questions and must be gone from every result.
    QVERIFY(!screen->placementProgress());
}

void TestSectionExamScreen::pendingReviewGoesBackToTheCourse() {
    // A submission that leaves spoken answers to a tutor.
    Page page(examOf({itemOf("speaking")}));
    page.answer("q", "asset:up-1");
    // One unchecked entry in the results is enough for the notice. The 3 beside it is no object
    // and has to be passed over.
    page.fake.on("POST", submitPath,
                 FakeReply::json(parse(R"({"status":"pending_review","passed":false,"score":0,
                                          "feedback":"   ",
                                          "results":[{"key":"q","status":"unchecked"},3]})"),
                                 201));
    page.submit();
    SectionExamScreen* screen = page.screen;
    QCOMPARE(screen->headline()->text(), page.text("examPendingTitle"));
    QVERIFY(screen->uncheckedNotice());
    QVERIFY(!screen->feedbackBox()); // spaces are no feedback
    QVERIFY(!screen->recorder("q"));
    // Taken before the press. Going back from a pending review changes nothing in the course, so
    // the revision must stay as it is, unlike after a passed exam.
    const int revision = page.fixture.session->revision();
    page.press(screen->actionButton());
    QCOMPARE(page.fixture.uri(), QStringLiteral("/courses/sv-fa"));
    QCOMPARE(page.fixture.session->revision(), revision);

    // The tutor's words show once reviewed.
    Page reviewed(examOf({itemOf("speaking")}), false,
                  parse(R"({"passed":true,"score":90,"feedback":"  Bra uttal!  "})"));
    QVERIFY(reviewed.screen->feedbackBox());
    QVERIFY(!reviewed.screen->uncheckedNotice());
    // The box holds more than one text, perhaps a heading too, so it is enough that one of them is
    // exactly the trimmed feedback.
    bool shown = false;
    for (const DirectedText* text : reviewed.screen->feedbackBox()->findChildren<DirectedText*>())
        shown |= text->text() == u"Bra uttal!";
    QVERIFY(shown);
}

// The status decides the outcome: 201 leads to a result, in which the button pressed has been
// replaced, and 500 leaves the questions and their button in place.
void TestSectionExamScreen::keyboardStaysInThePageAfterSubmitting_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("Persian, narrow, waiting for review")
        << Qt::RightToLeft << QSize(420, 800) << 201;
    QTest::newRow("English, wide, waiting for review")
        << Qt::LeftToRight << QSize(1200, 800) << 201;
    QTest::newRow("Persian, wide, failed") << Qt::RightToLeft << QSize(1200, 800) << 500;
}

void TestSectionExamScreen::keyboardStaysInThePageAfterSubmitting() {
    // Submitted from the keyboard: the learner goes on in the result, or from the button again
    // when the submission failed, never from nothing.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    QFETCH(int, status);
    Page page(examOf({itemOf("speaking")}), false, std::nullopt, direction, size);
    SectionExamScreen* screen = page.screen;
    page.answer("q", "asset:up-1");
    page.fake.on("POST", submitPath,
                 status == 201 ? FakeReply::json(parse(R"({"status":"pending_review","score":0,
                                          "results":[{"key":"q","status":"unchecked"}]})"),
                                                 201)
                               : FakeReply::json(QJsonObject{{"code", "x"}}, status));
    // Focused as if reached with Tab, and pressed with Return, since the rule at stake applies to
    // a learner who uses no mouse.
    screen->actionButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->actionButton(), Qt::Key_Return);
    settle([&] { return !screen->isBusy(); }, "the submission");
    QCOMPARE(screen->result().has_value(), status == 201);
    // Put right once the body just built has shown.
    QTRY_VERIFY(screen->window()->focusWidget() &&
                screen->frame()->body()->isAncestorOf(screen->window()->focusWidget()));
    QWidget* focus = screen->window()->focusWidget();
    // After a failure the focus has to be on the very button that was pressed, ready for a second
    // try; anywhere inside the body is enough for a result.
    if (status != 201)
        QCOMPARE(focus, screen->actionButton());
}

void TestSectionExamScreen::keyboardStaysOnThePlayButton_data() {
    QTest::addColumn<int>("plays");    // the item's limit
    QTest::addColumn<QString>("clip"); // how far the clip has got when the learner goes on
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    const QSize narrow(420, 800);
    const QSize wide(1200, 800);
    // The rows stop the clip at three points: held in the fetch, playing, and ended. Only the
    // combination of one play and an ended clip turns the button off for good; in every other row
    // it must keep the focus.
    QTest::newRow("fetching") << 2 << "fetching" << Qt::Key_Space << Qt::RightToLeft << narrow;
    QTest::newRow("fetching, played with Enter")
        << 2 << "fetching" << Qt::Key_Return << Qt::RightToLeft << narrow;
    QTest::newRow("playing") << 2 << "playing" << Qt::Key_Space << Qt::RightToLeft << narrow;
    // The last play is under way but not over, so the button has not yet given the keyboard away.
    QTest::newRow("playing the last play")
        << 1 << "playing" << Qt::Key_Space << Qt::LeftToRight << wide;
    QTest::newRow("ended, a play left")
        << 2 << "ended" << Qt::Key_Space << Qt::RightToLeft << narrow;
    QTest::newRow("ended, the last play used, Persian, narrow")
        << 1 << "ended" << Qt::Key_Space << Qt::RightToLeft << narrow;
    QTest::newRow("ended, the last play used, English, wide")
        << 1 << "ended" << Qt::Key_Return << Qt::LeftToRight << wide;
}

void TestSectionExamScreen::keyboardStaysOnThePlayButton() {
    // A listening item played from the keyboard: the play button, off while the clip is fetched
    // and played, keeps the keyboard, and Tab goes on from it to the item's answer field, never
    // from the top bar or from nothing. Once the last play has ended the button is off for good:
    // the keyboard goes on by itself, to that field.
    QFETCH(int, plays);
    QFETCH(QString, clip);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    QJsonObject item = itemOf("listening");
    // value() returns copies, so the changed prompt has to be put back into the item for the new
    // limit to take effect.
    QJsonObject prompt = item.value("prompt").toObject();
    prompt.insert("max_plays", plays);
    item.insert("prompt", prompt);
    Page page(examOf({item}), false, std::nullopt, direction, size);
    QWidget* window = page.screen->window();
    // Needed because the checks below ask the application for its focus widget, and that is null
    // while no window of it is active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    ExamListenPlayer* listen = page.screen->listenPlayer("q");
    MivoTextField* field = page.screen->textField("q");
    QVERIFY(listen && field);
    page.fake.set("GET", "/api/v1/enrollments/e1/media/aud-1",
                  FakeReply::text(200, "audio/wav", "WAVE").parked());
    // A fetch still held when the row ends (or fails) goes out, so that the page can go.
    const auto release = qScopeGuard([&] { page.fake.releaseHeld(); });
    // The scripted backend still lists players of earlier rows, so a new one is recognised by the
    // count going up, not by the list being non-empty.
    const qsizetype players = _media.audio.size();
    listen->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(listen->button(), key);
    settle([&] { return page.fake.heldCount() == 1; }, "the clip's fetch");
    QVERIFY(listen->isLoading());
    if (clip != u"fetching") {
        page.fake.releaseHeld();
        // Two things have to happen after the release: the page creates a player for the fetched
        // clip, and it tells that player to play. Only then can the test report the start and the
        // end of the clip by hand.
        settle(
            [&] { return _media.audio.size() > players && !_media.audio.last()->plays.isEmpty(); },
            "the clip to reach the player");
        _media.audio.last()->start();
        QVERIFY(listen->isPlaying());
        if (clip == u"ended")
            _media.audio.last()->complete();
    }
    // Another play is possible only after the clip has ended and with a play left: 2 plays and
    // "ended" is true, while fetching, playing or a used-up single play is false.
    QCOMPARE(listen->mayPlay(), clip == u"ended" && plays > 1);
    const bool offForGood = clip == u"ended" && plays == 1;
    // However long it takes: the page has long settled.
    QTest::qWait(100);
    // The focus may be on the field itself or on the editor inside it; both count as being in the
    // field.
    const auto inField = [field] {
        QWidget* focus = QApplication::focusWidget();
        return focus == field || field->isAncestorOf(focus);
    };
    QWidget* focus = QApplication::focusWidget();
    if (offForGood) {
        QVERIFY2(inField(), qPrintable(FocusGuard::describe(focus)));
        QVERIFY(!listen->button()->isEnabled());
        return;
    }
    // Although the button does not take presses while the clip is fetched or played, it still has
    // the focus, so Tab starts from it and leads to the answer field of the same question.
    QVERIFY2(focus == listen->button(), qPrintable(FocusGuard::describe(focus)));
    QTest::keyClick(focus, Qt::Key_Tab);
    QTRY_VERIFY2(inField(), qPrintable(FocusGuard::describe(QApplication::focusWidget())));
}

void TestSectionExamScreen::tryAgainStartsAfreshWithoutARequest() {
    // Three kinds of input that are cleared in different ways: blanks, a text field and an order.
    // The second and third get keys of their own, as itemOf names them all "q".
    Page page(examOf({itemOf("fill_blank"),
                      [] {
                          QJsonObject item = itemOf("short_answer");
                          item.insert("key", "q2");
                          return item;
                      }(),
                      [] {
                          QJsonObject item = itemOf("ordering");
                          item.insert("key", "q3");
                          return item;
                      }()}));
    SectionExamScreen* screen = page.screen;
    page.answer("q", "blanks:heter");
    page.answer("q2", "type:hej");
    // A drag reports the new order, which the page stores.
    screen->_store("q3", QJsonArray{"Jag", "kommer", "från", "Iran"});
    page.fake.on("POST", submitPath,
                 FakeReply::json(QJsonObject{{"passed", false}, {"score", 40}}, 201));
    page.submit();
    // A result that is not passed offers to try again as the button's action, with the score of 40
    // in place of the pass mark.
    QCOMPARE(screen->action(), SectionExamScreen::Action::retry);
    QCOMPARE(screen->scoreNumber()->text(), page.text("percent", {{"percent", 40}}));

    page.press(screen->actionButton());
    QVERIFY(!screen->result());
    QVERIFY(!screen->error());
    QCOMPARE(screen->questionCards().size(), 3);
    // The number is back to the pass mark of 70, so the score of the last try is not mistaken for
    // the target.
    QCOMPARE(screen->scoreNumber()->text(), page.text("percent", {{"percent", 70}}));
    QCOMPARE(screen->textField("q2")->text(), QString());
    QCOMPARE(screen->blankSentence("q")->blanks().first()->controller()->text(), QString());
    // The list starts with "Iran" as it was served, and not with "Jag" from the order stored
    // before.
    QCOMPARE(screen->orderList("q3")->rows().first()->text(), QStringLiteral("Iran"));
    // Nothing stands as an answer again, the served order included.
    QCOMPARE(screen->answers(), QJsonObject());
    QVERIFY(screen->keepOrderButton("q3")->isVisible());
    // Still the one request of the first try: starting again happens in the page alone.
    QCOMPARE(page.fake.requestsTo(submitPath).size(), 1);
}

void TestSectionExamScreen::continueMarksCourseDataStale() {
    Page page(examOf({itemOf("short_answer")}), false, parse(R"({"passed":true,"score":80})"));
    // Read before the press, so that a different value afterwards shows that going on marked the
    // course data as out of date. The new address shows where the learner ends up.
    const int revision = page.fixture.session->revision();
    page.press(page.screen->actionButton());
    QVERIFY(page.fixture.session->revision() != revision);
    QCOMPARE(page.fixture.uri(), QStringLiteral("/courses/sv-fa"));
}

void TestSectionExamScreen::confirmingAPlacement_data() {
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<int>("status"); // of the confirmation; 0: nothing is sent
    QTest::newRow("confirmed") << "pa-1" << 200;
    QTest::newRow("refused") << "pa-1" << 409;
    QTest::newRow("no attempt") << "" << 0;
}

void TestSectionExamScreen::confirmingAPlacement() {
    QFETCH(QString, attempt);
    QFETCH(int, status);

    QJsonObject result{{"score", 60}, {"recommended_node_key", "s2-siffror"}};
    // Without an attempt the field is left out entirely, and the page then has nothing it could
    // confirm.
    if (!attempt.isEmpty())
        result.insert("attempt_id", attempt);
    Page page(examOf({itemOf("short_answer")}), true, result);
    SectionExamScreen* screen = page.screen;
    // The reply has the same body for every status, so it is the status alone that makes it a
    // confirmation or a refusal. It is parked to let the busy state be seen first.
    if (status)
        page.fake.on("POST", confirmPath,
                     FakeReply::json(QJsonObject{{"code", "x"}}, status).parked());
    const int revision = page.fixture.session->revision();
    page.press(screen->actionButton());
    // Pressing without an attempt must do nothing visible: the page does not become busy and the
    // address stays that of the placement.
    if (!status) {
        QVERIFY(!screen->isBusy());
        QCOMPARE(page.fixture.uri(), QStringLiteral("/courses/sv-fa/placement"));
        return;
    }
    settle([&] { return page.fake.heldCount() == 1; }, "the confirmation to arrive");
    QVERIFY(screen->isBusy());
    QCOMPARE(screen->actionButton()->label(), page.text("applyingPlacement"));
    page.fake.releaseHeld();
    if (status == 200) {
        // Waits for the address and not for the page to stop being busy, as a confirmed placement
        // leaves the page.
        settle([&] { return page.fixture.uri() == u"/courses/sv-fa"; }, "the way back");
        QVERIFY(page.fixture.session->revision() != revision);
        // Home's next lesson follows the new starting point without a refresh by hand.
        settle([&] { return !page.fake.requestsTo("/api/v1/me/activity").isEmpty(); },
               "the feed's reload");
    } else {
        // After a refusal the page stays, explains the error and offers the same button again. The
        // revision must not change, since the course still has its old starting point.
        settle([&] { return !screen->isBusy(); }, "the refusal");
        QCOMPARE(screen->error(), std::optional(page.text("unexpectedError")));
        QVERIFY(screen->errorNotice()->isVisible());
        QCOMPARE(screen->actionButton()->label(), page.text("useStartingPoint"));
        QCOMPARE(page.fixture.session->revision(), revision);
        QCOMPARE(page.fixture.uri(), QStringLiteral("/courses/sv-fa/placement"));
    }
    QCOMPARE(page.fake.requestsTo(confirmPath).size(), 1);
}

void TestSectionExamScreen::soundInputsReachTheServiceThroughThePage() {
    Page page(wholeExam());
    // The recording goes up as an exam answer of kind audio; its id comes back.
    page.fake.on("POST", "/api/v1/me/tutoring/uploads",
                 FakeReply::json(QJsonObject{{"id", "up-9"}}, 201));
    // The upload function is called directly, as the recorder would call it, so the request can be
    // checked without a recording.
    const std::optional<ExamRecorder::Inputs> recorder = page.screen->recorderInputs("speaking");
    QVERIFY(recorder && recorder->upload);
    QCOMPARE(await(recorder->upload(QByteArray("RIFF"), QStringLiteral("answer.wav"))),
             QStringLiteral("up-9"));
    const FakeRequest upload = page.fake.requestsTo("/api/v1/me/tutoring/uploads").value(0);
    // The purpose travels in the query, the kind is the first part of the form and the file with
    // its name the second.
    QCOMPARE(upload.query(), QByteArray("purpose=exam_answer"));
    QCOMPARE(upload.parts().value(0).name, QByteArray("kind"));
    QCOMPARE(upload.parts().value(0).body, QByteArray("audio"));
    QCOMPARE(upload.parts().value(1).fileName, std::optional<QByteArray>("answer.wav"));
    QCOMPARE(upload.parts().value(1).body, QByteArray("RIFF"));

    // The clip comes from the enrolment's media.
    page.fake.on("GET", "/api/v1/enrollments/e1/media/aud-1",
                 FakeReply::text(200, "audio/wav", "WAVE"));
    // The loader is called with the clip's own id, and the bytes that come back must be those the
    // service sent.
    const std::optional<ExamListenPlayer::Inputs> listen = page.screen->listenInputs("listening");
    QVERIFY(listen && listen->loader);
    QCOMPARE(await(listen->loader(listen->clipAssetId)), QByteArray("WAVE"));
    // The uploaded recording is the question's answer.
    page.answer("speaking", "asset:up-9");
    QVERIFY(page.screen->recorderInputs("speaking")->hasAnswer);
}

void TestSectionExamScreen::aLateReplyChangesNothing() {
    auto page = std::make_unique<Page>(examOf({itemOf("short_answer")}));
    page->answer("q", "type:hej");
    page->fake.on("POST", submitPath, FakeReply::json(QJsonObject{{"passed", true}}, 201).parked());
    page->press(page->screen->actionButton());
    settle([&] { return page->fake.heldCount() == 1; }, "the submission to arrive");
    // The page is destroyed while its submission is still held. The pointer is cleared so that
    // ~Page does not delete it a second time.
    delete page->screen;
    page->screen = nullptr;
    page->fake.releaseHeld();
    // The reply has to be dealt with completely before the check that follows; looking earlier
    // would find no reload simply because nothing had arrived yet.
    settle([&] { return noOutstandingReply(page->fixture.api); }, "the late reply");
    // No feed reload for a page that has gone.
    QVERIFY(page->fake.requestsTo("/api/v1/me/activity").isEmpty());

    // A placement confirmed after its page went: the course data is stale all the same, but the
    // learner stays where they went meanwhile.
    Page placement(examOf({itemOf("short_answer")}), true,
                   QJsonObject{{"attempt_id", "pa-1"}, {"score", 60}});
    // The confirmation is held while the learner moves to the library and the page is destroyed,
    // so that its reply finds a different address and no page.
    placement.fake.on("POST", confirmPath, FakeReply::json(QJsonObject(), 200).parked());
    placement.press(placement.screen->actionButton());
    settle([&] { return placement.fake.heldCount() == 1; }, "the confirmation to arrive");
    placement.fixture.router->setNewRoutePath(QUrl(QStringLiteral("/library")));
    delete placement.screen;
    placement.screen = nullptr;
    // Read after the page has gone and before the release, so that any change comes from the late
    // confirmation.
    const int revision = placement.fixture.session->revision();
    placement.fake.releaseHeld();
    settle([&] { return placement.fixture.session->revision() != revision; },
           "the course data marked stale");
    QCOMPARE(placement.fixture.uri(), QStringLiteral("/library"));
}

void TestSectionExamScreen::pageInBothDirections_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << QSize(420, 800);
    QTest::newRow("Persian, wide") << Qt::RightToLeft << QSize(1280, 800);
    QTest::newRow("English, narrow") << Qt::LeftToRight << QSize(420, 800);
    QTest::newRow("English, wide") << Qt::LeftToRight << QSize(1280, 800);
}

void TestSectionExamScreen::pageInBothDirections() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    const bool rtl = direction == Qt::RightToLeft;
    Page page(wholeExam(), false, std::nullopt, direction, size);
    SectionExamScreen* screen = page.screen;
    // Pictures are saved only when this variable names a folder; without it shoot() merely
    // processes the pending events, which both runs need for the geometry to be up to date.
    const QString folder = qEnvironmentVariable("MIVO_EXAM_SHOTS");
    const auto shoot = [&](const char* name) {
        QCoreApplication::processEvents();
        if (folder.isEmpty())
            return;
        // In a folder "shots" the narrow Persian page gives "shots/fa-420-questions.png", so the
        // four rows do not overwrite each other.
        const QString file = QStringLiteral("%1/%2-%3-%4")
                                 .arg(folder, rtl ? "fa" : "en")
                                 .arg(size.width())
                                 .arg(QString::fromLatin1(name));
        screen->grab().save(file + ".png");
        // The whole column, below the fold too.
        if (auto* scroll = qobject_cast<QScrollArea*>(screen->frame()->body()))
            scroll->widget()->grab().save(file + "-whole.png");
    };
    page.answer("single_choice", "tap:1");
    page.answer("multiple_choice", "tap:0");
    // One statement is left open and most questions are untouched, so the submission stops in the
    // page and the error notice is part of the picture.
    page.answer("true_false", "tf:T-");
    page.submit();
    QVERIFY(screen->errorNotice()->isVisible());
    shoot("questions");

    // The page's column is no wider than the exam's, inside the window; the number of a question
    // stands at the start side, its points at the end side.
    MivoCard* card = screen->questionCards().first();
    // Both corners are taken in the screen's coordinates, so they can be compared with the
    // window's width. QRect::right() is the last column inside, hence a strict comparison with the
    // width.
    const QRect cardBox(card->mapTo(screen, QPoint(0, 0)), card->size());
    QVERIFY(cardBox.width() <= 860);
    QVERIFY(cardBox.left() >= 0 && cardBox.right() < size.width());
    DirectedText* numberText = nullptr;
    DirectedText* pointsText = nullptr;
    // The two labels are found by their words, as the page offers no direct access to them: "01"
    // and one point for the first question.
    for (DirectedText* text : card->findChildren<DirectedText*>()) {
        if (text->text() == page.text("questionNumber", {{"number", "01"}}))
            numberText = text;
        if (text->text() == page.text("points", {{"points", "1"}}))
            pointsText = text;
    }
    QVERIFY(numberText && pointsText);
    const int numberX = numberText->mapTo(screen, QPoint(0, 0)).x();
    const int pointsX = pointsText->mapTo(screen, QPoint(0, 0)).x();
    // The start side is the right in Persian, so the number has the larger x there and the smaller
    // one in English.
    QVERIFY(rtl ? numberX > pointsX : numberX < pointsX);

    page.fake.on("POST", submitPath,
                 FakeReply::json(parse(R"({"status":"pending_review","score":0,
                                          "results":[{"status":"unchecked"}]})"),
                                 201));
    // The two choice questions keep their answers from before the failed submission. The first
    // statement is picked as true a second time, which leaves it true, and the second one now gets
    // its answer.
    page.answer("short_answer", "type:hej");
    page.answer("fill_blank", "blanks:heter");
    page.answer("matching", "match:hej=سلام;tack=ممنون");
    page.answer("true_false", "tf:TF");
    page.answer("listening", "type:Jag heter Sara");
    page.answer("speaking", "asset:up-1");
    page.answer("ordering", "keep");
    page.submit();
    QVERIFY(screen->result());
    QVERIFY(screen->headline()->isVisible());
    const QRect button(screen->actionButton()->mapTo(screen, QPoint(0, 0)),
                       screen->actionButton()->size());
    // The result is held to the same limits as the questions: the button stays inside the window
    // and is no wider than 860.
    QVERIFY(button.left() >= 0 && button.right() < size.width());
    QVERIFY(button.width() <= 860);
    shoot("pending");
}

void TestSectionExamScreen::orderListIsNamedByItsQuestion_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("withText");
    QTest::addColumn<QString>("name");
    // The prompt is the learner's material and is read out as it stands, whatever the language of
    // the page; only the numbered fallback is translated.
    QTest::newRow("prompt, Persian") << Qt::RightToLeft << true << QStringLiteral("Ordna.");
    QTest::newRow("prompt, English") << Qt::LeftToRight << true << QStringLiteral("Ordna.");
    QTest::newRow("no prompt text, Persian")
        << Qt::RightToLeft << false << QStringLiteral("پرسش ۱");
    QTest::newRow("no prompt text, English")
        << Qt::LeftToRight << false << QStringLiteral("Question 1");
}

// The list a learner puts in order is heard by the question it answers, as it reads above it.
void TestSectionExamScreen::orderListIsNamedByItsQuestion() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, withText);
    QFETCH(QString, name);
    QJsonObject item = itemOf("ordering");
    // The prompt keeps its items and loses only its text, so the list is still built and has to be
    // named by the number of the question.
    if (!withText) {
        QJsonObject prompt = item.value("prompt").toObject();
        prompt.remove("text");
        item.insert("prompt", prompt);
    }
    Page page(examOf(QJsonArray{item}), false, std::nullopt, direction);
    QVERIFY(page.screen->orderList("q"));
    // Asks Qt's accessibility interface, which is what a screen reader would be given, and not a
    // property of the widget.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(page.screen->orderList("q"))->text(QAccessible::Name),
        name);
}

MIVO_GUARDED_TEST_MAIN(TestSectionExamScreen)
#include "tst_section_exam_screen.moc"
