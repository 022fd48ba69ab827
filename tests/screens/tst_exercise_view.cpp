/*
 * Drives the exercise view through its reported answers, colours, focus and accessibility, one
 * lesson exercise at a time. A small player holds the inputs, and its change callback records an
 * answer, stores it and hands it straight back to the view, so a tap or keystroke goes through the
 * same round trip as in a lesson. JSON builders make the exercises, and short text scripts press
 * tiles or type into fields. The tests then compare the reported JSON or a one-line summary of
 * what the view shows. A shared haptics counter, zeroed before each test row, tells whether a
 * press was accepted.
 */
#include "focus_guard.h"
#include "kit_input.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "page_window.h"
#include "screens/lesson/exercise_style.h"
#include "screens/lesson/exercise_tiles.h"
#include "screens/lesson/exercise_view.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/mivo_gap_field.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_haptics.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

// Registers the optionals with the meta-type system, so that a data table can hold "no answer" or
// "no result" as a column and QFETCH can read it back.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QJsonValue>)

namespace {

// Counts selection ticks in place of the real haptics. One instance serves the whole run, so a
// count is meaningful only because init() sets it back to zero before each row.
class CountingHaptics : public MivoHaptics {
public:
    void selectionClick() override { ++ticks; }
    int ticks = 0;
};

// A JSON value written compactly; scalars too.
QJsonValue json(const char* text) {
    // The text is wrapped in an array because fromJson expects a document and a bare scalar may
    // not count as one: "b" in quotes is parsed as ["b"] and its first element taken. Text that
    // does not parse gives an empty array, whose first element is Undefined.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

// The widget as it stands on the page background.
QImage onPage(QWidget* widget) {
    // The image has the widget's own size, so pixel positions read from it are widget coordinates.
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(MivoColors::ink);
    // DrawWindowBackground is left out of the flags: with it the widget's background would cover
    // the ink, and a translucent tile could not be compared with its colour laid over the page.
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// The reverse of json(): the value is written inside an array and the two brackets are cut off, so
// ["b"] becomes "b" with its quotes. Object keys come out sorted, and expected strings with
// several pairs must list them in that order.
QString compact(const QJsonValue& value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// The same three options serve single and multiple choice; the type alone decides between them.
// The keys a, b and c become the element names option-a to option-c that the scripts tap.
QJsonObject choice(const char* type) {
    return QJsonObject{{"question_type", type},
                       {"prompt", "Vad betyder 'hus'?"},
                       {"options", QJsonArray{QJsonObject{{"key", "a"}, {"text", "خانه"}},
                                              QJsonObject{{"key", "b"}, {"text", "ماشین"}},
                                              QJsonObject{{"key", "c"}, {"text", "کتاب"}}}}};
}

QJsonObject typed(const char* type) {
    return QJsonObject{{"question_type", type}, {"prompt", "Skriv 'tack'"}, {"asset_id", ""}};
}

// The default prompt has two runs of underscores and therefore two gaps, gap-b1-0 and gap-b1-1.
// Tests that expect a two-element answer rely on that.
QJsonObject fillBlank(const QString& prompt = QStringLiteral("Jag __ i Malmö och ___ svenska.")) {
    return QJsonObject{{"question_type", "fill_blank"}, {"prompt", prompt}};
}

// Three words stand against two gaps by default, so a word is left over once both gaps are filled.
QJsonObject wordBank(const QJsonArray& tiles = {"bor", "är", "heter"},
                     const QString& prompt = QStringLiteral("Jag __ i Malmö och ___ glad.")) {
    return QJsonObject{{"question_type", "word_bank"}, {"prompt", prompt}, {"tiles", tiles}};
}

QJsonObject wordOrder(const QJsonArray& tiles = {"Jag", "heter", "Sara"}) {
    return QJsonObject{
        {"question_type", "word_order"}, {"prompt", "Bygg meningen"}, {"tiles", tiles}};
}

// The right column is a plain list of texts, and "hus" stands in it twice by default, at 0 and 2,
// for the tests of repeated words. The left keys run a, b, c and so on; rows may be at most nine,
// the number of texts below, as the index is not checked.
QJsonObject matchPairs(const QJsonArray& right = {"hus", "katt", "hus"}, int rows = 3) {
    QJsonArray left;
    const QStringList texts{"خانه", "گربه", "منزل", "سگ", "آب", "نان", "کتاب", "در", "میز"};
    for (int i = 0; i < rows; ++i)
        left.append(QJsonObject{{"key", QString(QChar(u'a' + i))}, {"text", texts[i]}});
    return QJsonObject{{"question_type", "match_pairs"}, {"left", left}, {"right", right}};
}

// The lesson player as far as a view sees it: it keeps the answer and the text controllers, and
// hands every reported answer straight back to the view.
struct Player {
    // The window is passed as parent to the view and to the text controllers, so the pointers kept
    // here do not own them.
    PageWindow window;
    QHash<QString, LessonTextController*> controllers;
    QList<QJsonValue> reported;
    // The state the lesson would keep. A test changes it and calls rebuild() to let the view see
    // the change.
    ExerciseView::Inputs inputs;
    ExerciseView* view = nullptr;

    explicit Player(const QJsonObject& payload, std::optional<QJsonValue> answer = std::nullopt,
                    bool locked = false, std::optional<bool> result = std::nullopt,
                    Qt::LayoutDirection direction = Qt::RightToLeft)
        : inputs{.blockKey = QStringLiteral("b1"),
                 .payload = ExercisePayload::fromJson(payload, QStringLiteral("b1")),
                 .answer = std::move(answer),
                 .onChanged = {},
                 .controllerFor = {},
                 .locked = locked,
                 .result = result,
                 .loadMedia = {}} {
        // The layout direction also picks the interface language: right to left runs in Persian,
        // which is the default, left to right in English.
        const bool persian = direction == Qt::RightToLeft;
        window.setLocale(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                 : QLocale(QLocale::English));
        window.setLayoutDirection(direction);
        // The answer is stored before the view gets the inputs again; in the other order the view
        // would be handed the old answer. The view is thus re-entered through setInputs while it
        // is still reporting. The callbacks capture this, so a Player must stay where it was
        // built.
        inputs.onChanged = [this](const QJsonValue& value) {
            reported.append(value);
            inputs.answer = value;
            view->setInputs(inputs);
        };
        inputs.controllerFor = [this](const QString& id, const QString& initial) {
            // A reference into the hash, so the assignment below stores the new controller. A
            // later request for the same id gets the same controller back and its initial text is
            // ignored, which is how typed text outlives a rebuild.
            LessonTextController*& controller = controllers[id];
            if (!controller)
                controller = new LessonTextController(initial, &window);
            return controller;
        };
        // Built last, from inputs that already hold both callbacks.
        view = new ExerciseView(inputs, &window);
    }

    void show(QSize size = QSize(640, 700)) {
        window.resize(size);
        view->setGeometry(window.rect());
        window.show();
        // A failed QVERIFY returns from this helper and not from the test that called it; the
        // failure is recorded, but the test runs on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Hands the view the current inputs again, as the player does when anything changes.
    void rebuild() { view->setInputs(inputs); }

    template <typename T>
    T* named(const QString& name) const {
        // A missing name is logged before null is returned, so that a failure further on in the
        // caller can be traced to the name it asked for.
        T* found = view->findChild<T*>(name);
        if (!found)
            qWarning() << "no element named" << name;
        return found;
    }
    // Hidden tiles are included, so an index keeps meaning the same word after others were placed:
    // with "Jag" already on the line, index 2 of Jag, heter, Sara is still "Sara".
    QList<WordTile*> bankTiles() const {
        QList<WordTile*> tiles;
        for (WordTile* tile : view->findChildren<WordTile*>())
            if (!tile->isPlaced())
                tiles.append(tile);
        return tiles;
    }
    // Hidden tiles are left out here, so the index counts the words standing on the answer line.
    // isHidden() also works before the window is shown, when isVisible() is false for each child.
    QList<WordTile*> placedTiles() const {
        QList<WordTile*> tiles;
        for (WordTile* tile : view->findChildren<WordTile*>())
            if (tile->isPlaced() && !tile->isHidden())
                tiles.append(tile);
        return tiles;
    }

    // The press goes to the widget whether or not it has an action, which lets the tests press
    // tiles that must not react.
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // The focus is set first, as the keys are meant for the field a learner is in. A text is
    // entered character by character, and each character causes a report of its own.
    static void type(QWidget* editor, const QString& text) {
        editor->setFocus();
        typeText(editor, text);
    }

    // Runs a script of interactions separated by ";": "tap NAME" presses the element of that
    // name, "bank I" and "placed I" the I-th word of the bank or of the answer line, "type NAME
    // TEXT" types into the field of that name.
    void act(const QString& script) {
        // Elements are looked up anew in each step, because the step before has already gone
        // through the player and may have changed which tiles are placed.
        for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
            // Trimming removes the space after a ";" so that the verb comes first. It also removes
            // spaces at the end of a step, so a typed text cannot end in one.
            const QStringList words = step.trimmed().split(u' ');
            const QString& verb = words[0];
            if (verb == QLatin1String("tap")) {
                if (auto* slot = view->findChild<GapSlot*>(words[1]))
                    click(slot);
                else
                    click(named<QWidget>(words[1]));
            } else if (verb == QLatin1String("bank")) {
                click(bankTiles()[words[1].toInt()]);
            } else if (verb == QLatin1String("placed")) {
                click(placedTiles()[words[1].toInt()]);
            } else if (verb == QLatin1String("type")) {
                // Empty parts are kept by the split, so a leading space can be typed: "type
                // answer-b1  tack" splits into type, answer-b1, an empty word and tack, and
                // joining from the third on gives " tack".
                const QString text = words.mid(2).join(u' ');
                // Asked with findChild and not named(), since a name that belongs to no gap is no
                // error here and should not be logged.
                if (auto* gap = view->findChild<MivoGapField*>(words[1]))
                    type(gap->editor(), text);
                else
                    type(named<MivoTextField>(words[1])->editor(), text);
            } else {
                // Ends the script but not the calling test, which goes on with the failure
                // recorded.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // What the view shows of its answer, in one line: the selected options, the texts of gaps
    // and slots, the words on the answer line, the paired left rows.
    QString shown() const {
        // The parts are grouped by kind of element. An empty gap or slot still adds an empty part,
        // so two empty gaps read "|" and a word in the first of two reads "bor|", while an empty
        // answer line reads as nothing.
        QStringList parts;
        for (ChoiceTile* tile : view->findChildren<ChoiceTile*>())
            if (tile->isSelected())
                parts.append(tile->objectName());
        for (MivoGapField* gap : view->findChildren<MivoGapField*>())
            parts.append(gap->text());
        for (GapSlot* slot : view->findChildren<GapSlot*>())
            parts.append(slot->text());
        for (WordTile* tile : placedTiles())
            parts.append(tile->text());
        // Both columns are searched, so a right tile with a pair colour is listed beside its left
        // row.
        for (MatchTile* tile : view->findChildren<MatchTile*>())
            if (tile->pairColor())
                parts.append(tile->objectName());
        if (auto* field = view->findChild<MivoTextField*>())
            parts.append(field->text());
        return parts.join(u'|');
    }
};

} // namespace

// Each test builds its own Player, so no exercise state passes from one to the next; the haptics
// counter is the one thing they share. Functions ending in _data fill the rows for the test of the
// same name.
class TestExerciseView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt needs this call when resources are linked in from a static library, where the linker
        // may otherwise drop them.
        Q_INIT_RESOURCE(mivo_assets);
        MivoHaptics::install(&_haptics);
    }
    // Takes the counter out again, so that the installed pointer does not outlast the test object
    // that owns it.
    void cleanupTestCase() { MivoHaptics::install(nullptr); }
    void init() { _haptics.ticks = 0; }

    void passage_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("gaps");
        // Two or more underscores make a gap, and the text around it is trimmed: this prompt falls
        // into three texts and two gaps.
        QTest::newRow("two runs of two and three")
            << QStringLiteral("Jag __ i Malmö och ___ svenska.")
            << QStringList{"Jag", "i Malmö och", "svenska."} << 2;
        QTest::newRow("a single underscore is text")
            << QStringLiteral("snake_case är __ ord") << QStringList{"snake_case är", "ord"} << 1;
        // Eight underscores are one gap, and as it opens the prompt no empty text may come before
        // it.
        QTest::newRow("a long run is one gap")
            << QStringLiteral("________ först") << QStringList{"först"} << 1;
        // The lone space between the two gaps must not become a text of its own, so two texts are
        // expected and not three.
        QTest::newRow("gaps side by side")
            << QStringLiteral("a __ __ b") << QStringList{"a", "b"} << 2;
        QTest::newRow("no gap") << QStringLiteral("Hej _ då") << QStringList{"Hej _ då"} << 0;
    }

    // Gaps are numbered in ASCII digits in the Persian interface too, and keyed by their index.
    void passage() {
        QFETCH(QString, prompt);
        QFETCH(QStringList, texts);
        QFETCH(int, gaps);
        Player player(fillBlank(prompt));
        QStringList shownTexts;
        for (ExerciseText* text : player.view->findChildren<ExerciseText*>())
            shownTexts.append(text->text());
        // The whole lists are compared, so a stray empty text fails as surely as a missing one.
        QCOMPARE(shownTexts, texts);
        const QList<MivoGapField*> fields = player.view->findChildren<MivoGapField*>();
        // Compared before the loop, because a failure returns here and keeps fields[i] within
        // range.
        QCOMPARE(fields.size(), gaps);
        for (int i = 0; i < gaps; ++i) {
            QCOMPARE(fields[i]->objectName(), QStringLiteral("gap-b1-%1").arg(i));
            // The name counts from zero and the hint from one: gap-b1-0 shows "1". QString::number
            // writes ASCII digits whatever the locale, and the player runs in Persian here.
            QCOMPARE(fields[i]->hint(), QString::number(i + 1));
            QCOMPARE(fields[i]->controller(), player.controllers.value(fields[i]->objectName()));
        }
        // The payload's own count has to agree with the fields drawn, since both depend on how the
        // prompt is split.
        QCOMPARE(player.inputs.payload.blankCount(), gaps);
    }

    // Each row gives an exercise, the answer it starts from, a script and the last answer
    // expected. The same rows are run locked further down. The number of ";" is also used to work
    // out the expected ticks, so a script either types or presses tiles, not both.
    void reportedAnswer_data() {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QJsonValue>("answer"); // undefined: none
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected"); // the last answer reported, as JSON
        // Undefined marks "no answer at all" and stays apart from null, which is a JSON value an
        // answer could hold.
        const QJsonValue none(QJsonValue::Undefined);

        QTest::newRow("single choice") << choice("single_choice") << none << "tap option-b"
                                       << "\"b\"";
        // A single choice is not a toggle: the second tap reports "b" again and does not clear it.
        QTest::newRow("single choice tapped again stays chosen")
            << choice("single_choice") << json("\"b\"") << "tap option-b"
            << "\"b\"";
        // The keys stand in the order they were tapped, c before a, not in the order of the
        // options.
        QTest::newRow("multiple choice keeps tap order")
            << choice("multiple_choice") << none << "tap option-c; tap option-a"
            << "[\"c\",\"a\"]";
        // Removing a from c, a, b leaves the order of the others as it was.
        QTest::newRow("multiple choice drops only the key tapped")
            << choice("multiple_choice") << json("[\"c\",\"a\",\"b\"]") << "tap option-a"
            << "[\"c\",\"b\"]";
        QTest::newRow("false") << QJsonObject{{"question_type", "true_false"}} << none
                               << "tap answer-false"
                               << "false";
        QTest::newRow("true after false")
            << QJsonObject{{"question_type", "true_false"}} << json("false") << "tap answer-true"
            << "true";
        QTest::newRow("short answer, untrimmed")
            << typed("short_answer") << none << "type answer-b1  tack"
            << "\" tack\"";
        QTest::newRow("listen and type") << typed("listen_type") << none << "type answer-b1 hej"
                                         << "\"hej\"";
        // The untouched first gap is reported as an empty string; without it "talar" would move to
        // index 0 and belong to the wrong gap.
        QTest::newRow("second gap first") << fillBlank() << none << "type gap-b1-1 talar"
                                          << "[\"\",\"talar\"]";
        // The stored list is shorter than the two gaps. It is filled up to their number before the
        // typed word goes in at index 1.
        QTest::newRow("gap of a short list")
            << fillBlank() << json("[\"bor\"]") << "type gap-b1-1 talar"
            << "[\"bor\",\"talar\"]";
        // An object is no list of gaps, so it counts as two empty ones, and the first report
        // replaces it with a list of the right shape.
        QTest::newRow("gap of an ill-shaped answer")
            << fillBlank() << json("{\"x\":1}") << "type gap-b1-0 bor"
            << "[\"bor\",\"\"]";
        // The gap at index 0 is the free one, so "är" goes there and the word already at index 1
        // stays.
        QTest::newRow("bank word into the first empty gap")
            << wordBank() << json("[\"\",\"glad\"]") << "bank 1"
            << "[\"är\",\"glad\"]";
        // The first tap puts "heter" into gap 0 and the second puts "bor" into gap 1: the gaps
        // fill in reading order, whatever the order of the bank.
        QTest::newRow("bank words in turn") << wordBank() << none << "bank 2; bank 0"
                                            << "[\"heter\",\"bor\"]";
        // The emptied slot leaves an empty string behind, which keeps "är" at index 1.
        QTest::newRow("slot gives its word back")
            << wordBank() << json("[\"bor\",\"är\"]") << "tap slot-0"
            << "[\"\",\"är\"]";
        // The tile of the placed "Jag" still counts in the bank, so index 2 is "Sara".
        QTest::newRow("word placed at the end") << wordOrder() << json("[\"Jag\"]") << "bank 2"
                                                << "[\"Jag\",\"Sara\"]";
        // The line closes up when a word leaves it, unlike the slots of a word bank, where an
        // empty string would remain.
        QTest::newRow("placed word taken back")
            << wordOrder() << json("[\"Jag\",\"heter\",\"Sara\"]") << "placed 1"
            << "[\"Jag\",\"Sara\"]";
        // Two taps tick twice but complete one pair. The left key is stored with the right tile's
        // text, not with its index.
        QTest::newRow("pair made from left to right")
            << matchPairs() << none << "tap left-b; tap right-1"
            << "{\"b\":\"katt\"}";
        // Equal texts on the right may be paired with different rows, so "hus" can appear twice in
        // the map.
        QTest::newRow("a second pair of a repeated text")
            << matchPairs() << json("{\"a\":\"hus\"}") << "tap left-c; tap right-2"
            << "{\"a\":\"hus\",\"c\":\"hus\"}";
        // "right-0" is the first "hus" and so the tile shown as matched with row c. Tapping it
        // removes that pair and leaves row b alone.
        QTest::newRow("a matched right tile unpairs")
            << matchPairs() << json("{\"b\":\"katt\",\"c\":\"hus\"}") << "tap right-0"
            << "{\"b\":\"katt\"}";
        // With its last pair gone the answer is an empty object, not a missing answer.
        QTest::newRow("a paired left row unpairs")
            << matchPairs() << json("{\"a\":\"hus\"}") << "tap left-a"
            << "{}";
    }

    // Every interaction reports the whole new answer, in the shape of its type.
    void reportedAnswer() {
        QFETCH(QJsonObject, payload);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        Player player(payload, answer.isUndefined() ? std::nullopt : std::optional(answer));
        player.show();
        player.act(script);
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!player.reported.isEmpty());
        // The last report is what counts: typing "hej" reports "h", "he" and "hej" in turn.
        QCOMPARE(compact(player.reported.last()), expected);
        // Tiles tick once per answer; typing does not.
        const bool typing = script.startsWith(QLatin1String("type"));
        // Steps are separated by ";", so "tap left-b; tap right-1" has one separator and must give
        // two ticks, although only the second tap completes an answer.
        QCOMPARE(_haptics.ticks, typing ? 0 : int(script.count(u';') + 1));
    }

    // The column with the expected answer is filled as well but not read: nothing may be reported
    // when locked.
    void lockedReportsNothing_data() { reportedAnswer_data(); }

    // A locked view takes no input at all: no tile has an action, no field takes typing.
    void lockedReportsNothing() {
        QFETCH(QJsonObject, payload);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, script);
        Player player(payload, answer.isUndefined() ? std::nullopt : std::optional(answer), true);
        player.show();
        // Taken before the script, so that the starting answer itself does not count as a change.
        const QString before = player.shown();
        player.act(script);
        QCOMPARE(player.reported.size(), 0);
        QCOMPARE(_haptics.ticks, 0);
        QCOMPARE(player.shown(), before);
        QVERIFY(!player.view->selectedLeft());
        // Asked in addition to the presses above, which try out just the elements named in the
        // script; this covers the other tiles of the exercise too.
        for (ExerciseTile* tile : player.view->findChildren<ExerciseTile*>())
            QVERIFY(!tile->hasAction());
        for (GapSlot* slot : player.view->findChildren<GapSlot*>())
            QVERIFY(!slot->hasAction());
    }

    // An empty text in the last column means that nothing is selected, placed or typed.
    void lenientAnswers_data() {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("single choice from a list")
            << choice("single_choice") << json("[\"a\"]") << QString();
        QTest::newRow("multiple choice from a text")
            << choice("multiple_choice") << json("\"a\"") << QString();
        QTest::newRow("true from a text")
            << QJsonObject{{"question_type", "true_false"}} << json("\"true\"") << QString();
        // Two gaps are drawn and both stay empty, which shown() writes as a single "|".
        QTest::newRow("gaps from a map") << fillBlank() << json("{\"0\":\"bor\"}") << "|";
        // Numbers and booleans are turned into text for a gap. The third element has no gap to go
        // to, as the prompt has two.
        QTest::newRow("gaps from other values")
            << fillBlank() << json("[3, true, null]") << "3|true";
        // The second slot has no element in the list and reads as empty, hence the trailing "|".
        QTest::newRow("slots from numbers") << wordBank() << json("[1.5]") << "1.5|";
        // Two gaps take the first two words and the third is ignored.
        QTest::newRow("slots beyond the gaps")
            << wordBank() << json("[\"bor\",\"är\",\"heter\"]") << "bor|är";
        // A text is not split into words, so the answer line stays empty.
        QTest::newRow("line from a text") << wordOrder() << json("\"Jag heter\"") << QString();
        QTest::newRow("pairs from a list") << matchPairs() << json("[\"a\",\"hus\"]") << QString();
        // A single text field does not convert a number, although a gap does.
        QTest::newRow("short answer from a number")
            << typed("short_answer") << json("42") << QString();
    }

    // An answer of the wrong shape reads as empty and is not reported back.
    void lenientAnswers() {
        QFETCH(QJsonObject, payload);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, shown);
        Player player(payload, answer);
        QCOMPARE(player.shown(), shown);
        // The view must not correct a badly shaped answer by itself; that would overwrite stored
        // data before the learner has done anything.
        QVERIFY(player.reported.isEmpty());
    }

    // Repeated words: the n-th tile of a word is used only by the n-th gap holding it.
    void wordBankRepeats() {
        // One gap holding "och" against two equal tiles: the first counts as used, the second
        // stays free.
        Player player(wordBank({"och", "och", "hej"}, QStringLiteral("Du __ jag")),
                      json("[\"och\"]"));
        const QList<WordTile*> tiles = player.bankTiles();
        QVERIFY(tiles[0]->isUsed());
        QVERIFY(!tiles[0]->hasAction());
        QVERIFY(!tiles[1]->isUsed());
        QVERIFY(tiles[1]->hasAction());
        // Every gap is filled: a free word has nowhere to go.
        player.show();
        Player::click(tiles[2]);
        QVERIFY(player.reported.isEmpty());
        // A press that changes nothing gives no tick either.
        QCOMPARE(_haptics.ticks, 0);
        // The faded word is drawn at a quarter of its strength.
        const QImage used = onPage(tiles[0]);
        const QImage free = onPage(tiles[1]);
        // Sampled six pixels in from the left at half height. The expected colour is the tile
        // colour at an alpha of 0.25 laid over the ink that onPage() fills in.
        QVERIFY(near(used.pixelColor(6, used.height() / 2),
                     over(mivoFaded(ExerciseColors::tile, 0.25), MivoColors::ink)));
        QVERIFY(near(free.pixelColor(6, free.height() / 2), ExerciseColors::tile));
    }

    void wordBankWithoutGaps() {
        // No run of two underscores means no slot, so a word tapped in the bank has no place to go
        // and nothing is reported.
        Player player(wordBank({"och", "hej"}, QStringLiteral("Inga luckor här")));
        QVERIFY(player.view->findChildren<GapSlot*>().isEmpty());
        player.show();
        Player::click(player.bankTiles()[0]);
        QVERIFY(player.reported.isEmpty());
    }

    void wordOrderRepeats_data() {
        QTest::addColumn<QJsonValue>("answer");
        // One flag for each tile in bank order, true while the tile can still be seen.
        QTest::addColumn<QList<bool>>("bank"); // which tiles are still in the bank
        QTest::addColumn<QStringList>("line");
        QTest::newRow("one of two equal words placed")
            << json("[\"jag\"]") << QList<bool>{false, true, true} << QStringList{"jag"};
        // Tiles 0 and 2 are the two "jag" and are both gone from the bank; "är" between them keeps
        // its place.
        QTest::newRow("both placed") << json("[\"jag\",\"jag\"]") << QList<bool>{false, true, false}
                                     << QStringList{"jag", "jag"};
        // The foreign word is still shown on the line, and no tile of the bank is taken away for
        // it.
        QTest::newRow("a word no tile has")
            << json("[\"xyz\"]") << QList<bool>{true, true, true} << QStringList{"xyz"};
    }

    void wordOrderRepeats() {
        QFETCH(QJsonValue, answer);
        QFETCH(QList<bool>, bank);
        QFETCH(QStringList, line);
        Player player(wordOrder({"jag", "är", "jag"}), answer);
        QList<bool> inBank;
        // A placed word's tile is hidden in the bank but not removed, so the list has three
        // entries in each row.
        for (WordTile* tile : player.bankTiles())
            inBank.append(!tile->isHidden());
        QCOMPARE(inBank, bank);
        QStringList placed;
        for (WordTile* tile : player.placedTiles())
            placed.append(tile->text());
        QCOMPARE(placed, line);
        // The answer holds a word in each of the rows, so the line's hint has to be gone.
        QVERIFY(!player.view->findChild<AnswerLine*>()->isHintShown());
    }

    // The answer line and the bank read in the direction of the words placed in them, whatever
    // language the prompt is in; a direction the exercise gives wins.
    void wordOrderFollowsItsWords_data() {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        QJsonObject persianPrompt = wordOrder({"Hur", "mår", "du"});
        persianPrompt["prompt"] = QStringLiteral("جمله را بسازید");
        QTest::newRow("persian prompt, swedish words") << persianPrompt << Qt::LeftToRight;
        QJsonObject persianWords = wordOrder({"حال", "شما", "چطور", "است"});
        QTest::newRow("swedish prompt, persian words") << persianWords << Qt::RightToLeft;
        QJsonObject given = persianPrompt;
        // Asks for the opposite of what the Swedish tiles would give, so a passing row shows that
        // the given direction wins.
        given["input_dir"] = QStringLiteral("rtl");
        QTest::newRow("direction given") << given << Qt::RightToLeft;
    }

    void wordOrderFollowsItsWords() {
        QFETCH(QJsonObject, payload);
        QFETCH(Qt::LayoutDirection, expected);
        // The placed words are Swedish in each row, also where the tiles are Persian. That row
        // still expects right to left, so the direction has to come from the tiles on offer and
        // not from the answer.
        Player player(payload, QJsonArray{"Hur", "mår"});
        QCOMPARE(player.view->findChild<AnswerLine*>()->layoutDirection(), expected);
        // The bank's direction is read from the widget that holds its tiles.
        QCOMPARE(player.bankTiles().first()->parentWidget()->layoutDirection(), expected);
    }

    // Pairs take the colour of their left row's place; a repeated right text is matched by its
    // first tiles first; a left row is paired with one right text at a time.
    void matchPairsColoursAndPairing() {
        // The right column is hus, katt, hus, and the rows a, b and c have the colours at index 0,
        // 1 and 2.
        Player player(matchPairs());
        player.show();
        // Tiles are looked up at each use, so no pointer is carried across the rebuild that
        // follows a report.
        const auto left = [&](const char* key) {
            return player.named<MatchTile>(QStringLiteral("left-") + QLatin1String(key));
        };
        const auto right = [&](int i) {
            return player.named<MatchTile>(QStringLiteral("right-%1").arg(i));
        };
        // No row picked: an unmatched right tile takes no tap.
        QVERIFY(!right(0)->hasAction());
        player.act("tap left-b");
        QCOMPARE(player.view->selectedLeft(), std::optional<QString>("b"));
        QVERIFY(left("b")->isSelected());
        // Picking a left row is what gives the unmatched right tiles an action.
        QVERIFY(right(0)->hasAction());
        player.act("tap right-1");
        // The finished pair lets go of the picked row, so the next tap on the right cannot change
        // it.
        QVERIFY(!player.view->selectedLeft());
        QCOMPARE(left("b")->pairColor(), std::optional(ExerciseColors::pairs[1]));
        QCOMPARE(right(1)->pairColor(), std::optional(ExerciseColors::pairs[1]));

        player.act("tap left-c; tap right-2");
        // The first "hus" is the one matched, in the colour of its row.
        QCOMPARE(right(0)->pairColor(), std::optional(ExerciseColors::pairs[2]));
        // The answer stores the text "hus" and not which tile was tapped, so the tapped tile at
        // index 2 stays uncoloured. With no row picked it takes no tap either.
        QCOMPARE(right(2)->pairColor(), std::nullopt);
        QVERIFY(!right(2)->hasAction());

        // Picking a paired row again unpairs it and picks it in one tap; another tap lets go.
        player.act("tap left-c");
        // This tap both reports the answer without row c and leaves c picked, so a new partner can
        // be chosen right away.
        QCOMPARE(compact(player.reported.last()), QStringLiteral("{\"b\":\"katt\"}"));
        QCOMPARE(player.view->selectedLeft(), std::optional<QString>("c"));
        // Now c is picked and has no pair, so the same tap merely lets go of it.
        player.act("tap left-c");
        QVERIFY(!player.view->selectedLeft());
        QCOMPARE(left("c")->pairColor(), std::nullopt);

        // The picked row survives answers handed in from outside.
        player.act("tap left-a");
        player.inputs.answer = json("{\"b\":\"hus\"}");
        player.rebuild();
        // The picked row is kept by the view and is no part of the inputs, so a rebuild with a new
        // answer must not clear it.
        QCOMPARE(player.view->selectedLeft(), std::optional<QString>("a"));
    }

    // Nine rows share eight colours: row 8 takes colour 8 % 8 = 0, the same as row 0. Each right
    // text is different, so right tile i belongs to left row i.
    void pairColoursWrap() {
        QJsonArray right;
        QJsonObject pairs;
        for (int i = 0; i < 9; ++i) {
            right.append(QStringLiteral("w%1").arg(i));
            pairs.insert(QString(QChar(u'a' + i)), QStringLiteral("w%1").arg(i));
        }
        Player player(matchPairs(right, 9), QJsonValue(pairs));
        for (int i = 0; i < 9; ++i) {
            const QString key(QChar(u'a' + i));
            QCOMPARE(player.named<MatchTile>(QStringLiteral("left-") + key)->pairColor(),
                     std::optional(ExerciseColors::pairs[i % 8]));
            QCOMPARE(player.named<MatchTile>(QStringLiteral("right-%1").arg(i))->pairColor(),
                     std::optional(ExerciseColors::pairs[i % 8]));
        }
        // A pair whose left key no row has shows its right tile matched, without a colour.
        Player stranger(matchPairs(), json("{\"zz\":\"katt\"}"));
        MatchTile* katt = stranger.named<MatchTile>(QStringLiteral("right-1"));
        QCOMPARE(katt->pairColor(), std::nullopt);
        // The tile still reacts without a picked row, because it counts as matched even though no
        // row lends it a colour.
        QVERIFY(katt->hasAction());
    }

    void resultColours_data() {
        QTest::addColumn<std::optional<bool>>("result");
        QTest::addColumn<QColor>("chosen");
        QTest::newRow("before a check") << std::optional<bool>() << ExerciseColors::chosen;
        QTest::newRow("right") << std::optional<bool>(true) << ExerciseColors::right;
        QTest::newRow("wrong") << std::optional<bool>(false) << ExerciseColors::wrong;
    }

    // Only what was chosen carries the result's colour; the rest stays plain.
    void resultColours() {
        QFETCH(std::optional<bool>, result);
        QFETCH(QColor, chosen);
        // The view is locked exactly when there is a result, so the row before a check runs on an
        // open exercise.
        Player player(choice("single_choice"), json("\"b\""), result.has_value(), result);
        player.show();
        ChoiceTile* b = player.named<ChoiceTile>(QStringLiteral("option-b"));
        ChoiceTile* a = player.named<ChoiceTile>(QStringLiteral("option-a"));
        QCOMPARE(b->accent(), std::optional(chosen));
        QCOMPARE(a->accent(), std::nullopt);
        const QImage selected = onPage(b);
        const QImage plain = onPage(a);
        // One pixel in from the left edge the chosen tile shows its accent, while a plain tile
        // shows the tile colour at the same place.
        QVERIFY(near(selected.pixelColor(1, selected.height() / 2), chosen));
        QVERIFY(near(plain.pixelColor(1, plain.height() / 2), ExerciseColors::tile));

        // Without a result resultColor() is empty and the answer line falls back to the ordinary
        // line colour.
        const QColor rule = resultColor(result).value_or(MivoColors::line);
        Player order(wordOrder(), json("[\"Jag\"]"), result.has_value(), result);
        QCOMPARE(order.view->findChild<AnswerLine*>()->ruleColor(), rule);
        Player bank(wordBank(), json("[\"bor\"]"), result.has_value(), result);
        // Both slots are checked, the one holding "bor" and the empty one. Before a check their
        // rule falls back to the colour for right, not to the line colour used above.
        for (GapSlot* slot : bank.view->findChildren<GapSlot*>())
            QCOMPARE(slot->ruleColor(), resultColor(result).value_or(ExerciseColors::right));
    }

    void focusAndCaretKept_data() {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("field");
        QTest::newRow("gap") << fillBlank() << "gap-b1-1";
        QTest::newRow("short answer") << typed("short_answer") << "answer-b1";
    }

    // The player hands every typed answer back: the field keeps its focus and its caret.
    void focusAndCaretKept() {
        QFETCH(QJsonObject, payload);
        QFETCH(QString, field);
        Player player(payload);
        player.show();
        QApplication::setActiveWindow(&player.window);
        // A widget has the keyboard focus only while its window is active, so the focus checks
        // below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&player.window));
        QWidget* element = player.view->findChild<QWidget*>(field);
        // The name belongs to the outer field; caret and focus live in the line edit inside it.
        QLineEdit* editor = element->findChild<QLineEdit*>();
        editor->setFocus();
        typeText(editor, QStringLiteral("hej"));
        // The caret moves from the end to behind the "h", so the "x" makes "hxej" and leaves the
        // caret at 2. Setting the text again on the way back would send it to the end, at 4.
        editor->setCursorPosition(1);
        typeText(editor, QStringLiteral("x"));
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("hxej"));
        QCOMPARE(editor->cursorPosition(), 2);
        // Three letters and the "x" are four reports, so the view was handed its inputs again four
        // times before these checks.
        QCOMPARE(player.reported.size(), 4);
        // A gap's controller has the same id as its field. The single text field is named
        // answer-b1, but its controller is kept under text-b1.
        QCOMPARE(
            player.controllers
                .value(field.startsWith(QLatin1String("gap")) ? field : QStringLiteral("text-b1"))
                ->text(),
            QStringLiteral("hxej"));
        // An answer handed in from outside leaves what the learner typed while open.
        player.inputs.answer = QJsonValue(QStringLiteral("annat"));
        // The exercise is still open, so the text in the field wins over the new answer;
        // revealedSolution() covers the locked case.
        player.rebuild();
        QCOMPARE(editor->text(), QStringLiteral("hxej"));
        QCOMPARE(editor->cursorPosition(), 2);
        QVERIFY(editor->hasFocus());
    }

    // A locked view shows the revealed solution in every field, whatever was typed.
    void revealedSolution() {
        Player gaps(fillBlank());
        gaps.show();
        // Leaves a wrong word in the first gap, so that the solution has something to replace.
        gaps.act("type gap-b1-0 fel");
        gaps.inputs.answer = json("[\"bor\",\"talar\"]");
        gaps.inputs.locked = true;
        // Answer and lock arrive in one rebuild. On an open exercise the typed "fel" would stay.
        gaps.rebuild();
        QCOMPARE(gaps.shown(), QStringLiteral("bor|talar"));
        // The controller is brought up to date along with the field; otherwise the wrong word
        // would live on in it and could come back.
        QCOMPARE(gaps.controllers.value("gap-b1-0")->text(), QStringLiteral("bor"));
        for (MivoGapField* field : gaps.view->findChildren<MivoGapField*>()) {
            QVERIFY(!field->isFieldEnabled());
            // The inner line edit is checked on its own, since it is the part that would take the
            // typing.
            QVERIFY(field->editor()->isReadOnly());
        }

        Player text(typed("listen_type"));
        text.show();
        text.act("type answer-b1 tak");
        text.inputs.answer = QJsonValue(QStringLiteral("tack"));
        text.inputs.locked = true;
        text.rebuild();
        QCOMPARE(text.shown(), QStringLiteral("tack"));
        QVERIFY(!text.view->findChild<MivoTextField*>()->isEnabled());
        // What the player writes into a controller reaches its field.
        text.controllers.value("text-b1")->setText(QStringLiteral("tack så mycket"));
        QCOMPARE(text.shown(), QStringLiteral("tack så mycket"));
        // The three reports are the letters of "tak". Neither the reveal nor the text written into
        // the controller may be reported as an answer of the learner.
        QCOMPARE(text.reported.size(), 3);
    }

    // Tab reaches the tiles; Space and Enter press them, and the focus stays where it was.
    void keyboard() {
        Player player(choice("multiple_choice"));
        player.show();
        QApplication::setActiveWindow(&player.window);
        QVERIFY(QTest::qWaitForWindowActive(&player.window));
        player.view->findChild<ChoiceTile*>(QStringLiteral("option-a"))->setFocus();
        // Keys go to whatever has the focus at that moment, as they would for a learner, so a lost
        // focus shows up in the next check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("option-b"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Space picked b and Return picked c, both in the order they were pressed.
        QCOMPARE(compact(player.reported.last()), QStringLiteral("[\"b\",\"c\"]"));
        // The press has been through the player and back, and the focus must still be on the tile.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("option-c"));
        QVERIFY(player.named<ChoiceTile>(QStringLiteral("option-c"))->isSelected());

        // A word that goes into a gap takes no more presses: the focus moves on to the next.
        Player bank(wordBank());
        bank.show();
        QApplication::setActiveWindow(&bank.window);
        QVERIFY(QTest::qWaitForWindowActive(&bank.window));
        const QList<WordTile*> tiles = bank.bankTiles();
        tiles[0]->setFocus();
        // "bor" goes into the first gap, its tile loses its action, and the focus moves on to
        // tiles[1].
        QTest::keyClick(tiles[0], Qt::Key_Space);
        QCOMPARE(compact(bank.reported.last()), QStringLiteral("[\"bor\",\"\"]"));
        QCOMPARE(QApplication::focusWidget(), tiles[1]);
    }

    void pointTag_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("key");
        QTest::newRow("one") << 1 << "pointSingular";
        // Zero takes the plural; the singular is for exactly one.
        QTest::newRow("none") << 0 << "pointsPlural";
        QTest::newRow("two") << 2 << "pointsPlural";
    }

    void pointTag() {
        QFETCH(int, points);
        QFETCH(QString, key);
        QJsonObject payload = choice("single_choice");
        payload.insert("points", points);
        // Both directions are tried because each brings its own table of strings, and the tag has
        // to follow the interface.
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            Player player(payload, std::nullopt, false, std::nullopt, direction);
            const AppStrings& strings = direction == Qt::RightToLeft ? persian() : english();
            QCOMPARE(player.view->findChild<PointTag*>()->text(),
                     strings.text(key, {{QStringLiteral("points"), points}}));
        }
    }

    void gapsAreHeardByTheirNumber_data() {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<std::optional<QJsonValue>>("answer");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QStringList>("names");
        const std::optional<QJsonValue> none;
        QTest::newRow("typed, Persian")
            << fillBlank() << none << Qt::RightToLeft << QStringList{"جای خالی ۱", "جای خالی ۲"};
        QTest::newRow("typed, English")
            << fillBlank() << none << Qt::LeftToRight << QStringList{"Blank 1", "Blank 2"};
        QTest::newRow("word placed, Persian")
            << wordBank() << std::optional(json("[\"bor\",\"\"]")) << Qt::RightToLeft
            << QStringList{"جای خالی ۱: bor", "جای خالی ۲"};
        QTest::newRow("word placed, English")
            << wordBank() << std::optional(json("[\"\",\"är\"]")) << Qt::LeftToRight
            << QStringList{"Blank 1", "Blank 2: är"};
    }

    // A screen reader names a gap as a blank with its number in the interface's digits, not by
    // the bare ASCII number drawn in it; a gap a word was placed in also by the word.
    void gapsAreHeardByTheirNumber() {
        QFETCH(QJsonObject, payload);
        QFETCH(std::optional<QJsonValue>, answer);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QStringList, names);
        Player player(payload, answer, false, std::nullopt, direction);
        QList<QWidget*> gaps;
        // For a typed gap the inner editor is asked, as that is where the focus lands. A slot has
        // no editor and is asked itself. An exercise has one of the two kinds, so the order of the
        // loops does not matter.
        for (MivoGapField* gap : player.view->findChildren<MivoGapField*>())
            gaps.append(gap->editor());
        for (GapSlot* gap : player.view->findChildren<GapSlot*>())
            gaps.append(gap);
        QStringList heard;
        // Takes out the invisible characters U+2068 and U+2069, which isolate the direction of
        // inserted text, so that the expected names can be written plainly.
        for (QWidget* gap : std::as_const(gaps))
            heard.append(QAccessible::queryAccessibleInterface(gap)
                             ->text(QAccessible::Name)
                             .remove(QChar(0x2068))
                             .remove(QChar(0x2069)));
        QCOMPARE(heard, names);
    }

    void audioButton_data() {
        QTest::addColumn<QJsonObject>("payload");
        // The button's width in pixels: 72 for a listening exercise, 44 beside a choice with a
        // clip, and 0 where no button may exist.
        QTest::addColumn<int>("size"); // 0: none
        QTest::newRow("listening without a clip") << typed("listen_type") << 72;
        QJsonObject withClip = choice("single_choice");
        withClip.insert("asset_id", "clip-1");
        QTest::newRow("choice with a clip") << withClip << 44;
        QTest::newRow("choice without a clip") << choice("single_choice") << 0;
    }

    void audioButton() {
        QFETCH(QJsonObject, payload);
        QFETCH(int, size);
        Player player(payload);
        player.show();
        const QList<LessonAudioButton*> buttons = player.view->findChildren<LessonAudioButton*>();
        QCOMPARE(buttons.size(), size ? 1 : 0);
        // The count was compared above and would have returned early, so the first button exists
        // here.
        if (size)
            QCOMPARE(buttons[0]->width(), size);
    }

    // Another exercise handed to the same view starts afresh.
    void anotherExercise() {
        Player player(matchPairs());
        player.show();
        // Leaves a row picked, a state that must not carry over into the next exercise.
        player.act("tap left-a");
        player.inputs.blockKey = QStringLiteral("b2");
        player.inputs.payload = ExercisePayload::fromJson(choice("single_choice"), "b2");
        // The old answer is removed together with the old payload, so the new exercise starts
        // without one.
        player.inputs.answer.reset();
        player.rebuild();
        QVERIFY(!player.view->selectedLeft());
        // Objects released with deleteLater() go when their event is delivered. Sending it now
        // makes sure the next line does not find tiles that are merely waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(player.view->findChildren<MatchTile*>().isEmpty());
        QCOMPARE(player.view->findChildren<ChoiceTile*>().size(), 3);
    }

    void screenReadersHearStates_data() {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<std::optional<QJsonValue>>("answer");
        QTest::addColumn<std::optional<bool>>("result");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("checked");
        // A key of the string table, in two rows followed by a space and the partner's word; the
        // test turns it into the spoken text. Empty means that no description may be given.
        QTest::addColumn<QString>("description");
        const std::optional<QJsonValue> none;
        const std::optional<bool> open;
        QTest::newRow("chosen option: a checked radio button")
            << choice("single_choice") << std::optional(json("\"b\"")) << open << "option-b"
            << int(QAccessible::RadioButton) << true << "";
        QTest::newRow("other option: not checked")
            << choice("single_choice") << std::optional(json("\"b\"")) << open << "option-a"
            << int(QAccessible::RadioButton) << false << "";
        QTest::newRow("several may be chosen: check boxes")
            << choice("multiple_choice") << std::optional(json("[\"c\"]")) << open << "option-c"
            << int(QAccessible::CheckBox) << true << "";
        QTest::newRow("wrong choice is said to be wrong")
            << choice("single_choice") << std::optional(json("\"b\"")) << std::optional(false)
            << "option-b" << int(QAccessible::RadioButton) << true << "answerMarkedWrong";
        QTest::newRow("right choice is said to be right")
            << choice("single_choice") << std::optional(json("\"a\"")) << std::optional(true)
            << "option-a" << int(QAccessible::RadioButton) << true << "answerMarkedRight";
        QTest::newRow("paired left row names its partner")
            << matchPairs() << std::optional(json("{\"b\":\"katt\"}")) << open << "left-b"
            << int(QAccessible::Button) << false << "matchedWith katt";
        // The right tile is described by the text of the left row, گربه, and not by its key b.
        QTest::newRow("paired right row names its partner")
            << matchPairs() << std::optional(json("{\"b\":\"katt\"}")) << open << "right-1"
            << int(QAccessible::Button) << false << "matchedWith گربه";
        QTest::newRow("unpaired row: nothing")
            << matchPairs() << std::optional(json("{\"b\":\"katt\"}")) << open << "right-0"
            << int(QAccessible::Button) << false << "";
        QTest::newRow("filled gap after a wrong check")
            << wordBank() << std::optional(json("[\"bor\",\"är\"]")) << std::optional(false)
            << "slot-0" << int(QAccessible::Button) << false << "answerMarkedWrong";
    }

    // What is shown by colour or by a mark is also in the element's states or description.
    void screenReadersHearStates() {
        QFETCH(QJsonObject, payload);
        QFETCH(std::optional<QJsonValue>, answer);
        QFETCH(std::optional<bool>, result);
        QFETCH(QString, element);
        QFETCH(int, role);
        QFETCH(bool, checked);
        QFETCH(QString, description);
        Player player(payload, answer, result.has_value(), result);
        player.show();
        QWidget* widget = player.view->findChild<QWidget*>(element);
        QVERIFY(widget);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(int(node->role()), role);
        // The flag is a bit field of an integer type, so it is cast to give both sides of the
        // comparison the same type.
        QCOMPARE(bool(node->state().checked), checked);
        QString expected;
        if (!description.isEmpty()) {
            // "matchedWith katt" splits into the key and the word put into the text, so a partner
            // in this table has to be a single word. The Persian strings apply because the player
            // runs in Persian by default.
            const QStringList words = description.split(u' ');
            expected = words.size() > 1
                           ? persian().text(words[0], {{QStringLiteral("word"), words[1]}})
                           : persian().text(words[0]);
        }
        QCOMPARE(node->text(QAccessible::Description), expected);
    }

    // A word placed in a gap is taken back from the keyboard: Tab reaches the gap, Space empties
    // it. An empty gap is no stop.
    void placedWordIsTakenBackByKeyboard() {
        Player player(wordBank());
        player.show();
        player.act(QStringLiteral("bank 0"));
        QCOMPARE(player.shown(), QStringLiteral("bor|"));
        const QList<GapSlot*> gaps = player.view->findChildren<GapSlot*>();
        QVERIFY(gaps[0]->focusPolicy() & Qt::TabFocus);
        // The second gap is still empty, and a stop there would offer nothing to press.
        QCOMPARE(gaps[1]->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(gaps[0]);
        QVERIFY(node->text(QAccessible::Name).contains(QStringLiteral("bor")));
        // Assistive technology presses the gap through this interface, so a filled gap has to
        // offer an action there too.
        QVERIFY(node->actionInterface() && !node->actionInterface()->actionNames().isEmpty());
        QApplication::setActiveWindow(&player.window);
        QVERIFY(QTest::qWaitForWindowActive(&player.window));
        gaps[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(gaps[0], Qt::Key_Space);
        // Space emptied the first gap, so both are empty again.
        QCOMPARE(player.shown(), QStringLiteral("|"));
        // The focus goes with the word back to the bank, not out of the page.
        auto* focused = qobject_cast<WordTile*>(QApplication::focusWidget());
        // The cast gives null if the focus went anywhere but to a word, and the text must not be
        // read then.
        QVERIFY(focused);
        QCOMPARE(focused->text(), QStringLiteral("bor"));
    }

    void wordsSayWhereTheyStand_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("bank");
        QTest::newRow("Persian") << Qt::RightToLeft << "در جملهٔ شما"
                                 << "در فهرست کلمه‌ها";
        QTest::newRow("English") << Qt::LeftToRight << "In your sentence"
                                 << "In the word bank";
    }

    // A placed word and a word still in the bank have the same name: the description tells them
    // apart, in the interface's language, also for the bank of a word-bank exercise.
    void wordsSayWhereTheyStand() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, line);
        QFETCH(QString, bank);
        const auto described = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
        };
        Player order(wordOrder(), json("[\"Jag\"]"), false, std::nullopt, direction);
        order.show();
        QCOMPARE(order.placedTiles().size(), 1);
        QCOMPARE(described(order.placedTiles()[0]), line);
        // The list includes the hidden tile of "Jag", which has to keep the bank's description as
        // well.
        for (WordTile* tile : order.bankTiles())
            QCOMPARE(described(tile), bank);

        Player gaps(wordBank(), json("[\"bor\"]"), false, std::nullopt, direction);
        gaps.show();
        // The tile of "bor" is used but stays in the bank, so it is described like the others.
        for (WordTile* tile : gaps.bankTiles())
            QCOMPARE(described(tile), bank);
    }

    // Placing a word from the keyboard leaves the focus among the words still in the bank, and
    // taking one back leaves it on the answer line: the next word is one key away.
    void wordOrderKeepsTheFocusAmongTheWords() {
        Player player(wordOrder());
        player.show();
        QApplication::setActiveWindow(&player.window);
        QVERIFY(QTest::qWaitForWindowActive(&player.window));
        // Names the place as well as the word, because a placed word and its bank tile have the
        // same text.
        const auto focusedWord = [] {
            auto* tile = qobject_cast<WordTile*>(QApplication::focusWidget());
            return tile ? QString(tile->isPlaced() ? "placed " : "bank ") + tile->text()
                        : QStringLiteral("none");
        };
        QList<WordTile*> bank = player.bankTiles();
        bank[1]->setFocus(Qt::TabFocusReason); // "heter"
        // "heter" leaves the middle of the bank and the focus goes to the word after it, "Sara".
        // When that one is placed nothing follows, so the focus turns back to "Jag".
        QTest::keyClick(bank[1], Qt::Key_Space);
        QCOMPARE(focusedWord(), QStringLiteral("bank Sara"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(focusedWord(), QStringLiteral("bank Jag"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The bank is empty: the focus goes to the sentence's last word.
        QCOMPARE(player.shown(), QStringLiteral("heter|Sara|Jag"));
        QCOMPARE(focusedWord(), QStringLiteral("placed Jag"));

        // Taken back, the word's place goes to the word after it, or the one before at the end.
        QWidget* first = player.placedTiles()[0];
        first->setFocus(Qt::TabFocusReason);
        // "heter" leaves the front and "Sara" moves up into its place, taking the focus with it.
        QTest::keyClick(first, Qt::Key_Space);
        QCOMPARE(player.shown(), QStringLiteral("Sara|Jag"));
        QCOMPARE(focusedWord(), QStringLiteral("placed Sara"));
        // The line is now Sara, Jag, so index 1 is its end. No word follows there, and the focus
        // falls back to "Sara".
        QWidget* last = player.placedTiles()[1];
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Space);
        QCOMPARE(focusedWord(), QStringLiteral("placed Sara"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // The line is empty: the focus goes to the bank.
        QCOMPARE(player.shown(), QString());
        // Which of the bank's words gets the focus is left open; it just has to be one of them.
        QVERIFY(focusedWord().startsWith("bank "));
    }

    // The same for a word bank: a placed word hands the focus to the next word the bank still
    // offers; the last one keeps it on the gap it went to, where Space takes it back.
    void wordBankKeepsTheFocusOnItsWords() {
        // Two words for two gaps, so the bank can be used up.
        Player player(wordBank({"bor", "är"}));
        player.show();
        QApplication::setActiveWindow(&player.window);
        QVERIFY(QTest::qWaitForWindowActive(&player.window));
        const QList<WordTile*> bank = player.bankTiles();
        const QList<GapSlot*> gaps = player.view->findChildren<GapSlot*>();
        bank[1]->setFocus(Qt::TabFocusReason); // "är"
        QTest::keyClick(bank[1], Qt::Key_Space);
        // "är" was the last tile, so the next word on offer is found before it.
        QCOMPARE(QApplication::focusWidget(), bank[0]);
        QTest::keyClick(bank[0], Qt::Key_Space);
        QCOMPARE(player.shown(), QStringLiteral("är|bor"));
        // "bor" went into the second gap and the bank has nothing left to offer, so that gap holds
        // the focus.
        QCOMPARE(QApplication::focusWidget(), gaps[1]);
    }

private:
    // Owned by the test object and handed to the haptics by address, so it must outlive the
    // players of the tests.
    CountingHaptics _haptics;
};

// The generated moc source is included at the end because the Q_OBJECT class is defined in this
// source file and must be complete by then.
MIVO_GUARDED_TEST_MAIN(TestExerciseView)
#include "tst_exercise_view.moc"
