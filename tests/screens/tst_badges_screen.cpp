// The badges page: its families by category, the filters, the grid, the tiles and the detail
// sheet of a family.

#include "app/mivo_screen.h"
#include "focus_guard.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/badges/badge_detail.h"
#include "screens/badges/badge_filter_pill.h"
#include "screens/badges/badge_level_row.h"
#include "screens/badges/badge_summary.h"
#include "screens/badges/badge_tile.h"
#include "screens/badges_screen.h"
#include "screens/home/course_grid.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_progress_ring.h"

#include <QAccessible>
#include <QJsonObject>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Tests fill this by position, as in item({"s3", "streak", "consistency", "gold", 10, 4}):
// threshold 10, progress 4, the rest left at the defaults. The order of the fields is therefore
// part of every such call; swapping threshold and progress would still compile and change the
// data.
struct Level {
    QString code;
    QString family;
    QString category;
    QString tier = QStringLiteral("bronze");
    int threshold = 10;
    // Counts for an open level only; item() replaces it with the threshold once earned is true.
    int progress = 0;
    bool earned = false;
    bool hidden = false;
    // Shared by the earned levels unless a test gives another date. In mixed() only p2 does, which
    // makes it the latest earned.
    QString earnedAt = QStringLiteral("2026-03-01T10:00:00Z");
};

// Goes through BadgeItem::fromJson, so the tests also cover the reading of the service's field
// names. Names and descriptions are made from the code, so an expected text such as "Name s2"
// tells exactly which level was shown.
BadgeItem item(const Level& level) {
    // An earned level reports its whole threshold as progress: s1, given 0 with threshold 3, is
    // written as 3.
    QJsonObject json{{"code", level.code},
                     {"family", level.family},
                     {"category", level.category},
                     {"glyph", "school"},
                     {"tier", level.tier},
                     {"threshold", level.threshold},
                     {"progress", level.earned ? level.threshold : level.progress},
                     {"hidden", level.hidden},
                     {"name_en", "Name " + level.code},
                     {"name_fa", "نام " + level.code},
                     {"desc_en", "About " + level.code},
                     {"desc_fa", "دربارهٔ " + level.code}};
    // An open level has no earned_at key at all, rather than an empty one.
    if (level.earned)
        json.insert("earned_at", level.earnedAt);
    return BadgeItem::fromJson(json);
}

// Families of every kind: three levels with two earned, all earned, a single open level, a
// secret one, an earned level before a hidden one, and an earned one of a category the page
// does not list. No tutoring badges.
BadgeCollection mixed() {
    // Ten levels, six of them earned: s1, p1, s2, p2, r1 and x1. The levels of streak and lessons
    // are interleaved, so a family has to be gathered by its name and not by neighbouring entries.
    // The totals and orders expected by the tests below depend on this list; adding a level here
    // changes "6 of 10" and the counts in the section titles.
    return BadgeCollection({
        item({"s1", "streak", "consistency", "bronze", 3, 0, true}),
        item({"p1", "lessons", "progress", "bronze", 1, 0, true}),
        item({"s2", "streak", "consistency", "silver", 7, 0, true}),
        item({"s3", "streak", "consistency", "gold", 10, 4}),
        item({"p2", "lessons", "progress", "silver", 5, 0, true, false, "2026-03-05T10:00:00Z"}),
        item({"m1", "exam", "mastery", "gold", 1, 0}),
        item({"h1", "owl", "milestones", "diamond", 5, 1, false, true}),
        item({"r1", "reader", "reading", "bronze", 1, 0, true}),
        item({"r2", "reader", "reading", "silver", 5, 2, false, true}),
        item({"x1", "friends", "social", "gold", 1, 0, true}),
    });
}

// Two families with nothing earned: streak started at 1 of 3, exam untouched. The earned filter
// therefore has nothing to show.
BadgeCollection noneEarned() {
    return BadgeCollection({item({"s1", "streak", "consistency", "bronze", 3, 1}),
                            item({"m1", "exam", "mastery", "gold", 1, 0})});
}

// Reads what the page displays. A title's texts are joined without a separator, so the dot and
// spaces in an expected "Consistency · 2/3" must come from the texts themselves.
QStringList titlesOf(const BadgesScreen& screen) {
    QStringList titles;
    for (const HomeSectionTitle* title : screen.sectionTitles()) {
        QStringList texts;
        for (const DirectedText* text : title->findChildren<DirectedText*>())
            texts << text->text();
        titles << texts.join(QString());
    }
    return titles;
}

// Keeps the order of the tiles on the page, so comparing the result checks the order as well as
// the selection.
QStringList tileFamilies(const BadgesScreen& screen) {
    QStringList families;
    for (const BadgeTile* tile : screen.tiles())
        families << tile->family().family();
    return families;
}

// Returns a copy, which outlives the list it was found in. An unknown name ends the whole run
// through qFatal, so a misspelt family in a data row can't pass as an empty one.
BadgeFamily familyIn(const BadgeCollection& badges, const QString& name) {
    for (const BadgeFamily& family : BadgeFamily::of(badges)) {
        if (family.family() == name)
            return family;
    }
    qFatal("no such family");
}

// The page in English over the badges, shown at the size.
struct Page {
    // Declared before the screen because members are initialised in this order and the screen is
    // made by the fixture.
    ScreenFixture fixture;
    BadgesScreen* screen;

    // An empty collection means two things, told apart by loaded: false leaves the page waiting
    // for the feed, true makes it a learner without badges. Tests that pass badges leave it false.
    explicit Page(const BadgeCollection& badges, QSize size = QSize(1280, 800), bool loaded = false)
        : fixture(CannedState{.badges = badges, .feedLoaded = loaded}) {
        // Set before the screen is made, so its texts are English from the start; the expected
        // strings below are English.
        fixture.setDirection(Qt::LeftToRight);
        screen = fixture.make<BadgesScreen>();
        fixture.show(size);
    }

    // Searches the window afresh at each call and passes over a route that is closing, since such
    // a route can still be a child of the window. Null when no sheet is open.
    MivoModalRoute* sheet() const {
        for (MivoModalRoute* route : fixture.window.findChildren<MivoModalRoute*>()) {
            if (!route->isClosing())
                return route;
        }
        return nullptr;
    }
};

} // namespace

// Lets a Filter be a column of test data and be read with QFETCH. The macro has to stand at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(BadgesScreen::Filter)

class TestBadgesScreen : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the first test. Resources linked in from a static library are
    // not registered by themselves, so they are registered here by name.
    void initTestCase() { Q_INIT_RESOURCE(mivo_assets); }

    // QTest pairs slots by name: the one ending in _data fills a table, and its partner then runs
    // once for each row. Renaming one of a pair without the other cuts the test off from its rows.
    void filterRule_data();
    void filterRule();
    void columns_data();
    void columns();
    void sectionsFollowTheFilter_data();
    void sectionsFollowTheFilter();
    void summaryCountsEveryLevel();
    void nothingEarnedUnderTheEarnedFilter();
    void loadedEmptyCollection();
    void waitsForTheFeedWithoutBadges();
    void tiles_data();
    void tiles();
    void gridFillsTheWidth_data();
    void gridFillsTheWidth();
    void detailSheet_data();
    void detailSheet();
    void levelRows();
    void tileOpensItsFamily();
    void backGoesToProgress();
    void followsTheFeed();
};

// The filters earned and open are not opposites: a family with some levels earned passes both, and
// only a finished or an untouched one is dropped by either. The families are those of mixed().
void TestBadgesScreen::filterRule_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("earned");
    QTest::addColumn<bool>("open");
    QTest::newRow("partly earned") << "streak" << true << true << true;
    QTest::newRow("all earned") << "lessons" << true << true << false;
    QTest::newRow("none earned") << "exam" << true << false << true;
    QTest::newRow("secret") << "owl" << true << false << true;
}

// Asks the rule directly, without a page; sectionsFollowTheFilter() checks the same rule through
// the widgets.
void TestBadgesScreen::filterRule() {
    QFETCH(QString, family);
    QFETCH(bool, all);
    QFETCH(bool, earned);
    QFETCH(bool, open);
    const BadgeFamily found = familyIn(mixed(), family);
    QCOMPARE(BadgesScreen::_passes(found, BadgesScreen::Filter::all), all);
    QCOMPARE(BadgesScreen::_passes(found, BadgesScreen::Filter::earned), earned);
    QCOMPARE(BadgesScreen::_passes(found, BadgesScreen::Filter::open), open);
}

// The counts agree with one column for each 128 pixels, held between two and eight: 512 gives 4,
// 511 gives 3, 200 would give 1 and is raised to 2. The tile widths follow from a gap of 12,
// rounded down: at 700 five tiles share 700 - 4 * 12 = 652, so each is 130 wide.
void TestBadgesScreen::columns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("tileWidth");
    QTest::newRow("700") << 700 << 5 << 130;
    QTest::newRow("200: at least two") << 200 << 2 << 94;
    QTest::newRow("1200: at most eight") << 1200 << 8 << 139;
    QTest::newRow("exactly four units") << 512 << 4 << 119;
    QTest::newRow("just under") << 511 << 3 << 162;
}

// Checks the column rule by itself, then in a real CourseGrid that uses it, so that the rule and
// the grid's own division of the width can't drift apart.
void TestBadgesScreen::columns() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, tileWidth);
    QCOMPARE(BadgesScreen::_columns(width), columns);
    // The tiles of a row of that width.
    CourseGrid grid(BadgesScreen::tileGap, [](int w, int) { return BadgesScreen::_columns(w); });
    // Nine cards, one more than the largest column count, so that a second row exists at any width
    // tested.
    QList<QWidget*> cards;
    for (int i = 0; i < 9; ++i)
        cards << new QWidget;
    grid.setCards(cards);
    // The height is the one the grid asks for at this width, which gives the second row its room.
    grid.resize(width, grid.heightForWidth(width));
    grid.show();
    QCOMPARE(grid.columns(), columns);
    QCOMPARE(cards.first()->width(), tileWidth);
    // The second card's left edge less the first's, less a tile, leaves the gap. This holds in a
    // left-to-right layout.
    QCOMPARE(cards.at(1)->x() - cards.first()->x() - tileWidth, BadgesScreen::tileGap);
    // Cards count from 0, so the one at index columns is the first that no longer fits in the top
    // row.
    QVERIFY(cards.at(columns)->y() > cards.first()->y()); // the next row
}

// The numbers in a title count levels, not families: Consistency holds the single family streak
// and reads 2/3. Reading reads 1/2 because its hidden second level counts too. The category of
// friends appears in no row.
void TestBadgesScreen::sectionsFollowTheFilter_data() {
    QTest::addColumn<BadgesScreen::Filter>("filter");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("families");
    // The counts take every family of the category, whatever the filter.
    const QString consistency = QStringLiteral("Consistency · 2/3");
    const QString progress = QStringLiteral("Progress · 2/2");
    const QString mastery = QStringLiteral("Mastery · 0/1");
    const QString reading = QStringLiteral("Reading · 1/2");
    const QString milestones = QStringLiteral("Milestones · 0/1");
    // Sections stand in the page's own order, not the collection's: owl comes before reader in
    // mixed(), yet Reading stands before Milestones.
    QTest::newRow("all") << BadgesScreen::Filter::all
                         << QStringList{consistency, progress, mastery, reading, milestones}
                         << QStringList{"streak", "lessons", "exam", "reader", "owl"};
    QTest::newRow("earned") << BadgesScreen::Filter::earned
                            << QStringList{consistency, progress, reading}
                            << QStringList{"streak", "lessons", "reader"};
    QTest::newRow("open") << BadgesScreen::Filter::open
                          << QStringList{consistency, mastery, reading, milestones}
                          << QStringList{"streak", "exam", "reader", "owl"};
}

void TestBadgesScreen::sectionsFollowTheFilter() {
    QFETCH(BadgesScreen::Filter, filter);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, families);
    Page page(mixed());
    QVERIFY(!page.screen->isLoading());
    QCOMPARE(page.screen->filter(), BadgesScreen::Filter::all);
    // Through its pill.
    const int index = int(filter);
    QTest::mouseClick(page.screen->pills().at(index), Qt::LeftButton);
    // Widgets released with deleteLater go only when their deferred delete is delivered; this
    // delivers it now, so nothing of the former sections is left when the titles and tiles are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(page.screen->filter(), filter);
    QCOMPARE(titlesOf(*page.screen), titles);
    QCOMPARE(tileFamilies(*page.screen), families);
    QVERIFY(!page.screen->emptyText());
    // Exactly one pill is selected, the one clicked.
    for (qsizetype i = 0; i < page.screen->pills().size(); ++i)
        QCOMPARE(page.screen->pills().at(i)->isSelected(), i == index);
    const QStringList labels{"All", "Earned", "Not yet earned"};
    for (qsizetype i = 0; i < labels.size(); ++i)
        QCOMPARE(page.screen->pills().at(i)->label(), labels.at(i));
}

void TestBadgesScreen::summaryCountsEveryLevel() {
    Page page(mixed());
    const BadgeSummary* summary = page.screen->summary();
    QVERIFY(summary);
    // The level of a category the page does not list counts too.
    QCOMPARE(summary->countText()->text(), QStringLiteral("6 of 10"));
    // Six of ten. The hidden levels h1 and r2 are part of the ten, so the summary gives away that
    // more exists without naming it.
    QCOMPARE(summary->ring()->value(), 0.6);
    QCOMPARE(summary->percentText()->text(), QStringLiteral("60%"));
    // The six latest earned levels, latest first.
    QCOMPARE(summary->medals().size(), 6);
    // p2 was earned on 5 March, the others on 1 March, so only the first place is certain from the
    // dates and only it is compared.
    QCOMPARE(summary->medals().first()->accessibleName(), QStringLiteral("Name p2"));
    // 12.5 percent gives 13, and 66.67 percent gives 67.
    QCOMPARE(BadgeSummary::percentOf(0.125), 13); // halves up
    QCOMPARE(BadgeSummary::percentOf(2.0 / 3), 67);
}

// The summary and the pills stay when the filter leaves nothing, so the learner can choose another
// filter; the sections give way to one line of text.
void TestBadgesScreen::nothingEarnedUnderTheEarnedFilter() {
    Page page(noneEarned());
    page.screen->setFilter(BadgesScreen::Filter::earned);
    QVERIFY(page.screen->summary());
    QCOMPARE(page.screen->summary()->medals().size(), 0);
    QCOMPARE(page.screen->pills().size(), 3);
    QVERIFY(page.screen->emptyText());
    QCOMPARE(page.screen->emptyText()->text(), QStringLiteral("No badges here yet."));
    QVERIFY(page.screen->sectionTitles().isEmpty());
    QVERIFY(page.screen->tiles().isEmpty());
}

// With the feed loaded, no badges is an answer and not a wait. The share of 0 of 0 has to come out
// as 0, although the division itself has no value.
void TestBadgesScreen::loadedEmptyCollection() {
    Page page(BadgeCollection(), QSize(1280, 800), true);
    QVERIFY(!page.screen->isLoading());
    QCOMPARE(page.screen->summary()->countText()->text(), QStringLiteral("0 of 0"));
    QCOMPARE(page.screen->summary()->ring()->value(), 0.0);
    QCOMPARE(page.screen->summary()->percentText()->text(), QStringLiteral("0%"));
    QVERIFY(page.screen->emptyText());
    QVERIFY(page.screen->sectionTitles().isEmpty());
}

void TestBadgesScreen::waitsForTheFeedWithoutBadges() {
    // Braces are needed here: with parentheses the line would declare a function named page
    // instead of an object.
    Page page{BadgeCollection()};
    QVERIFY(page.screen->isLoading());
    QVERIFY(!page.screen->summary());
}

// A tile shows its family's latest earned level, or the first open one when none is earned, while
// the progress line belongs to the next open level. A family of several levels has a dot for each,
// in the tier's colour when earned and in the divider's when not; a single level or a secret
// family has none.
void TestBadgesScreen::tiles_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("earned");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<QList<QColor>>("dots");
    QTest::addColumn<QString>("progress");
    const QColor dark = MivoColors::divider;
    const QColor bronze = mivoArgb(0xFFB87F55);
    const QColor silver = mivoArgb(0xFFB9C0CB);
    // What a screen reader hears beside the name: what the medal and the progress line show.
    QTest::addColumn<QString>("heard");
    // s1 and s2 are earned, s3 is not: bronze, silver, dark. The name is that of s2, the progress
    // that of s3. A finished family's progress line holds one space, and the description heard
    // then leaves the progress out.
    QTest::newRow("two of three") << "streak"
                                  << "Name s2" << true << false
                                  << QList<QColor>{bronze, silver, dark} << "4 / 10"
                                  << "Earned, 4 / 10";
    QTest::newRow("all earned") << "lessons"
                                << "Name p2" << true << false << QList<QColor>{bronze, silver}
                                << " "
                                << "Earned";
    QTest::newRow("single open") << "exam"
                                 << "Name m1" << false << false << QList<QColor>{} << "0 / 1"
                                 << "Not yet earned, 0 / 1";
    QTest::newRow("secret") << "owl"
                            << "Secret badge" << false << true << QList<QColor>{} << " "
                            << "Not yet earned";
    QTest::newRow("hidden later level")
        << "reader"
        << "Name r1" << true << false << QList<QColor>{bronze, dark} << "2 / 5"
        << "Earned, 2 / 5";
}

void TestBadgesScreen::tiles() {
    QFETCH(QString, family);
    QFETCH(QString, name);
    QFETCH(bool, earned);
    QFETCH(bool, secret);
    QFETCH(QList<QColor>, dots);
    QFETCH(QString, progress);
    QFETCH(QString, heard);
    Page page(mixed());
    BadgeTile* tile = nullptr;
    // Found by family and not by position, so the test doesn't depend on the order of the
    // sections.
    for (BadgeTile* each : page.screen->tiles()) {
        if (each->family().family() == family)
            tile = each;
    }
    QVERIFY(tile);
    QCOMPARE(tile->label(), name);
    QCOMPARE(tile->nameText()->text(), name);
    QCOMPARE(tile->medal()->width(), BadgeTile::medalSize);
    const MivoBadgeMedal::Inputs medal = MivoBadgeMedal::Inputs::of(tile->family().shown());
    QCOMPARE(medal.earned, earned);
    QCOMPARE(tile->family().secret(), secret);
    QCOMPARE(BadgeTile::dotColors(tile->family()), dots);
    QCOMPARE(tile->progressLine()->text(), progress);
    // Read through the accessibility interface, as a screen reader would, and not from a property
    // of the tile.
    QCOMPARE(QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Description), heard);
}

void TestBadgesScreen::gridFillsTheWidth_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1280, 800);
    QTest::newRow("narrow") << QSize(420, 800);
}

// The expected width is worked out from the width the grid was really given, so the page's margins
// don't matter here.
void TestBadgesScreen::gridFillsTheWidth() {
    QFETCH(QSize, size);
    Page page(mixed(), size);
    const CourseGrid* grid = page.screen->grids().first();
    const int width = grid->width();
    QVERIFY(width > 0);
    const int columns = BadgesScreen::_columns(width);
    QCOMPARE(grid->columns(), columns);
    // The division rounds down, so a few pixels may be left over at the right. That is why the
    // cards are only required to end within the grid and not at its edge.
    const int tile = (width - (columns - 1) * BadgesScreen::tileGap) / columns;
    for (const QWidget* card : grid->cards()) {
        QCOMPARE(card->width(), tile);
        QVERIFY(card->geometry().right() < width);
    }
    // Three tiles in a row of the consistency section on a wide window; a row of two in a
    // narrow one.
    QVERIFY(columns >= 2);
}

// A family with one level shows its progress bar in place of a list of levels, hence 0 rows; one
// with several shows the list and no bar. The rows with a date use levels earned on the default
// day, which the fixed "1 Mar 2026" in detailSheet() needs; p2 of lessons has another.
void TestBadgesScreen::detailSheet_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("date");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("bar");
    QTest::newRow("two of three") << "streak"
                                  << "Name s2"
                                  << "About s2" << true << 3 << false;
    QTest::newRow("single open") << "exam"
                                 << "Name m1"
                                 << "About m1" << false << 0 << true;
    // A secret family tells nothing of itself.
    QTest::newRow("secret") << "owl"
                            << "Secret badge"
                            << "Keep learning to discover this badge." << false << 0 << false;
    // Its hidden second level is listed like any other.
    QTest::newRow("hidden later level") << "reader"
                                        << "Name r1"
                                        << "About r1" << true << 2 << false;
}

// Builds the detail directly, outside any sheet or page. Optional parts are expected to be null
// when they don't apply, not merely hidden.
void TestBadgesScreen::detailSheet() {
    QFETCH(QString, family);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, date);
    QFETCH(int, rows);
    QFETCH(bool, bar);
    const BadgeFamily chosen = familyIn(mixed(), family);
    const BadgeDetail detail(chosen, english());
    QCOMPARE(detail.medal()->width(), BadgeDetail::medalSize);
    QCOMPARE(detail.title()->text(), title);
    QCOMPARE(detail.text()->text(), text);
    QCOMPARE(detail.earnedDate() != nullptr, date);
    if (date)
        QCOMPARE(detail.earnedDate()->text(), QStringLiteral("Earned on 1 Mar 2026"));
    QCOMPARE(detail.levelsHeading() != nullptr, rows > 0);
    QCOMPARE(detail.levelRows().size(), rows);
    // The rows follow the order of the family's levels.
    for (qsizetype i = 0; i < detail.levelRows().size(); ++i)
        QCOMPARE(detail.levelRows().at(i)->level().code(), chosen.levels().at(i).code());
    QCOMPARE(detail.progressBar() != nullptr, bar);
    QCOMPARE(detail.progressText() != nullptr, bar);
    if (bar) {
        QCOMPARE(detail.progressBar()->value(), 0.0);
        QCOMPARE(detail.progressText()->text(), QStringLiteral("0 / 1"));
    }
    // Whatever in it may take the focus (a click on the text takes it to its scroll view) is
    // named for screen readers.
    QList<QWidget*> parts = detail.findChildren<QWidget*>();
    parts.prepend(const_cast<BadgeDetail*>(&detail));
    for (QWidget* part : std::as_const(parts)) {
        if (part->focusPolicy() == Qt::NoFocus)
            continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(part);
        QVERIFY2(node && !node->text(QAccessible::Name).isEmpty(), part->metaObject()->className());
    }
}

// s3 stands at 4 of 10, so its bar is at 0.4. A level at 0 gets no bar, which the untouched row
// checks with progress 0 and an empty tier.
void TestBadgesScreen::levelRows() {
    const BadgeFamily streak = familyIn(mixed(), QStringLiteral("streak"));
    const BadgeDetail detail(streak, english());
    const QList<BadgeLevelRow*> rows = detail.levelRows();
    QCOMPARE(rows.at(0)->title()->text(), QStringLiteral("Name s1 · Bronze"));
    QCOMPARE(rows.at(2)->title()->text(), QStringLiteral("Name s3 · Gold"));
    // Earned: the check and no bar; started: a bar of its ratio; not started: neither.
    QVERIFY(rows.at(0)->hasCheck() && !rows.at(0)->bar());
    QVERIFY(!rows.at(2)->hasCheck());
    QVERIFY(rows.at(2)->bar());
    QCOMPARE(rows.at(2)->bar()->value(), 0.4);
    const BadgeLevelRow untouched(item({"z", "z", "progress", "", 5, 0}), english());
    QVERIFY(!untouched.bar() && !untouched.hasCheck());
    // Without a tier name the row shows the name alone.
    QCOMPARE(untouched.title()->text(), QStringLiteral("Name z"));
}

void TestBadgesScreen::tileOpensItsFamily() {
    Page page(mixed());
    BadgeTile* tile = page.screen->tiles().first();
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QVERIFY(page.sheet());
    // The pointer is used again after the change of language, so the test also relies on the sheet
    // updating this same widget instead of replacing it.
    auto* detail = page.sheet()->findChild<BadgeDetail*>();
    QVERIFY(detail);
    QCOMPARE(detail->family().family(), tile->family().family());
    // A sheet on a wide window is a centred card.
    QVERIFY(!page.sheet()->isBottomSheet());
    // The open sheet follows a change of the interface's language.
    page.fixture.setDirection(Qt::RightToLeft);
    // A detail built in Persian from the start gives the expected texts, so none has to be
    // repeated here.
    const BadgeDetail persianDetail(detail->family(), persian());
    QCOMPARE(detail->title()->text(), persianDetail.title()->text());
    QCOMPARE(detail->text()->text(), persianDetail.text()->text());
    QCOMPARE(detail->layoutDirection(), Qt::RightToLeft);
    page.sheet()->pop(std::nullopt);
}

// The frame's options are checked as data and the back action is called directly, without a click.
// It is first checked to be set, since calling an empty one would end the test badly.
void TestBadgesScreen::backGoesToProgress() {
    Page page(mixed());
    const MivoScreenOptions& options = page.screen->frame()->options();
    QVERIFY(options.title == QStringLiteral("Badges"));
    QVERIFY(options.dest == MivoDest::progress);
    QVERIFY(options.showBack && options.largeTitle && !options.showTabs);
    QVERIFY(options.onBack);
    options.onBack();
    QCOMPARE(page.fixture.uri(), QStringLiteral("/progress"));
}

// The feed changes under an open page: the filter was chosen while nothing was earned, and it must
// survive the new badges. Of the families in mixed(), exam and owl stay out because nothing in
// them is earned.
void TestBadgesScreen::followsTheFeed() {
    Page page(noneEarned());
    page.screen->setFilter(BadgesScreen::Filter::earned);
    QVERIFY(page.screen->emptyText());
    // A refresh that brings an earned badge shows it at once, under the filter chosen.
    page.fixture.feed->seed(CannedState{.badges = mixed()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(page.screen->filter(), BadgesScreen::Filter::earned);
    QVERIFY(!page.screen->emptyText());
    QCOMPARE(tileFamilies(*page.screen), (QStringList{"streak", "lessons", "reader"}));
    QCOMPARE(page.screen->summary()->countText()->text(), QStringLiteral("6 of 10"));
}

// The moc output is included after this because the class with Q_OBJECT is declared in this source
// file and not in a header.
MIVO_GUARDED_TEST_MAIN(TestBadgesScreen)
#include "tst_badges_screen.moc"
