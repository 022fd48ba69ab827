/*
 * Builds lesson content views from JSON blocks inside a real window and checks what comes out: the
 * element chosen, the texts and buttons in it, colours, directions and spoken names. A test
 * usually makes a Host, adds a view, shows the window so that the layout settles, and then reads
 * the widget tree or a grabbed image. Tests that compare geometry or pixels depend on that order,
 * since boxes have no final place before the window is shown. The helpers leave out texts owned by
 * media elements, so the expected lists describe the view's own texts. Many rows feed missing or
 * ill-typed fields, which pins down the fallbacks as well as the normal look.
 */
#include "contrast_ratio.h"
#include "data/demo_lesson.h"
#include "focus_guard.h"
#include "kit_rendering.h"
#include "l10n/direction_of.h"
#include "language_tables.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/dialogue.h"
#include "screens/lesson/grammar_table.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/lesson_content_view.h"
#include "screens/lesson/lesson_image.h"
#include "screens/lesson/lesson_text_style.h"
#include "screens/lesson/lesson_video.h"
#include "screens/lesson/note_card.h"
#include "screens/lesson/speaker_chip.h"
#include "services/record_reader.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace mivo;
using namespace mivo::test;

namespace {

const QLocale englishLocale(QLocale::English);
// The locale and the layout direction are given to Host separately, so choosing this one does not
// turn the window right to left by itself.
const QLocale persianLocale(QLocale::Persian, QLocale::Iran);

// The loader ignores the id it is asked for and finishes at once with the same bytes. Its lambda
// captures nothing, so the coroutine holds no reference to a closure that could be gone by the
// time it runs.
MediaLoader aLoader() {
    return [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray("clip"); };
}

// A window in one interface language and direction that holds the views of a test.
struct Host {
    // Must stay declared before column: members are initialised in declaration order, and the
    // layout is built on this window. The window also owns the layout and the added views, so they
    // go when the Host goes.
    QWidget window;
    QVBoxLayout* column;

    explicit Host(const QLocale& locale = englishLocale,
                  Qt::LayoutDirection direction = Qt::LeftToRight)
        : column(new QVBoxLayout(&window)) {
        // Locale and direction are set on the window and reach the views through Qt's inheritance
        // from parent to child. A test can therefore change the direction later on the window
        // alone.
        window.setLocale(locale);
        window.setLayoutDirection(direction);
        window.resize(600, 900);
    }

    // Parses the JSON into a block and hands the new view to the window, which owns it; callers
    // must not delete it. JSON with a syntax error gives an empty object here, not a parse
    // failure, so a typo in a row shows up as a wrong element or missing texts.
    LessonContentView* add(const QByteArray& json, MediaLoader loadMedia = {},
                           VideoLinker linkVideo = {}) {
        auto* view = new LessonContentView(
            LessonContentBlock::fromJson(QJsonDocument::fromJson(json).object()),
            std::move(loadMedia), std::move(linkVideo), &window);
        column->addWidget(view);
        return view;
    }

    // Processing the pending events lets the layout run, so sizes and positions read afterwards
    // are the laid-out ones.
    void show() {
        window.show();
        QCoreApplication::processEvents();
    }
};

// Texts and buttons that the media elements own are theirs, not the view's.
bool insideMedia(const QWidget* widget, const QWidget* view) {
    // The walk starts at the parent, so a media element is not counted as inside itself. It ends
    // at the view, or at null if the view is not an ancestor.
    for (const QWidget* up = widget->parentWidget(); up && up != view; up = up->parentWidget()) {
        if (qobject_cast<const LessonImage*>(up) || qobject_cast<const LessonVideo*>(up) ||
            qobject_cast<const LessonAudioButton*>(up))
            return true;
    }
    return false;
}

// A text counts as selectable when a MivoSelectable stands anywhere between it and the view, not
// just directly above it.
bool selectable(const QWidget* widget, const QWidget* view) {
    for (const QWidget* up = widget->parentWidget(); up && up != view; up = up->parentWidget()) {
        if (qobject_cast<const MivoSelectable*>(up))
            return true;
    }
    return false;
}

// findChildren walks the object tree, not the screen. The result is in reading order only as long
// as the widgets stand under their parents in that order, and the tests that compare whole lists
// or take the first text rely on it.
QList<AutoDirectionText*> textsOf(const QWidget* view) {
    QList<AutoDirectionText*> texts;
    for (AutoDirectionText* text : view->findChildren<AutoDirectionText*>()) {
        if (!insideMedia(text, view))
            texts.append(text);
    }
    return texts;
}

// Gives the first exact match, or null if the text is not shown. Decoration is part of the match:
// a pronunciation has to be asked for with its brackets, as "[ˈɧʉːk]".
AutoDirectionText* textNamed(const QWidget* view, const QString& shown) {
    for (AutoDirectionText* text : textsOf(view)) {
        if (text->text() == shown)
            return text;
    }
    return nullptr;
}

// "@key" stands for the key's English text.
QStringList translated(QStringList texts) {
    // Works on its own copy of the list. "@noteWarning" becomes english().text("noteWarning"),
    // while a text without the sign stays as it is. This fits drawsEachBlockType, whose Host keeps
    // the default English locale.
    for (QString& text : texts) {
        if (text.startsWith(u'@'))
            text = english().text(text.mid(1));
    }
    return texts;
}

// Gives the box in the ancestor's coordinates, so widgets with different parents can be compared.
// It is meaningful only after the layout has run.
QRect boxIn(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus "_data", runs that first to fill the
// table, and then runs the test once for each row. Renaming one of a pair without the other leaves
// QFETCH without its columns.
class TestLessonContentView : public QObject {
    Q_OBJECT

private slots:
    void drawsEachBlockType_data();
    void drawsEachBlockType();
    void textStyleFollowsTheTextsDirection_data();
    void textStyleFollowsTheTextsDirection();
    void noteVariants_data();
    void noteVariants();
    void speakersKeepTheirChipLook();
    void tableRunsInTheDirectionOfItsTexts_data();
    void tableRunsInTheDirectionOfItsTexts();
    void termLineRunsInTheTermsDirection_data();
    void termLineRunsInTheTermsDirection();
    void cardSurfaces_data();
    void cardSurfaces();
    void audioButtonsNameWhatTheyPlay_data();
    void audioButtonsNameWhatTheyPlay();
    void sampleTipIsHeadedInTheInterfacesLanguage_data();
    void sampleTipIsHeadedInTheInterfacesLanguage();
};

void TestLessonContentView::drawsEachBlockType_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("withLoader");
    // The class name of the view's single child as the meta-object gives it, namespace included.
    QTest::addColumn<QString>("element");
    // Every text the view shows, in reading order, and those of them that can be selected.
    QTest::addColumn<QStringList>("texts");
    // These are compared as written, without the "@key" translation that the texts column gets.
    QTest::addColumn<QStringList>("selectableTexts");
    // Each audio button as "asset id@size".
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("text") << QByteArray(R"({"type":"text","payload":{"text":"Hej då!"}})") << false
                          << "mivo::MivoCard" << QStringList{"Hej då!"} << QStringList{"Hej då!"}
                          << QStringList{};
    QTest::newRow("instruction")
        << QByteArray(R"({"type":"instruction","payload":{"text":"متن را بخوانید."}})") << false
        << "mivo::MivoCard" << QStringList{"متن را بخوانید."} << QStringList{"متن را بخوانید."}
        << QStringList{};
    // A block without a type is drawn as a text card.
    QTest::newRow("type missing: text")
        << QByteArray(R"({"payload":{"text":"Tack."}})") << false << "mivo::MivoCard"
        << QStringList{"Tack."} << QStringList{"Tack."} << QStringList{};
    // An unknown type keeps its text but gets no audio button, even with an asset id and a loader
    // at hand.
    QTest::newRow("unknown type: text card")
        << QByteArray(R"({"type":"quiz","payload":{"text":"Tack.","asset_id":"q1"}})") << true
        << "mivo::MivoCard" << QStringList{"Tack."} << QStringList{"Tack."} << QStringList{};
    // The number is not turned into "5": the card stays and holds an empty text. Vocabulary fields
    // behave differently, as the row with term 12 shows.
    QTest::newRow("text not a text: empty")
        << QByteArray(R"({"type":"text","payload":{"text":5}})") << false << "mivo::MivoCard"
        << QStringList{""} << QStringList{""} << QStringList{};

    // The title is shown but is not selectable; only the note's body is.
    QTest::newRow("note")
        << QByteArray(
               R"({"type":"note","payload":{"variant":"tip","title":"Uttal","text":"Säg «sj» mjukt."}})")
        << false << "mivo::NoteCard" << QStringList{"Uttal", "Säg «sj» mjukt."}
        << QStringList{"Säg «sj» mjukt."} << QStringList{};
    QTest::newRow("note without title: the variant's label")
        << QByteArray(R"({"type":"note","payload":{"variant":"warning","text":"Akta dig."}})")
        << false << "mivo::NoteCard" << QStringList{"@noteWarning", "Akta dig."}
        << QStringList{"Akta dig."} << QStringList{};
    // Each wrong type has its own fallback: variant 3 gives the plain note look, a list as title
    // counts as no title and so brings the variant's label, and an object as text leaves an empty
    // body that is still drawn.
    QTest::newRow("note with ill-typed fields")
        << QByteArray(R"({"type":"note","payload":{"variant":3,"title":["x"],"text":{}}})") << false
        << "mivo::NoteCard" << QStringList{"@noteNote", ""} << QStringList{""} << QStringList{};

    // The title gives one text, the first item five and the second two, eight in all. The second
    // item's empty pronunciation draws no empty brackets, and without an asset id it gets no
    // button.
    const QByteArray vocabulary = R"({"type":"vocabulary","payload":{"title":"Hälsningar","items":[
        {"term":"hej","pronunciation":"hɛj","translation":"سلام","example":"Hej, Anna!",
         "example_translation":"سلام، آنا!","asset_id":"v1"},
        {"term":"tack","translation":"ممنون","pronunciation":""}]}})";
    QTest::newRow("vocabulary with a loader")
        << vocabulary << true << "mivo::VocabularyList"
        << QStringList{"Hälsningar", "hej",        "[hɛj]", "سلام",
                       "Hej, Anna!", "سلام، آنا!", "tack",  "ممنون"}
        << QStringList{} << QStringList{"v1@40"};
    // Vocabulary drops its buttons when there is no loader. Dialogue, example and audio blocks
    // keep theirs, as their rows below expect buttons with withLoader false.
    QTest::newRow("vocabulary without a loader: no buttons")
        << vocabulary << false << "mivo::VocabularyList"
        << QStringList{"Hälsningar", "hej",        "[hɛj]", "سلام",
                       "Hej, Anna!", "سلام، آنا!", "tack",  "ممنون"}
        << QStringList{} << QStringList{};
    // Of the six entries only the two objects count. The first turns 12 and true into "12" and
    // "true", and its empty asset id gives no button despite the loader; the empty object still
    // takes a place with two empty texts. The title 7 is not shown.
    QTest::newRow("vocabulary: other items skipped, fields as text forms")
        << QByteArray(R"({"type":"vocabulary","payload":{"title":7,"items":[
               1,"hej",[],{"term":12,"translation":true,"asset_id":""},null,{}]}})")
        << true << "mivo::VocabularyList" << QStringList{"12", "true", "", ""} << QStringList{}
        << QStringList{};
    // An object in place of the list leaves the element in place with nothing in it.
    QTest::newRow("vocabulary: items not a list")
        << QByteArray(R"({"type":"vocabulary","payload":{"items":{"term":"hej"}}})") << true
        << "mivo::VocabularyList" << QStringList{} << QStringList{} << QStringList{};

    // Only the spoken lines are selectable; the title, the speakers and the translations are not.
    QTest::newRow("dialogue")
        << QByteArray(R"({"type":"dialogue","payload":{"title":"På kaféet","asset_id":"d1",
               "lines":[{"speaker":"Anna","text":"En kaffe, tack.","translation":"یک قهوه، لطفاً."},
                        {"speaker":"Erik","text":"Varsågod!"}]}})")
        << false << "mivo::Dialogue" << QStringList{"På kaféet",      "Anna", "En kaffe, tack.",
                                                    "یک قهوه، لطفاً.", "Erik", "Varsågod!"}
        << QStringList{"En kaffe, tack.", "Varsågod!"} << QStringList{"d1@40"};
    // A title of the wrong type brings the general dialogue label, a numeric asset id brings no
    // button, and an empty speaker adds no text. "Hej" and 7 are skipped because they are not
    // objects.
    QTest::newRow("dialogue: no title, other lines skipped")
        << QByteArray(R"({"type":"dialogue","payload":{"title":false,"asset_id":4,
               "lines":["Hej",{"text":"Tack.","speaker":""},7]}})")
        << true << "mivo::Dialogue" << QStringList{"@dialogue", "Tack."} << QStringList{"Tack."}
        << QStringList{};
    QTest::newRow("dialogue: lines not a list")
        << QByteArray(R"({"type":"dialogue","payload":{"lines":"Hej"}})") << false
        << "mivo::Dialogue" << QStringList{"@dialogue"} << QStringList{} << QStringList{};

    QTest::newRow("table") << QByteArray(R"({"type":"table","payload":{"caption":"Presens",
               "columns":["Pronomen","Verb"],"rows":[["jag","är"],["du","är"]]}})")
                           << false << "mivo::GrammarTable"
                           << QStringList{"Presens", "Pronomen", "Verb", "jag", "är", "du", "är"}
                           << QStringList{} << QStringList{};
    // Three headings fix the width at three cells. The row of two is filled up with "", the row of
    // four loses its "4", "x" becomes three empty cells, and in the last row null turns into ""
    // while true and 1.5 turn into text.
    QTest::newRow("table: ragged rows and a row that is no list")
        << QByteArray(R"({"type":"table","payload":{"columns":["a","b",3],
               "rows":[["1","2"],["1","2","3","4"],"x",[true,null,1.5]]}})")
        << false << "mivo::GrammarTable"
        << QStringList{"a", "b", "3", "1", "2", "", "1", "2", "3", "", "", "", "true", "", "1.5"}
        << QStringList{} << QStringList{};
    // Without a list of columns no cell is shown, not even the "x" that the rows hold, and the
    // numeric caption is left out too.
    QTest::newRow("table: columns not a list")
        << QByteArray(R"({"type":"table","payload":{"caption":1,"columns":"a","rows":[["x"]]}})")
        << false << "mivo::GrammarTable" << QStringList{} << QStringList{} << QStringList{};

    QTest::newRow("example") << QByteArray(R"({"type":"example","payload":{"text":"Jag heter Anna.",
               "translation":"اسم من آنا است.","note":"heter: نامیده می‌شود","asset_id":"e1"}})")
                             << false << "mivo::ExampleCard"
                             << QStringList{"Jag heter Anna.", "اسم من آنا است.",
                                            "heter: نامیده می‌شود"}
                             << QStringList{"Jag heter Anna."} << QStringList{"e1@40"};
    QTest::newRow("example: text alone")
        << QByteArray(R"({"type":"example","payload":{"text":"Jag heter Anna.","note":2}})") << true
        << "mivo::ExampleCard" << QStringList{"Jag heter Anna."} << QStringList{"Jag heter Anna."}
        << QStringList{};

    // The caption is missing from the expected texts because textsOf leaves out whatever stands
    // inside a LessonImage.
    QTest::newRow("image")
        << QByteArray(R"({"type":"image","payload":{"asset_id":"i1","caption":"Gamla stan"}})")
        << true << "mivo::LessonImage" << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("video") << QByteArray(R"({"type":"video","payload":{"asset_id":"m1"}})") << false
                           << "mivo::LessonVideo" << QStringList{} << QStringList{}
                           << QStringList{};
    // The button is 52 wide here, against 40 inside the other blocks, and the caption cannot be
    // selected.
    QTest::newRow("audio")
        << QByteArray(R"({"type":"audio","payload":{"asset_id":"a1","caption":"Lyssna noga."}})")
        << true << "mivo::MivoCard" << QStringList{"Lyssna noga."} << QStringList{}
        << QStringList{"a1@52"};
    QTest::newRow("audio without caption")
        << QByteArray(R"({"type":"audio","payload":{"asset_id":"a1","caption":5}})") << false
        << "mivo::MivoCard" << QStringList{"@listen"} << QStringList{} << QStringList{"a1@52"};
}

void TestLessonContentView::drawsEachBlockType() {
    QFETCH(QByteArray, json);
    QFETCH(bool, withLoader);
    QFETCH(QString, element);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, selectableTexts);
    QFETCH(QStringList, buttons);

    Host host;
    // A default-made MediaLoader is empty and stands for having no loader.
    LessonContentView* view = host.add(json, withLoader ? aLoader() : MediaLoader());
    host.show();

    // The view holds exactly one element. A failed comparison returns from the test, so the next
    // line never asks an empty layout for its first item.
    QCOMPARE(view->layout()->count(), 1);
    QCOMPARE(QString::fromLatin1(view->layout()->itemAt(0)->widget()->metaObject()->className()),
             element);
    QStringList shown;
    QStringList selected;
    for (const AutoDirectionText* text : textsOf(view)) {
        shown << text->text();
        if (selectable(text, view))
            selected << text->text();
    }
    QCOMPARE(shown, translated(texts));
    QCOMPARE(selected, selectableTexts);
    // The width is part of the text compared, for example "v1@40". It is the laid-out width, so
    // this has to follow host.show().
    QStringList shownButtons;
    for (const LessonAudioButton* button : view->findChildren<LessonAudioButton*>())
        shownButtons << button->assetId() + u'@' + QString::number(button->width());
    QCOMPARE(shownButtons, buttons);
}

void TestLessonContentView::textStyleFollowsTheTextsDirection_data() {
    QTest::addColumn<QString>("text");
    // The two sizes offered to textStyleFor: it takes latin for a text that runs left to right and
    // persian for one that runs right to left. The size column is the one it should have picked.
    QTest::addColumn<qreal>("latin");
    QTest::addColumn<qreal>("persian");
    QTest::addColumn<bool>("target");
    QTest::addColumn<qreal>("size");

    QTest::newRow("Swedish") << "Hej då" << 20.0 << 17.0 << true << 20.0;
    QTest::newRow("Persian") << "خداحافظ" << 20.0 << 17.0 << false << 17.0;
    QTest::newRow("dialogue sizes, Persian") << "سلام" << 18.0 << 16.0 << false << 16.0;
    QTest::newRow("digits only: left to right") << "1, 2, 3" << 24.0 << 19.0 << true << 24.0;
    // 2 of 5 letters right to left is 40 %: right to left.
    QTest::newRow("40 % Persian") << "abc سل" << 20.0 << 17.0 << false << 17.0;
    // Here 2 of 6 letters are right to left, and the text stays left to right. With the row above,
    // this places the limit over 33 % and at most at 40 %.
    QTest::newRow("33 % Persian") << "abcd سل" << 20.0 << 17.0 << true << 20.0;
}

void TestLessonContentView::textStyleFollowsTheTextsDirection() {
    QFETCH(QString, text);
    QFETCH(qreal, latin);
    QFETCH(qreal, persian);
    QFETCH(bool, target);
    QFETCH(qreal, size);

    // The direction decides more than the size: "Hej då" expects the target style at 20 with line
    // height 1.5, while "خداحافظ" expects the body style at 17 with line height 1.8.
    const MivoTextStyle expected = target ? mivoTarget(size).withLineHeight(1.5)
                                          : MivoText::body().withSize(size).withLineHeight(1.8);
    QCOMPARE(textStyleFor(text, latin, persian), expected);
}

void TestLessonContentView::noteVariants_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QString>("label");

    QTest::newRow("tip") << "tip" << 59985 << mivoArgb(0xFFEBA53B) << "noteTip";
    QTest::newRow("warning") << "warning" << 59909 << mivoArgb(0xFFF0857C) << "noteWarning";
    QTest::newRow("culture") << "culture" << 60244 << mivoArgb(0xFF4CC4C4) << "noteCulture";
    // Grammar and the plain note share an accent, so only the icon and the label tell them apart.
    QTest::newRow("grammar") << "grammar" << 59913 << mivoArgb(0xFF9FB0F5) << "noteGrammar";
    QTest::newRow("note") << "note" << 60101 << mivoArgb(0xFF9FB0F5) << "noteNote";
    QTest::newRow("empty") << "" << 60101 << mivoArgb(0xFF9FB0F5) << "noteNote";
    // Variant names are matched with their case: "Tip" is not "tip" and falls back to the plain
    // note, as the empty name does.
    QTest::newRow("unknown") << "Tip" << 60101 << mivoArgb(0xFF9FB0F5) << "noteNote";
}

void TestLessonContentView::noteVariants() {
    QFETCH(QString, variant);
    QFETCH(int, icon);
    QFETCH(QColor, accent);
    QFETCH(QString, label);

    // The payload has no title, so the first text is the variant's label and can be checked in
    // both languages. Only the locale is passed to Host; the direction is varied separately
    // further down.
    for (const auto& [locale, strings] :
         {std::pair(englishLocale, english()), std::pair(persianLocale, persian())}) {
        Host host(locale);
        const QJsonObject payload{{"variant", variant}, {"text", "Säg hej."}};
        LessonContentView* view =
            host.add(QJsonDocument(QJsonObject{{"type", "note"}, {"payload", payload}}).toJson());
        auto* card = view->findChild<NoteCard*>();
        QVERIFY(card);
        QCOMPARE(int(card->look().icon), icon);
        QCOMPARE(card->look().accent, accent);
        QCOMPARE(textsOf(view).first()->text(), strings.text(label));

        // The bar runs along the start side over the card's whole height.
        host.show();
        // The same card is grabbed again after each change of direction, so the bar has to move
        // with the window and not keep the side it was built with.
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            host.window.setLayoutDirection(direction);
            const QImage image = card->grab().toImage();
            // One pixel in from the edge. In an image 500 wide the start is x = 1 and the end x =
            // 498 from left to right, and the other way round from right to left.
            const int start = direction == Qt::LeftToRight ? 1 : image.width() - 2;
            const int end = direction == Qt::LeftToRight ? image.width() - 2 : 1;
            QCOMPARE(image.pixelColor(start, image.height() / 2), accent);
            QCOMPARE(image.pixelColor(start, 20), accent);
            // The far side must show the bare surface, so a bar drawn on both sides or a card
            // filled with the accent fails here.
            QCOMPARE(image.pixelColor(end, image.height() / 2), QColor(MivoColors::surface));
        }
    }
}

void TestLessonContentView::speakersKeepTheirChipLook() {
    Host host;
    LessonContentView* view = host.add(R"json({"type":"dialogue","payload":{"lines":[
        {"speaker":"A","text":"Hej!"},{"speaker":"B","text":"Hej."},{"text":"(paus)"},
        {"speaker":"A","text":"Hur mår du?"},{"speaker":"C","text":"Bra!"},
        {"speaker":7,"text":"Sju."}]}})json");
    // Each speaker is listed once, in the order of first appearance, and the number 7 becomes "7".
    // The places in this list alternate blue and yellow: A blue, B yellow, C blue, 7 yellow. A's
    // second line repeats the colour of the first.
    QCOMPARE(Dialogue::speakersOf(
                 RecordReader::objectItems(view->block().payload().value("lines").toArray())),
             (QStringList{"A", "B", "C", "7"}));

    QStringList chips;
    for (const SpeakerChip* chip : view->findChildren<SpeakerChip*>()) {
        const QColor fill = over(chip->fill(), MivoColors::ink); // chips stand on the page
        // The blue is compared after laying the fill over the page colour. The yellow is compared
        // through rgb(), which drops the alpha, so its tint may change in strength without failing
        // this check.
        const bool deepBlue =
            fill == mivoArgb(0xFF1A2554) && chip->textColor() == mivoArgb(0xFF9FB0F5);
        // A tint of the yellow, dark enough for the gold name to be read on it.
        const bool yellow = chip->fill().rgb() == mivoArgb(0xFFF6C873).rgb() &&
                            chip->textColor() == mivoArgb(0xFFEBA53B);
        // Exactly one of the two looks must match; a chip with neither fails as well.
        QVERIFY(deepBlue != yellow);
        // The contrast is measured against the fill as it appears on the page, since a see-through
        // tint alone would give a misleading value.
        QVERIFY2(contrastRatio(chip->textColor(), fill) >= 4.5, qPrintable(chip->speaker()));
        chips << chip->speaker() + (deepBlue ? ":blue" : ":yellow");
    }
    // The line without a speaker has no chip and moves nobody's place.
    QCOMPARE(chips, (QStringList{"A:blue", "B:yellow", "A:blue", "C:blue", "7:yellow"}));

    host.show();
    const QList<SpeakerChip*> shown = view->findChildren<SpeakerChip*>();
    const QImage image = view->grab().toImage();
    const QRect first = boxIn(shown[0], view);
    // The point lies two pixels below the top edge of A's first chip, to hit its fill and not its
    // name. near() is used in place of an exact match on the drawn pixel.
    QVERIFY(near(image.pixelColor(first.center().x(), first.top() + 2), mivoArgb(0xFF1A2554)));
}

void TestLessonContentView::tableRunsInTheDirectionOfItsTexts_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("interface");
    QTest::addColumn<int>("direction");

    // 16 of the 20 letters shown are right to left, so the one Latin heading does not turn the
    // table round.
    QTest::newRow("Persian with one Latin heading, English interface")
        << QByteArray(R"({"columns":["ضمیر","Verb"],"rows":[["من","هستم"],["تو","هستی"]]})")
        << int(Qt::LeftToRight) << int(Qt::RightToLeft);
    QTest::newRow("Swedish, Persian interface")
        << QByteArray(R"({"columns":["Pronomen","Verb"],"rows":[["jag","är"],["du","är"]]})")
        << int(Qt::RightToLeft) << int(Qt::LeftToRight);
    // Without letters the table takes the direction around it. A single text of digits is
    // different: textStyleFor treats it as left to right.
    QTest::newRow("digits only follow the interface, Persian")
        << QByteArray(R"({"columns":["1","2"],"rows":[["3","4"]]})") << int(Qt::RightToLeft)
        << int(Qt::RightToLeft);
    QTest::newRow("digits only follow the interface, English")
        << QByteArray(R"({"columns":["1","2"],"rows":[["3","4"]]})") << int(Qt::LeftToRight)
        << int(Qt::LeftToRight);
    // The letters beyond the last column are not shown and do not count.
    QTest::newRow("hidden cells do not count")
        << QByteArray(R"({"columns":["a"],"rows":[["b","خیلی خیلی خیلی طولانی"]]})")
        << int(Qt::RightToLeft) << int(Qt::LeftToRight);
}

void TestLessonContentView::tableRunsInTheDirectionOfItsTexts() {
    QFETCH(QByteArray, payload);
    QFETCH(int, interface);
    QFETCH(int, direction);

    // Built in the other direction first: the table follows a change of its surroundings.
    Host host(interface == Qt::RightToLeft ? persianLocale : englishLocale,
              interface == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    // The payload is spliced into the block as text, so it must be a complete JSON object; the
    // last brace closes the block around it.
    LessonContentView* view =
        host.add(R"({"type":"table","payload":)" + payload + QByteArrayLiteral("}"));
    // The direction is changed on a view that already exists, so a table that read it only when
    // built would fail the rows with digits alone.
    host.window.setLayoutDirection(Qt::LayoutDirection(interface));
    host.show();
    auto* table = view->findChild<GrammarTable*>();
    QCOMPARE(int(table->tableDirection()), direction);
    // The table asks for no more height than it takes.
    QVERIFY(view->minimumSizeHint().height() <= view->heightForWidth(view->width()));

    // Column 0 stands at the start side of the table's direction, and the columns share the
    // width equally.
    const QList<AutoDirectionText*> texts = textsOf(view);
    const qsizetype columns = QJsonDocument::fromJson(payload)["columns"].toArray().size();
    // With a single column the second text is a cell below the heading, not a neighbour, so there
    // is nothing to compare.
    if (columns >= 2) {
        const QRect first = boxIn(texts[0], view);
        const QRect second = boxIn(texts[1], view);
        QCOMPARE(first.width(), second.width());
        if (direction == Qt::LeftToRight)
            QVERIFY(first.right() < second.left());
        else
            QVERIFY(first.left() > second.right());
    }
}

void TestLessonContentView::termLineRunsInTheTermsDirection_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("interface");
    QTest::addColumn<bool>("termAtLeft");

    QTest::newRow("Swedish term, Persian interface")
        << "sjuksköterska" << int(Qt::RightToLeft) << true;
    QTest::newRow("Swedish term, English interface")
        << "sjuksköterska" << int(Qt::LeftToRight) << true;
    QTest::newRow("Persian term, English interface") << "پرستار" << int(Qt::LeftToRight) << false;
    QTest::newRow("Persian term, Persian interface") << "پرستار" << int(Qt::RightToLeft) << false;
}

void TestLessonContentView::termLineRunsInTheTermsDirection() {
    QFETCH(QString, term);
    QFETCH(int, interface);
    QFETCH(bool, termAtLeft);

    // Built in the other direction first: the line follows a change of its surroundings.
    Host host(englishLocale, interface == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    // The translation is Latin in all rows, so in the rows with a Persian term its box must follow
    // the term's side and not its own direction.
    const QJsonObject item{{"term", term}, {"pronunciation", "ˈɧʉːk"}, {"translation", "x"}};
    const QJsonObject payload{{"items", QJsonArray{item}}};
    LessonContentView* view =
        host.add(QJsonDocument(QJsonObject{{"type", "vocabulary"}, {"payload", payload}}).toJson());
    host.window.setLayoutDirection(Qt::LayoutDirection(interface));
    host.show();

    const QRect termBox = boxIn(textNamed(view, term), view);
    const QRect pronunciationBox = boxIn(textNamed(view, "[ˈɧʉːk]"), view);
    const QRect translationBox = boxIn(textNamed(view, "x"), view);
    // Term and pronunciation stand on one line, so their boxes end at the same height.
    QCOMPARE(termBox.bottom(), pronunciationBox.bottom());
    if (termAtLeft) {
        QCOMPARE(termBox.left(), translationBox.left());
        // QRect::right() is the last pixel inside the box, hence the 1 before the gap of 8. A term
        // box from 0 to 99 puts the pronunciation at 108.
        QCOMPARE(pronunciationBox.left(), termBox.right() + 1 + 8);
    } else {
        QCOMPARE(termBox.right(), translationBox.right());
        // The mirror image: a pronunciation ending at pixel 391 goes with a term that starts at
        // 400.
        QCOMPARE(pronunciationBox.right() + 1 + 8, termBox.left());
    }
}

void TestLessonContentView::cardSurfaces_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QColor>("fill");

    QTest::newRow("text") << QByteArray(R"({"type":"text","payload":{"text":"Hej"}})")
                          << mivoArgb(0xFF22201E);
    QTest::newRow("audio") << QByteArray(R"({"type":"audio","payload":{"asset_id":"a"}})")
                           << mivoArgb(0xFF22201E);
    // The example stands on a lighter fill than the other cards.
    QTest::newRow("example raised")
        << QByteArray(R"({"type":"example","payload":{"text":"Hej"}})") << mivoArgb(0xFF2C2A27);
    QTest::newRow("table") << QByteArray(R"({"type":"table","payload":{"columns":["a"]}})")
                           << mivoArgb(0xFF22201E);
}

void TestLessonContentView::cardSurfaces() {
    QFETCH(QByteArray, json);
    QFETCH(QColor, fill);

    Host host;
    LessonContentView* view = host.add(json);
    host.show();
    const QImage image = view->grab().toImage();
    // Inside the rounded corner's reach, clear of any content.
    QCOMPARE(image.pixelColor(3, image.height() / 2), fill);
    // The same distance from the right edge as above from the left: in an image 500 wide the
    // points are x = 3 and x = 496.
    QCOMPARE(image.pixelColor(image.width() - 4, image.height() / 2), fill);
}

void TestLessonContentView::audioButtonsNameWhatTheyPlay_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("persianInterface");
    // What a screen reader hears for each audio button, in reading order.
    QTest::addColumn<QStringList>("names");

    // These two characters are invisible but belong to the name, so the Persian row must contain
    // them to match. They keep a Latin term from disturbing the order of the right-to-left text
    // around it.
    const QString fsi = QChar(firstStrongIsolate);
    const QString pdi = QChar(popDirectionalIsolate);
    const QByteArray vocabulary = R"({"type":"vocabulary","payload":{"items":[
        {"term":"hej","translation":"سلام","asset_id":"v1"},
        {"term":"tack","translation":"ممنون","asset_id":"v2"}]}})";
    QTest::newRow("vocabulary: each its term")
        << vocabulary << false << QStringList{"Play audio: hej", "Play audio: tack"};
    QTest::newRow("vocabulary, Persian: each its term set apart")
        << vocabulary << true
        << QStringList{"پخش صدا: " + fsi + "hej" + pdi, "پخش صدا: " + fsi + "tack" + pdi};
    QTest::newRow("dialogue: its title")
        << QByteArray(R"({"type":"dialogue","payload":{"title":"På kaféet","asset_id":"d1",
               "lines":[{"speaker":"Anna","text":"En kaffe, tack."}]}})")
        << false << QStringList{"Play audio: På kaféet"};
    QTest::newRow("example: its line")
        << QByteArray(R"({"type":"example","payload":{"text":"Jag heter Anna.","asset_id":"e1"}})")
        << false << QStringList{"Play audio: Jag heter Anna."};
    QTest::newRow("audio: its caption")
        << QByteArray(R"({"type":"audio","payload":{"asset_id":"a1","caption":"Lyssna noga."}})")
        << false << QStringList{"Play audio: Lyssna noga."};
    // With nothing to name, the action stands alone without a colon. The fallback text shown on a
    // card with no usable caption does not enter the name.
    QTest::newRow("audio without a caption: the bare action")
        << QByteArray(R"({"type":"audio","payload":{"asset_id":"a1"}})") << false
        << QStringList{"Play audio"};
}

// A screen reader cannot see the row around a button: several "Play audio" on one step are told
// apart only by what each plays.
void TestLessonContentView::audioButtonsNameWhatTheyPlay() {
    QFETCH(QByteArray, json);
    QFETCH(bool, persianInterface);
    QFETCH(QStringList, names);

    Host host(persianInterface ? persianLocale : englishLocale,
              persianInterface ? Qt::RightToLeft : Qt::LeftToRight);
    // The loader is needed here: without one the vocabulary rows would have no buttons and no
    // names to hear.
    LessonContentView* view = host.add(json, aLoader());
    host.show();
    QStringList heard;
    // The name is asked of the inner button() and not of the LessonAudioButton around it.
    for (const LessonAudioButton* button : view->findChildren<LessonAudioButton*>())
        heard << QAccessible::queryAccessibleInterface(button->button())->text(QAccessible::Name);
    QCOMPARE(heard, names);
}

void TestLessonContentView::sampleTipIsHeadedInTheInterfacesLanguage_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("heading");
    // The expected words are written out here and not looked up, so a change to the language
    // tables has to be made here too.
    QTest::newRow("English") << false << "Tip";
    QTest::newRow("Persian") << true << "نکته";
}

void TestLessonContentView::sampleTipIsHeadedInTheInterfacesLanguage() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, heading);
    // Holds its own copy of the block, so it stays valid after the loops. If the lesson has
    // several notes, the last one is used.
    std::optional<LessonContentBlock> tip;
    for (const LessonActivity& activity : demoLesson().activities()) {
        for (const LessonContentBlock& block : activity.blocks()) {
            if (block.type() == QLatin1String("note"))
                tip = block;
        }
    }
    QVERIFY(tip);
    Host host(persianInterface ? persianLocale : englishLocale,
              persianInterface ? Qt::RightToLeft : Qt::LeftToRight);
    // Built directly, because Host::add takes JSON and the sample is already a block. The parent
    // is the Host's window, so ownership and the inherited locale are the same as with add.
    auto* view = new LessonContentView(*tip, {}, {}, &host.window);
    host.column->addWidget(view);
    host.show();
    const QList<AutoDirectionText*> texts = textsOf(view);
    QVERIFY(!texts.isEmpty());
    // The same sample must give a different heading in each language. A title fixed in the sample
    // would be shown in place of the label and fail at least one of the rows.
    QCOMPARE(texts.first()->text(), heading);
}

// The test class has Q_OBJECT and is declared in a .cpp, so the output of moc is included after
// it; without that include its meta-object code would be missing at link time.
MIVO_GUARDED_TEST_MAIN(TestLessonContentView)
#include "tst_lesson_content_view.moc"
