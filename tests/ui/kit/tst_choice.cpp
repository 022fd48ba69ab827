/*
 * Tests choosing one value from a list: how text is folded for search, how the choice sheet
 * filters, scrolls, takes the focus and closes, and how a select shows its value and reports a new
 * one. A typical test opens the sheet over a shown window, finds it among the window's children,
 * types or clicks, and then reads the rows or the pending result. The rows stay in the order of
 * the options, so expected matches are written as indexes into the list passed in. Reduced motion
 * is on during each test.
 */
#include "await.h"
#include "kit_input.h"
#include "kit_rendering.h"
#include "l10n/app_strings.h"
#include "l10n/search_folding.h"
#include "language_tables.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_sheet_option.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/motion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The value of each option is its index, so a test can name a row and a selected value with the
// same number.
QList<MivoChoiceOption> numbered(int count) {
    QList<MivoChoiceOption> options;
    for (int i = 0; i < count; ++i)
        options.append({i, u"Option %1"_s.arg(i)});
    return options;
}

// The expected indexes of the search tests count from 0 in this order, so new cities belong at the
// end and still need a check against the queries. With eight entries the list is just long enough
// for the sheet to have a search field.
const QList<MivoChoiceOption> cities{
    {u"tehran"_s, u"تهران"_s},    {u"karaj"_s, u"کرج"_s},    {u"yazd"_s, u"یزد"_s},
    {u"kerman"_s, u"کرمان"_s},    {u"qom"_s, u"قم"_s},       {u"kish"_s, u"کیش"_s},
    {u"line7"_s, u"خط ۷ مترو"_s}, {u"mashhad"_s, u"مشهد"_s},
};

// A shown and active window to open sheets over. It is wide enough for the search field to take
// the focus; tests of narrow sheets resize it before they open one.
struct Window {
    Window() {
        // Fixes the language, so that neither the texts nor the direction depend on the machine
        // running the tests.
        window.setLocale(QLocale(QLocale::English));
        window.resize(800, 900);
        window.show();
        // Focus needs an active window. On failure the macro returns from this constructor only,
        // and the test goes on with the window as it is.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Looks the sheet up afresh on each call and gives null when none is open, so a pointer kept
    // from before a close must not be used again.
    MivoChoiceSheet* sheet() const { return window.findChild<MivoChoiceSheet*>(); }

    QWidget window;
};

} // namespace

class TestChoice : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void folding_data();
    void folding();
    void searchableAboveSeven_data();
    void searchableAboveSeven();
    void searchFindsAcrossSpellings_data();
    void searchFindsAcrossSpellings();
    void enterPicksTheFirstMatch();
    void noResultsNamesTheQueryAsTyped();
    void selectedRowOpensThird_data();
    void selectedRowOpensThird();
    void theKeyboardStartsOnTheChoice_data();
    void theKeyboardStartsOnTheChoice();
    void closingPicksNothing();
    void selectShowsItsValue();
    void selectStandsAsTallAsATextField();
    void headerPaddingFollowsTheDirection_data();
    void headerPaddingFollowsTheDirection();
};

void TestChoice::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Arabic kaf and yeh look much like the Persian letters but have code points of their own.
    // Both become the Persian form, so either keyboard finds the same words.
    QTest::newRow("arabic kaf and yeh") << u"كيك"_s << u"کیک"_s;
    QTest::newRow("alef maksura") << u"موسى"_s << u"موسی"_s;
    QTest::newRow("diacritics and tatweel") << u"كِتـــاب"_s << u"کتاب"_s;
    // The joiners are dropped and not turned into spaces, so the two halves of the word end up
    // joined.
    QTest::newRow("zero-width joiners") << u"می\u200Cروم\u200D"_s << u"میروم"_s;
    QTest::newRow("persian and arabic digits") << u"۱۲٣٤"_s << u"1234"_s;
    QTest::newRow("case") << u"SVENSKA"_s << u"svenska"_s;
    // Folding neither trims nor merges spaces, and it leaves alef with hamza and teh marbuta as
    // they are. Ignoring a blank query is therefore up to the search.
    QTest::newRow("spaces and other letters stay") << u" أ  ة "_s << u" أ  ة "_s;
    QTest::newRow("surrogate pairs pass whole") << u"a\U0001F600b"_s << u"a\U0001F600b"_s;
}

void TestChoice::folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldForSearch(text), folded);
}

// Seven rows need 7 * 54 + 6 * 2 = 390. Eight would need 8 * 54 + 7 * 2 = 446, yet the list gets
// 450, half of the window's 900, so its height no longer depends on the number of rows.
void TestChoice::searchableAboveSeven_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("searchable");
    QTest::addColumn<int>("listHeight");
    // Seven rows of 54 with gaps of 2; from eight on, half the window within 240..460.
    QTest::newRow("7 options") << 7 << false << 390;
    QTest::newRow("8 options") << 8 << true << 450;
}

void TestChoice::searchableAboveSeven() {
    QFETCH(int, count);
    QFETCH(bool, searchable);
    QFETCH(int, listHeight);
    Window w;
    // The result is not needed here. The sheet already exists when the call returns, which is why
    // it can be looked up on the next line.
    showMivoChoice(&w.window, numbered(count), QVariant(), u"Pick"_s);
    MivoChoiceSheet* sheet = w.sheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->searchField() != nullptr, searchable);
    // The widget two levels above a row is the one as tall as the visible list. Another container
    // between them would make this measure something else.
    QCOMPARE(sheet->rows().first()->parentWidget()->parentWidget()->height(), listHeight);
    if (searchable)
        QVERIFY(sheet->searchField()->isFocused()); // a wide window focuses the search
    MivoModalRoute::close(sheet);
}

void TestChoice::searchFindsAcrossSpellings_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("arabic letters find persian ones") << u"كرج"_s << QList<int>{1};
    // The letter begins Karaj, Kerman and Kish. The result keeps the order of the list.
    QTest::newRow("persian kaf finds two") << u"ک"_s << QList<int>{1, 3, 5};
    QTest::newRow("ascii digit finds a persian one") << u"7"_s << QList<int>{6};
    QTest::newRow("diacritics in the query") << u"يَزد"_s << QList<int>{2};
    // A query of spaces alone counts as none: each row is shown and, as the test checks, none is
    // highlighted.
    QTest::newRow("spaces only show all") << u"   "_s << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
}

void TestChoice::searchFindsAcrossSpellings() {
    QFETCH(QString, query);
    QFETCH(QList<int>, shown);
    Window w;
    showMivoChoice(&w.window, cities, QVariant(), u"City"_s);
    MivoChoiceSheet* sheet = w.sheet();
    typeText(sheet->searchField()->editor(), query);
    QCOMPARE(sheet->shownIndexes(), shown);
    // Tells a real query from a blank one, since only a real one marks its first match.
    const bool query_ = !query.trimmed().isEmpty();
    // Filtering hides rows without removing them, so the index of a row is still that of its
    // option and the loop can run over them all.
    for (int i = 0; i < sheet->rows().size(); ++i) {
        QCOMPARE(sheet->rows()[i]->isVisibleTo(sheet), shown.contains(i));
        // The first match is looked up only for a real query, thanks to the short circuit. A new
        // data row with a query that finds nothing would call first() on an empty list, which is
        // not allowed.
        QCOMPARE(sheet->rows()[i]->isHighlighted(), query_ && i == shown.first());
    }
    MivoModalRoute::close(sheet);
}

void TestChoice::enterPicksTheFirstMatch() {
    Window w;
    // Holds on to the pending choice, so the test can act on the sheet first and read the outcome
    // later.
    Started<std::optional<QVariant>> picked(
        showMivoChoice(&w.window, cities, QVariant(), u"City"_s));
    QLineEdit* search = static_cast<QLineEdit*>(w.sheet()->searchField()->editor());
    // Typed with the Arabic kaf, this matches both Karaj and Kerman. Enter has to take Karaj,
    // which comes first in the list.
    typeText(search, u"كر"_s);
    QTest::keyClick(search, Qt::Key_Return);
    // The result is the option's value, not its label or its index.
    QCOMPARE(picked.result(), std::optional<QVariant>(u"karaj"_s));
}

void TestChoice::noResultsNamesTheQueryAsTyped() {
    Window w;
    Started<std::optional<QVariant>> picked(
        showMivoChoice(&w.window, cities, QVariant(), u"City"_s));
    MivoChoiceSheet* sheet = w.sheet();
    QLineEdit* search = static_cast<QLineEdit*>(sheet->searchField()->editor());
    // The spaces around the query are dropped in the message, but its capital stays: the text
    // shows what was typed and not the folded form used for matching.
    typeText(search, u"  Xyz "_s);
    QVERIFY(sheet->shownIndexes().isEmpty());
    QVERIFY(sheet->noResults()->isVisibleTo(sheet));
    QCOMPARE(sheet->noResults()->text(),
             AppStrings::of(&w.window).text(u"choiceNoResults"_s, {{u"query"_s, u"Xyz"_s}}));
    // Needed besides the comparison above, which would also hold if the translated text had no
    // place for the query.
    QVERIFY(sheet->noResults()->text().contains(u"Xyz"_s));
    QTest::keyClick(search, Qt::Key_Return); // nothing to pick
    // Enter without a match must leave the sheet open and the choice pending. Closing it then
    // gives an empty result, the sign that nothing was picked.
    QVERIFY(!picked.isDone());
    MivoModalRoute::close(sheet);
    QCOMPARE(picked.result(), std::nullopt);
}

void TestChoice::selectedRowOpensThird_data() {
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<int>("offset");
    // A row and its gap take 54 + 2 = 56 px. Two rows stay in sight above the chosen one, so index
    // 5 scrolls by (5 - 2) * 56 = 168, while index 2 is already third and needs no scrolling.
    QTest::newRow("index 5") << QVariant(5) << 168;
    QTest::newRow("index 2") << QVariant(2) << 0;
    // The values run from 0 to 19, so 42 matches none: the list stays at the top and no row is
    // selected.
    QTest::newRow("not among the options") << QVariant(42) << 0;
}

void TestChoice::selectedRowOpensThird() {
    QFETCH(QVariant, selected);
    QFETCH(int, offset);
    Window w;
    w.window.resize(500, 900); // a bottom sheet: the list is as tall as the rows allow
    showMivoChoice(&w.window, numbered(20), selected, u"Pick"_s);
    MivoChoiceSheet* sheet = w.sheet();
    // Lets pending layout and scrolling work run before the offset is read.
    QApplication::processEvents();
    QCOMPARE(sheet->listOffset(), offset);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(sheet->rows()[i]->isSelected(), QVariant(i) == selected);
    MivoModalRoute::close(sheet);
}

void TestChoice::theKeyboardStartsOnTheChoice_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<int>("focused"); // the row, or -1 for the search field
    QTest::newRow("nothing chosen yet") << 4 << 800 << QVariant() << 0;
    QTest::newRow("a choice made") << 4 << 800 << QVariant(2) << 2;
    // Twelve options bring a search field at either width, but it gets the focus only in the wide
    // window. In the narrow one the focus goes to the chosen row.
    QTest::newRow("searchable, wide") << 12 << 800 << QVariant(9) << -1;
    QTest::newRow("searchable, narrow") << 12 << 420 << QVariant(9) << 9;
}

// A sheet opened from the keyboard starts on the choice it offers, as a desktop list does: the
// search when it takes typing, else the row chosen, else the first. Its close button would make
// the first key close it.
void TestChoice::theKeyboardStartsOnTheChoice() {
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(QVariant, selected);
    QFETCH(int, focused);
    Window w;
    w.window.resize(width, 900);
    showMivoChoice(&w.window, numbered(count), selected, u"Pick"_s);
    MivoChoiceSheet* sheet = w.sheet();
    QVERIFY(sheet);
    // The cast gives both branches the same type. A negative number stands for the search field,
    // so it must not reach the index into the rows.
    QWidget* expected = focused < 0 ? static_cast<QWidget*>(sheet->searchField()->editor())
                                    : sheet->rows()[focused];
    // Polled, as the focus may arrive only after the event loop has run.
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    // Moves the widget's rectangle into the sheet's coordinates. The whole of it has to lie
    // inside, so a row cut off by the sheet's edge fails.
    const QRect shown = expected->rect().translated(expected->mapTo(sheet, QPoint()));
    QVERIFY(sheet->rect().contains(shown)); // in sight
    MivoModalRoute::close(sheet);
}

void TestChoice::closingPicksNothing() {
    Window w;
    auto* select = new MivoSelect(u"Gender"_s, u"Choose"_s, &w.window);
    select->setGeometry(10, 10, 300, 100);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    select->show();
    select->setOptions({{u"f"_s, u"Female"_s}, {u"m"_s, u"Male"_s}});
    select->setSelected(u"m"_s);
    QSignalSpy changed(select, &MivoSelect::changed);
    QTest::mouseClick(select->box(), Qt::LeftButton);
    MivoChoiceSheet* sheet = w.sheet();
    QVERIFY(sheet);
    QVERIFY(sheet->rows()[1]->isSelected());
    MivoModalRoute* route = MivoModalRoute::of(sheet);
    // The click goes to the route that holds the sheet, at a point near its corner, outside the
    // sheet. It closes the sheet as a user would, without choosing a row.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3)); // the barrier
    // Waits until the sheet is gone from the window. Otherwise the lookup after the second opening
    // could still find the old one.
    QTRY_VERIFY(!w.window.findChild<MivoChoiceSheet*>());
    QCOMPARE(changed.count(), 0);

    QTest::mouseClick(select->box(), Qt::LeftButton);
    QTest::mouseClick(w.sheet()->rows()[0], Qt::LeftButton);
    // The spy has been counting since before the first opening, so a count of 1 covers both:
    // nothing from the closed sheet and one change from the row clicked.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first(), QVariant(u"f"_s));
}

void TestChoice::selectShowsItsValue() {
    MivoSelect select(u"Gender"_s, u"Choose"_s);
    select.setOptions({{u"f"_s, u"Female"_s}, {u"m"_s, u"Male"_s}});
    // A value that is not among the options counts as no choice, so the placeholder is shown and
    // not the raw value.
    select.setSelected(u"x"_s);
    QVERIFY(select.showsPlaceholder());
    QCOMPARE(select.shownText(), u"Choose"_s);
    select.setSelected(u"f"_s);
    QCOMPARE(select.shownText(), u"Female"_s);
    select.setEnabled(false);
    // Listens to the box itself, so the test shows that a disabled select does not even register
    // the tap that would open its sheet.
    QSignalSpy tapped(select.box(), &MivoPressable::tapped);
    select.show();
    QTest::mouseClick(select.box(), Qt::LeftButton);
    QCOMPARE(tapped.count(), 0);
}

// A select and a text field side by side in a form line up.
void TestChoice::selectStandsAsTallAsATextField() {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* select = new MivoSelect(u"Gender"_s, u"Choose"_s);
    auto* field = new MivoTextField(1, 1);
    field->setLabel(u"City"_s);
    // Aligned to the top, each widget keeps its own height. Without this the layout would stretch
    // both to the height of the row and could hide a difference.
    row->addWidget(select, 0, Qt::AlignTop);
    row->addWidget(field, 0, Qt::AlignTop);
    window.resize(700, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The label above is not part of the comparison: the boxes have to match, so the one inside
    // the text field is looked up.
    auto* fieldBox = field->findChild<MivoFieldBox*>();
    QVERIFY(fieldBox);
    QCOMPARE(select->box()->height(), fieldBox->height());
}

void TestChoice::headerPaddingFollowsTheDirection_data() {
    QTest::addColumn<int>("direction");
    QTest::newRow("left to right") << int(Qt::LeftToRight);
    QTest::newRow("right to left") << int(Qt::RightToLeft);
}

// 24 between the title and the start edge, 10 between the close button and the end edge, in
// either direction.
void TestChoice::headerPaddingFollowsTheDirection() {
    QFETCH(int, direction);
    const bool rtl = direction == Qt::RightToLeft;
    QWidget window;
    window.setLayoutDirection(Qt::LayoutDirection(direction));
    // Built directly and not through showMivoChoice, so the sheet fills a window of known size.
    // The language is chosen to fit the direction set on the window.
    auto* sheet = new MivoChoiceSheet(rtl ? persian() : english(), u"Gender"_s,
                                      {u"Female"_s, u"Male"_s}, std::nullopt, false, &window);
    sheet->resize(400, 300);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both lookups take the first match, so another icon button placed ahead of the close button
    // would be measured in its stead.
    auto* title = sheet->findChild<DirectedText*>();
    auto* close = sheet->findChild<MivoIconButton*>();
    QVERIFY(title && close);
    const QRect titleBox(title->mapTo(sheet, QPoint()), title->size());
    const QRect closeBox(close->mapTo(sheet, QPoint()), close->size());
    // QRect::right() is the last column inside the box, hence the extra 1. In a sheet 400 wide, a
    // title ending at column 375 leaves 400 - 375 - 1 = 24.
    const int titleGap = rtl ? sheet->width() - titleBox.right() - 1 : titleBox.left();
    const int closeGap = rtl ? closeBox.left() : sheet->width() - closeBox.right() - 1;
    QCOMPARE(titleGap, 24);
    QCOMPARE(closeGap, 10);
}

QTEST_MAIN(TestChoice)
#include "tst_choice.moc"
