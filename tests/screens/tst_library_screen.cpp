/*
 * Tests the library page at two levels: first the plain rules behind it (a book's status,
 * filtering and order, the book to continue, the column count), then the whole page driven by
 * clicks and keys. The rule tests feed hand-built entries to free functions and need no window.
 * The page tests build a LibraryPage, which puts books in a session, lets a fake service answer
 * reading states and highlights, shows the screen and waits for its requests to finish. A test
 * then taps or types, and reads back tiles, pills, figures or the current route as plain strings.
 * Rebuilds replace the tiles and pills, so controls have to be looked up again after a change.
 */
#include "accessibility_walk.h"
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/library/library_entry_card.h"
#include "screens/library/library_grid.h"
#include "screens/library/library_shelf.h"
#include "screens/library/library_tile.h"
#include "screens/library_screen.h"
#include "screens/store/shelf_store_switch.h"
#include "screens/store/store_pill.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_search_field.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace mivo;
using namespace mivo::test;

namespace {

// Tests swap the replies for these two paths and count the requests made to them; reading states
// are matched by the end of their path in LibraryPage's fallback instead.
const QByteArray libraryPath = "/api/v1/me/library";
const QByteArray annotationsPath = "/api/v1/me/annotations";

// Goes through fromJson, so a test book passes the same parsing as one read from JSON rather than
// being filled in field by field.
LibraryBook book(const QString& id, const QString& title, const QStringList& formats,
                 const QString& author = {}, std::optional<int> pages = std::nullopt) {
    QJsonObject json{{"id", id},
                     {"title", title},
                     {"author", author},
                     {"formats", QJsonArray::fromStringList(formats)}};
    // Without a page count the key is left out altogether; contentCountsAndTiles relies on this
    // for tiles whose details name the format alone.
    if (pages)
        json.insert("page_count", *pages);
    return LibraryBook::fromJson(json);
}

// A PDF book as the service lists it among the learner's books.
QJsonObject owned(const QString& id, const QString& title) {
    // The book sits one level down, under "book", unlike the flat object that book() parses. Tests
    // put this in the "items" of a reply to libraryPath.
    return QJsonObject{
        {"book", QJsonObject{{"id", id}, {"title", title}, {"formats", QJsonArray{"pdf"}}}}};
}

// Times differ by the minute alone, so a larger value is a later time: minute(9) is 10:09. QTime
// accepts 0 to 59 here. UTC keeps the order free of the machine's time zone.
QDateTime minute(int value) {
    return QDateTime(QDate(2026, 12, 10), QTime(10, value), Qt::UTC);
}

// A progress of -1 means none; a minute of -1 no time.
BookProgress entry(const LibraryBook& owned, double progress = -1, int at = -1) {
    // Zero is a real value for both arguments: entry(b, 0, 20) was opened at 10:20 and has a
    // progress of 0, while entry(b) has neither progress nor time.
    return BookProgress(owned, progress < 0 ? std::nullopt : std::optional(progress),
                        at < 0 ? std::nullopt : std::optional(minute(at)));
}

// Six books with every status, format mix and kind of time.
QList<BookProgress> shelfOfSix() {
    // The list order matters, as books without a time (b3, b6) keep it in recent order. b2 at 0.98
    // and b4 at 0.979 stand on either side of the limit for a finished book. Changing a value here
    // changes the expected rows of filtersAndOrder_data.
    return {
        entry(book("b1", "Zebra Tales", {"pdf"}, "Anna"), 0.5, 5),
        entry(book("b2", "apple Notes", {"epub"}, "Lars Berg"), 0.98, 9),
        entry(book("b3", "Mango", {"pdf", "epub"}, "Berg")),
        entry(book("b4", "banana", {"mobi"}), 0.979, 1),
        entry(book("b5", "\u00d6stersund", {"pdf"}), 0, 20),
        entry(book("b6", "Cherry", {"epub"})),
    };
}

// Keeps the order of the entries, so one comparison checks both which books passed the filter and
// how they were sorted.
QStringList idsOf(const QList<BookProgress>& entries) {
    QStringList ids;
    for (const BookProgress& item : entries)
        ids << item.book().id();
    return ids;
}

// A reading state for the book's format: the fraction read at the minute.
FakeReply readingAt(double progress, int at) {
    // The time is written as ISO text; for a UTC time Qt ends it with "Z", so the zone travels
    // with it.
    return FakeReply::json(
        QJsonObject{{"position", QJsonObject{{"locator", "1"},
                                             {"progress", progress},
                                             {"updated_at", minute(at).toString(Qt::ISODate)}}}});
}

// The first `notes` items carry a note and the rest an empty one: highlightsOf(5, 1) gives five
// highlights of which the page counts one as a note. `notes` should not exceed `count`, or fewer
// notes come out than asked for.
FakeReply highlightsOf(int count, int notes) {
    QJsonArray items;
    for (int index = 0; index < count; ++index)
        items.append(QJsonObject{{"id", QString::number(index)},
                                 {"book_id", "b1"},
                                 {"quote", "q"},
                                 {"note", index < notes ? "n" : ""}});
    return FakeReply::json(QJsonObject{{"items", items}});
}

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        // _saveTokens cannot be called from outside CoreApi's family. Naming it through the
        // derived struct is allowed, and the resulting pointer belongs to the base, so it can be
        // applied to the fixture's plain CoreApi object.
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The library page over canned holders: the session holds the books, the fake service answers
// their reading states (from `progress`: book id to fraction and minute) and the highlights.
struct LibraryPage {
    // Has to stay declared before the fixture: members are built in this order and the fixture's
    // state needs baseUrl(). They are destroyed in reverse, so the service also outlives the
    // client that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    // Null until the constructor body makes the screen; this struct does not delete it.
    LibraryScreen* screen = nullptr;

    // The direction also decides the language of expected texts, see strings(). A test that names
    // no direction runs in Persian, so it should look labels up with text() instead of spelling
    // them in English.
    explicit LibraryPage(QList<LibraryBook> library,
                         QHash<QString, QPair<double, int>> progress = {},
                         FakeReply highlights = highlightsOf(0, 0),
                         Qt::LayoutDirection direction = Qt::RightToLeft,
                         QSize size = QSize(1280, 800))
        : fixture(CannedState{.library = std::move(library), .service = fake.baseUrl()}) {
        // Replies are put in place before the screen exists, because its loading requests go out
        // once it is made and shown.
        fake.set("GET", annotationsPath, std::move(highlights));
        // `progress` is captured by copy, since the fallback goes on answering after the
        // constructor's argument is gone.
        fake.setFallback([progress](const FakeRequest& request) {
            const QByteArray path = request.path();
            for (auto item = progress.begin(); item != progress.end(); ++item) {
                // The slash before the id makes the match cover a whole path segment:
                // "/b1/reading" fits book b1 but not a book called "xb1".
                if (path.endsWith("/" + item.key().toUtf8() + "/reading"))
                    return readingAt(item->first, item->second);
            }
            // A book missing from `progress` gets a null position, which the page takes as not
            // begun. Other paths without a reply of their own land here too.
            return FakeReply::json(QJsonObject{{"position", QJsonValue()}});
        });
        // Sign-in, direction and route all come before make(), so the screen is built once in its
        // final language, at its own address and with tokens in place for its first requests.
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(direction);
        fixture.router->go(MivoLinks::library());
        screen = fixture.make<LibraryScreen>();
        fixture.show(size);
        // Tests start from a fully loaded page; without this wait the first comparisons would race
        // the reading states and highlights.
        settleLoads();
    }

    // Runs before the members are destroyed, so replies still under way arrive while the client
    // and the service both exist.
    ~LibraryPage() { settleLoads(); }

    // Waiting for the replies is not enough: the events they leave queued are processed
    // afterwards, so the page has a chance to rebuild before a test looks at it.
    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
        QCoreApplication::processEvents();
    }
    // Follows the window's actual direction rather than the constructor's argument: right to left
    // means Persian, anything else English.
    const AppStrings& strings() const {
        return fixture.window.layoutDirection() == Qt::RightToLeft ? persian() : english();
    }
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return strings().text(QLatin1String(key), values);
    }
    // Book ids in the order the tiles are shown, so a comparison covers filtering and sorting at
    // once.
    QStringList tiles() const {
        QStringList ids;
        for (const LibraryTile* tile : screen->tiles())
            ids << tile->bookId();
        return ids;
    }
    // A selected pill gets a trailing star, as in "PDF*". The star belongs to this list alone;
    // pill() looks for the bare label "PDF".
    QStringList pills() const {
        QStringList labels;
        for (const StorePill* pill : screen->pills())
            labels << pill->label() + (pill->selected() ? "*" : "");
        return labels;
    }
    // Null when no pill has the label, which tap() reports as a failure. Fetch the pill again for
    // each tap: the page builds its pills anew, so a pointer kept from before a change may be
    // stale.
    StorePill* pill(const QString& label) const {
        for (StorePill* pill : screen->pills()) {
            if (pill->label() == label)
                return pill;
        }
        return nullptr;
    }
    // Figures are compared as shown text, so a Persian page yields Persian digits.
    QStringList figures() const {
        QStringList shown;
        for (const DirectedText* figure : screen->figures())
            shown << figure->text();
        return shown;
    }
    // Taps the pressable and lets the page rebuild.
    void tap(MivoPressable* pressable) {
        QCoreApplication::processEvents(); // parts made by the last rebuild show
        // A lookup such as pill() can come back null, so this check has to precede any use of the
        // pointer.
        QVERIFY(pressable);
        QVERIFY(pressable->isVisible());
        // A real mouse click at the centre goes through Qt's event handling, unlike a direct call
        // to activate().
        QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
        QCoreApplication::processEvents();
    }
};

} // namespace

// QtTest runs each private slot as a test; where a slot with the same name and "_data" exists, the
// test runs once per row it adds. The first four tests call plain functions. The others each build
// a LibraryPage of their own, so no filter, route or focus passes from one test to the next.
class TestLibraryScreen : public QObject {
    Q_OBJECT

private slots:
    void readingStatus_data();
    void readingStatus();
    void filtersAndOrder_data();
    void filtersAndOrder();
    void continueChoice_data();
    void continueChoice();
    void columnsByWidth_data();
    void columnsByWidth();
    void emptyLibraryShowsOnlyTheSwitchAndTheEmptyCard();
    void contentCountsAndTiles();
    void pillsFilterTheShelf();
    void noMatchClearsFiltersButKeepsTheOrder();
    void highlightsEntryLine_data();
    void highlightsEntryLine();
    void booksOpenInTheReader();
    void failedLoadShowsTheNoticeUntilRetried();
    void refreshReloadsEverything();
    void tabFollowsTheReadingOrder_data();
    void tabFollowsTheReadingOrder();
    void theKeyboardEntersTheShelf_data();
    void theKeyboardEntersTheShelf();
    void partsBuiltAnewKeepTheKeyboard_data();
    void partsBuiltAnewKeepTheKeyboard();
    void aControlThatGoesLeavesTheKeyboardInItsPart();
};

void TestLibraryScreen::readingStatus_data() {
    QTest::addColumn<double>("progress"); // -1: none
    // Statuses travel as int in the tables, because int is a type QtTest can store in a column and
    // print on a mismatch.
    QTest::addColumn<int>("status");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("none") << -1.0 << int(LibraryStatus::fresh);
    QTest::newRow("zero") << 0.0 << int(LibraryStatus::fresh);
    // NaN compares false with every number, so the outcome depends on how the limits are written;
    // this row pins it to fresh.
    QTest::newRow("not a number") << nan << int(LibraryStatus::fresh);
    QTest::newRow("just started") << 0.001 << int(LibraryStatus::reading);
    QTest::newRow("0.979") << 0.979 << int(LibraryStatus::reading);
    // The limit itself counts as finished, while 0.979 above is still being read.
    QTest::newRow("0.98") << 0.98 << int(LibraryStatus::done);
    QTest::newRow("beyond the end") << 1.2 << int(LibraryStatus::done);
}

void TestLibraryScreen::readingStatus() {
    QFETCH(double, progress);
    QFETCH(int, status);
    // NaN is not equal to -1.0, so that row reaches libraryStatusOf as a value and not as a
    // missing one.
    const std::optional<double> given =
        progress == -1.0 ? std::nullopt : std::optional<double>(progress);
    QCOMPARE(int(libraryStatusOf(given)), status);
}

void TestLibraryScreen::filtersAndOrder_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("format"); // empty: none
    QTest::addColumn<bool>("byTitle");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("ids");
    const int all = int(LibraryStatus::all);
    // Recent order: by time, latest first, whatever the status; books without one after them in
    // library order.
    QTest::newRow("all, recent") << all << "" << false << ""
                                 << QStringList{"b5", "b2", "b1", "b4", "b3", "b6"};
    // Lower-cased, code unit by code unit: a capital or an accented letter sorts by its lower
    // case's code.
    QTest::newRow("all, by title")
        << all << "" << true << "" << QStringList{"b2", "b4", "b6", "b3", "b1", "b5"};
    // b1 was read at 10:05 and b4 at 10:01. b4's 0.979 keeps it here, whereas b2's 0.98 puts it in
    // the next row.
    QTest::newRow("reading") << int(LibraryStatus::reading) << "" << false << ""
                             << QStringList{"b1", "b4"};
    QTest::newRow("done") << int(LibraryStatus::done) << "" << false << "" << QStringList{"b2"};
    QTest::newRow("fresh, started at 0 first")
        << int(LibraryStatus::fresh) << "" << false << "" << QStringList{"b5", "b3", "b6"};
    // b3 offers both formats, so it appears here and in the epub row. It has no time and therefore
    // comes after b5 (10:20) and b1 (10:05).
    QTest::newRow("pdf") << all << "pdf" << false << "" << QStringList{"b5", "b1", "b3"};
    QTest::newRow("epub by title") << all << "epub" << true << "" << QStringList{"b2", "b6", "b3"};
    // The search is trimmed and matched without regard to case: "berg" is found in the authors
    // "Lars Berg" (b2) and "Berg" (b3). b2 comes first because it has a time.
    QTest::newRow("author, blanks and capitals")
        << all << "" << false << "  BERG " << QStringList{"b2", "b3"};
    // "an" is in the titles "banana" and "Mango" and in the author "Anna", whose book is "Zebra
    // Tales". By title that gives b4, b3, b1.
    QTest::newRow("title or author") << all << "" << true << "an" << QStringList{"b4", "b3", "b1"};
    // Three of the books are PDFs, but none has "pdf" in its title or author.
    QTest::newRow("formats are not searched") << all << "" << false << "pdf" << QStringList{};
    // Once trimmed nothing is left to search for, so the filter lets through what the status alone
    // would.
    QTest::newRow("blank search passes")
        << int(LibraryStatus::done) << "" << false << "   " << QStringList{"b2"};
    // Status and format must both hold: b4 is being read too, but it is a mobi book.
    QTest::newRow("reading pdf by title")
        << int(LibraryStatus::reading) << "pdf" << true << "" << QStringList{"b1"};
    QTest::newRow("done pdf") << int(LibraryStatus::done) << "pdf" << false << "" << QStringList{};
}

void TestLibraryScreen::filtersAndOrder() {
    QFETCH(int, status);
    QFETCH(QString, format);
    QFETCH(bool, byTitle);
    QFETCH(QString, search);
    QFETCH(QStringList, ids);
    const LibraryFilter filter{.search = search,
                               .status = LibraryStatus(status),
                               .format = format.isEmpty() ? std::nullopt : std::optional(format),
                               .byTitle = byTitle};
    // The entries go in unsorted and unfiltered; libraryVisible does both steps in one call.
    QCOMPARE(idsOf(libraryVisible(shelfOfSix(), filter)), ids);
}

void TestLibraryScreen::continueChoice_data() {
    QTest::addColumn<QList<BookProgress>>("entries");
    QTest::addColumn<QString>("chosen"); // empty: none
    const LibraryBook pdf = book("p", "P", {"pdf"});
    const LibraryBook epub = book("e", "E", {"epub"});
    const LibraryBook other = book("m", "M", {"mobi"});
    QTest::newRow("most recent of those being read")
        << QList<BookProgress>{entry(pdf, 0.3, 2), entry(epub, 0.5, 7)} << "e";
    // The mobi book has the later time, 10:09 against 10:02, yet cannot be opened by the readers,
    // so the choice moves on to the PDF instead of ending with none.
    QTest::newRow("unreadable skipped for the next")
        << QList<BookProgress>{entry(other, 0.4, 9), entry(pdf, 0.3, 2)} << "p";
    // Each entry fails for a different reason: a format that cannot be read, no progress at all,
    // and 0.99, which counts as finished.
    QTest::newRow("no readable book being read")
        << QList<BookProgress>{entry(other, 0.4, 9), entry(epub), entry(pdf, 0.99, 3)} << "";
    QTest::newRow("finished and fresh are not continued")
        << QList<BookProgress>{entry(pdf, 1.0, 9), entry(epub, 0, 10)} << "";
    // A missing time loses even to 10:01, although the book without one comes first in the list.
    // The next row shows that it is still chosen when it has no rival.
    QTest::newRow("without a time counts as earliest")
        << QList<BookProgress>{entry(pdf, 0.3), entry(epub, 0.5, 1)} << "e";
    QTest::newRow("without a time, alone") << QList<BookProgress>{entry(pdf, 0.3)} << "p";
}

void TestLibraryScreen::continueChoice() {
    QFETCH(QList<BookProgress>, entries);
    QFETCH(QString, chosen);
    const std::optional<BookProgress> next = libraryContinue(entries);
    QCOMPARE(next ? next->book().id() : QString(), chosen);
}

void TestLibraryScreen::columnsByWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("tile");
    // The width less the gaps of 16 between tiles is shared out in whole pixels: 980 less five
    // gaps leaves 900, so six tiles of 150. At 479 one gap leaves 463 and two tiles of 231, with a
    // pixel to spare. The widths 980/979 and 480/479 sit on either side of a change in columns;
    // below 480 the count drops from four straight to two.
    QTest::newRow("980") << 980 << 6 << (980 - 5 * 16) / 6;
    QTest::newRow("979") << 979 << 5 << (979 - 4 * 16) / 5;
    QTest::newRow("700") << 700 << 5 << (700 - 4 * 16) / 5;
    QTest::newRow("480") << 480 << 4 << (480 - 3 * 16) / 4;
    QTest::newRow("479") << 479 << 2 << (479 - 16) / 2;
}

void TestLibraryScreen::columnsByWidth() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, tile);
    QCOMPARE(libraryColumns(width), columns);
    QCOMPARE(LibraryGrid::tileWidth(width), tile);
}

void TestLibraryScreen::emptyLibraryShowsOnlyTheSwitchAndTheEmptyCard() {
    LibraryPage page({});
    QCOMPARE(page.screen->body(), LibraryScreen::Body::empty);
    QCOMPARE(page.screen->frame()->options().subtitle, page.text("librarySubtitleEmpty"));
    QVERIFY(page.screen->shelfSwitch()->isVisible());
    QVERIFY(page.screen->emptyCard()->isVisible());
    // The search field exists even here and is merely hidden, so its visibility is checked; the
    // highlights and store entries are not made at all, so their pointers are checked.
    QVERIFY(!page.screen->searchField()->isVisible());
    QVERIFY(page.screen->figures().isEmpty());
    QVERIFY(page.screen->pills().isEmpty());
    QVERIFY(!page.screen->highlightsEntry());
    QVERIFY(!page.screen->storeEntry());
    page.tap(page.screen->moreBooksButton());
    QCOMPARE(page.fixture.uri(), QStringLiteral("/store"));
}

void TestLibraryScreen::contentCountsAndTiles() {
    // One done, one being read, one opened at 0, one in a format the readers do not open.
    LibraryPage page({book("b1", "Alpha", {"pdf"}, "Writer", 120), book("b2", "Beta", {"epub"}),
                      book("b3", "Gamma", {"pdf"}), book("b4", "Delta", {"mobi"})},
                     {{"b1", {0.98, 3}}, {"b2", {0.42, 5}}, {"b3", {0.0, 9}}});
    QCOMPARE(page.screen->body(), LibraryScreen::Body::content);
    QCOMPARE(page.screen->frame()->options().subtitle, page.text("libraryCount", {{"n", 4}}));
    // b2 at 0.42 is the one being read and b1 at 0.98 the one done. b3, opened at 0, and b4,
    // without a position, count among the four books but in neither of the other figures.
    QCOMPARE(page.figures(), (QStringList{"۴", "۱", "۱"})); // books, reading, done
    QCOMPARE(page.screen->continueTitle()->text(), QStringLiteral("Beta"));
    // Latest first: b3 at 10:09, b2 at 10:05, b1 at 10:03, then b4, which has no time.
    QCOMPARE(page.tiles(), (QStringList{"b3", "b2", "b1", "b4"}));

    QStringList statuses;
    QStringList details;
    for (const LibraryTile* tile : page.screen->tiles()) {
        statuses << tile->status()->text();
        // The dash marks a tile without a details line, so the list keeps one entry per tile and a
        // missing line shows up at its own place.
        details << (tile->details() ? tile->details()->text() : QStringLiteral("-"));
    }
    // In tile order. b3 at 0 still reads as new, and 0.42 is shown as 42 percent. b4 has no
    // progress either, but its format decides its line before its status does.
    QCOMPARE(statuses,
             (QStringList{page.text("homeBookNew"), page.text("libraryPercentRead", {{"n", 42}}),
                          page.text("homeBookDone"), page.text("epubSoon")}));
    // The Latin formats keep their own direction inside the Persian line.
    const auto format = [](const char* name) {
        return AppStrings::isolate(QString::fromLatin1(name));
    };
    // b1 is the one book built with a page count, so its line alone has a second part, joined by
    // the Persian comma.
    QCOMPARE(details, (QStringList{format("PDF"), format("EPUB"),
                                   format("PDF") + QStringLiteral("، ") +
                                       page.text("libraryPages", {{"n", 120}}),
                                   format("MOBI")}));
    // Only started books carry a bar; an unreadable book's cover takes no taps.
    const QList<LibraryTile*> tiles = page.screen->tiles();
    QVERIFY(!tiles.at(0)->coverButton()->progressBar());
    QVERIFY(tiles.at(1)->coverButton()->progressBar());
    // activate() tells whether the cover took the press: b3 has no bar but opens, while b4's mobi
    // cover refuses.
    QVERIFY(tiles.at(0)->coverButton()->activate());
    QVERIFY(!tiles.at(3)->coverButton()->activate());
}

void TestLibraryScreen::pillsFilterTheShelf() {
    LibraryPage page({book("b1", "Zeta", {"pdf"}), book("b2", "Alpha", {"epub"}),
                      book("b3", "Mid", {"pdf", "epub"})},
                     {{"b1", {0.5, 3}}, {"b2", {1.0, 5}}}, highlightsOf(0, 0), Qt::LeftToRight);
    // Four statuses come first, then the formats found among the books, then the sort pill. EPUB
    // stands before PDF although the first book is a PDF, so the formats do not follow the
    // library's order.
    QCOMPARE(page.pills(), (QStringList{"All*", "Reading", "Not started", "Finished", "EPUB", "PDF",
                                        "Recently read"}));
    QCOMPARE(page.tiles(), (QStringList{"b2", "b1", "b3"}));

    page.tap(page.pill("PDF"));
    QCOMPARE(page.tiles(), (QStringList{"b1", "b3"}));
    // The status is added to the format already chosen: of the PDFs b1 and b3, b1 alone has been
    // started.
    page.tap(page.pill("Reading"));
    QCOMPARE(page.tiles(), (QStringList{"b1"}));
    QCOMPARE(page.pills(), (QStringList{"All", "Reading*", "Not started", "Finished", "EPUB",
                                        "PDF*", "Recently read"}));
    // Tapping the selected format clears it; the selected status stays selected.
    page.tap(page.pill("PDF"));
    // This second tap on "Reading" must change nothing, whereas the same second tap on "PDF" above
    // removes the format.
    page.tap(page.pill("Reading"));
    QVERIFY(!page.screen->filter().format);
    QCOMPARE(page.screen->filter().status, LibraryStatus::reading);
    page.tap(page.pill("All"));
    // The sort pill names the order in use, and a tap switches it to the other one: Alpha, Mid,
    // Zeta gives b2, b3, b1.
    page.tap(page.pill("Recently read"));
    QCOMPARE(page.tiles(), (QStringList{"b2", "b3", "b1"}));
    QVERIFY(page.pills().contains("By title")); // the sort pill is never shown selected

    // The search field filters as the learner types, and stays the same field meanwhile.
    MivoSearchField* field = page.screen->searchField();
    // The leading blank and the capitals check that typed text is normalised on its way to the
    // filter: " ZE" still finds "Zeta".
    QTest::keyClicks(field->editor(), QStringLiteral(" ZE"));
    QCoreApplication::processEvents();
    QCOMPARE(page.tiles(), (QStringList{"b1"}));
    // The pointer must be unchanged: a new field after each key would take the cursor and the
    // keyboard away in the middle of a word.
    QCOMPARE(page.screen->searchField(), field);
}

void TestLibraryScreen::noMatchClearsFiltersButKeepsTheOrder() {
    // One format only: no format pills.
    LibraryPage page({book("b1", "Zeta", {"pdf"}), book("b2", "Alpha", {"pdf"})});
    // Four statuses and the sort pill.
    QCOMPARE(page.pills().size(), 4 + 1);
    page.screen->toggleSort();
    // No reading state was given, so neither book is finished and this filter leaves nothing to
    // show.
    page.tap(page.pill(page.text("homeBookDone")));
    QVERIFY(page.screen->noMatchCard());
    QVERIFY(page.screen->tiles().isEmpty());
    // Set from code, the search must also appear in the field; otherwise the check that clearing
    // empties the field would prove nothing.
    page.screen->setSearch(QStringLiteral("zzz"));
    QCOMPARE(page.screen->searchField()->text(), QStringLiteral("zzz"));
    page.tap(page.screen->clearFiltersButton());
    QCOMPARE(page.screen->searchField()->text(), QString());
    QCOMPARE(page.screen->filter().status, LibraryStatus::all);
    QVERIFY(page.screen->filter().byTitle);
    // By title Alpha (b2) precedes Zeta (b1). Neither book has a time, so recent order would give
    // b1, b2; the result shows that the chosen order survived the clearing.
    QCOMPARE(page.tiles(), (QStringList{"b2", "b1"}));
    QVERIFY(!page.screen->noMatchCard());
}

void TestLibraryScreen::highlightsEntryLine_data() {
    QTest::addColumn<int>("count"); // -1: the request fails
    QTest::addColumn<int>("notes");
    QTest::addColumn<QString>("key");
    // Shows the same line as a failed request; highlightCount() tells the two apart, with no value
    // after a failure and 0 here.
    QTest::newRow("failed") << -1 << 0 << "libraryHighlightsBody";
    QTest::newRow("none") << 0 << 0 << "libraryHighlightsBody";
    QTest::newRow("without notes") << 12 << 0 << "libraryHighlightsCount";
    QTest::newRow("with notes") << 12 << 3 << "libraryHighlightsNotes";
}

void TestLibraryScreen::highlightsEntryLine() {
    QFETCH(int, count);
    QFETCH(int, notes);
    QFETCH(QString, key);
    LibraryPage page({book("b1", "Zeta", {"pdf"})}, {},
                     count < 0 ? FakeReply::json(QJsonObject{}, 500) : highlightsOf(count, notes));
    QCOMPARE(page.screen->highlightCount(), count < 0 ? std::nullopt : std::optional<int>(count));
    // Both numbers are passed whichever key is expected, so the row with notes is checked with n =
    // 12 and m = 3.
    QCOMPARE(page.screen->highlightsEntry()->inputs().line,
             page.text(key.toLatin1().constData(), {{"n", count}, {"m", notes}}));
    page.tap(page.screen->highlightsEntry());
    QCOMPARE(page.fixture.uri(), QStringLiteral("/library/highlights"));
}

void TestLibraryScreen::booksOpenInTheReader() {
    // b1 is both the book to continue and the first tile, as it has a time; b2 is therefore the
    // tile at index 1.
    LibraryPage page({book("b1", "Zeta", {"pdf"}), book("b2", "Alpha", {"epub"})},
                     {{"b1", {0.3, 3}}});
    page.tap(page.screen->continueButton());
    QCOMPARE(page.fixture.uri(), QStringLiteral("/library/b1/read"));
    // The fixture records the route but leaves this screen in place, so one page can be tapped
    // several times in a row.
    page.tap(page.screen->tiles().at(1)->coverButton());
    QCOMPARE(page.fixture.uri(), QStringLiteral("/library/b2/read"));
    page.tap(page.screen->storeEntry());
    QCOMPARE(page.fixture.uri(), QStringLiteral("/store"));
}

void TestLibraryScreen::failedLoadShowsTheNoticeUntilRetried() {
    LibraryPage page({book("b1", "Zeta", {"pdf"})});
    // The failing reply has to be set before invalidate(), which is what sets off the new request.
    page.fake.set("GET", libraryPath, FakeReply::json(QJsonObject{}, 500));
    // The list is stale: the page asks for it again by itself, once.
    page.fixture.session->invalidate();
    page.settleLoads();
    QTRY_COMPARE(page.screen->body(), LibraryScreen::Body::error);
    page.settleLoads();
    // The first load took the books from the session without asking the service, so this single
    // request is the page's own reload.
    QCOMPARE(page.fake.requestsTo(libraryPath).size(), 1);
    QVERIFY(page.screen->notice()->isVisible());
    QVERIFY(page.screen->tiles().isEmpty()); // the list held is not shown
    QVERIFY(!page.screen->searchField()->isVisible());
    QVERIFY(page.screen->shelfSwitch()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(page.fake.requestsTo(libraryPath).size(), 1); // no retry by itself

    // A different book from the one held, so the tiles reveal which of the two lists is on show.
    const QJsonArray items{owned("b9", "New")};
    // A parked reply is held back until releaseHeld(), which leaves time to look at the page while
    // the reload is still running.
    page.fake.set("GET", libraryPath, FakeReply::json(QJsonObject{{"items", items}}).parked());
    page.tap(page.screen->retryLink());
    // A reload clears the error first: the held list shows again, the refresh waits.
    QTRY_COMPARE(page.screen->body(), LibraryScreen::Body::content);
    QVERIFY(!page.screen->refreshButton()->isEnabled());
    QCOMPARE(page.tiles(), (QStringList{"b1"}));
    // The request has to reach the service before it can be released; releasing earlier would
    // leave the reply held and the page waiting.
    QTRY_COMPARE(page.fake.heldCount(), 1);
    page.fake.releaseHeld();
    QTRY_COMPARE(page.tiles(), (QStringList{"b9"}));
    QVERIFY(page.screen->refreshButton()->isEnabled());
}

void TestLibraryScreen::refreshReloadsEverything() {
    LibraryPage page({book("b1", "Zeta", {"pdf"})}, {}, highlightsOf(2, 0));
    const QJsonArray items{owned("b1", "Zeta")};
    page.fake.set("GET", libraryPath, FakeReply::json(QJsonObject{{"items", items}}));
    page.fake.set("GET", annotationsPath, highlightsOf(5, 1));
    page.tap(page.screen->refreshButton());
    page.settleLoads();
    QTRY_COMPARE(page.screen->highlightCount(), std::optional<int>(5));
    QCOMPARE(page.screen->noteCount(), 1);
    // One request for the list, since the first load had it from the session, but two each for the
    // highlights and the reading state: one from opening the page and one from the refresh.
    QCOMPARE(page.fake.requestsTo(libraryPath).size(), 1);
    QCOMPARE(page.fake.requestsTo(annotationsPath).size(), 2);
    QCOMPARE(page.fake.requestsTo("/api/v1/me/library/b1/reading").size(), 2);
}

void TestLibraryScreen::tabFollowsTheReadingOrder_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("width");
    QTest::newRow("Persian, wide") << Qt::RightToLeft << 1280;
    QTest::newRow("English, wide") << Qt::LeftToRight << 1280;
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << 420;
    QTest::newRow("English, narrow") << Qt::LeftToRight << 420;
}

// The page reads from the top: the switch, the book to continue, the way to every highlight,
// then the search above the filters, the shelf and the way to the store. Tab and Shift+Tab pass
// them in that order, though the parts above the search are built anew after it.
void TestLibraryScreen::tabFollowsTheReadingOrder() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    LibraryPage page({book("b1", "Alpha", {"pdf"}), book("b2", "Beta", {"epub"})},
                     {{"b2", {0.42, 5}}}, highlightsOf(2, 1), direction, QSize(width, 800));
    QCOMPARE(page.screen->body(), LibraryScreen::Body::content);
    // Keyboard focus goes to widgets of the active window, so the test waits for activation before
    // it presses Tab.
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    LibraryScreen& screen = *page.screen;
    QVERIFY(screen.continueButton() && screen.highlightsEntry() && screen.storeEntry());
    // One control from each part of the page, from top to bottom. Both the visual check and the
    // Tab check compare against this one list, so a new part belongs here at its place on screen.
    const QList<QWidget*> landmarks{screen.shelfSwitch()->storeSegment(),
                                    screen.continueButton(),
                                    screen.highlightsEntry(),
                                    screen.searchField()->editor(),
                                    screen.pills().constFirst(),
                                    screen.tiles().constFirst()->coverButton(),
                                    screen.storeEntry()};
    // On screen, each stands below the one before.
    const auto top = [&page](const QWidget* widget) {
        // Positions are taken in window coordinates, because the landmarks have different parents
        // and their own y values cannot be compared.
        return widget->mapTo(&page.fixture.window, QPoint()).y();
    };
    for (qsizetype i = 1; i < landmarks.size(); ++i)
        QVERIFY2(top(landmarks[i - 1]) < top(landmarks[i]), qPrintable(QString::number(i)));

    // Tab from the first to the last, and Shift+Tab back.
    const auto walk = [](QWidget* from, QWidget* to, Qt::KeyboardModifiers modifiers) {
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited{from};
        // The limit of 100 steps ends the walk when focus is trapped or goes round without
        // reaching `to`. The landmark is then missing from the list and the checks below fail
        // instead of the test hanging.
        for (int step = 0; step < 100 && QApplication::focusWidget() != to; ++step)
            visited << walkKeys(1, modifiers);
        return visited;
    };
    // Turns a walk into the step at which each landmark was first reached, or -1 if it never was.
    // Other controls may lie in between; it is the relative order that counts.
    const auto order = [&landmarks](const QList<QWidget*>& visited) {
        QList<qsizetype> at;
        for (QWidget* landmark : landmarks)
            at << visited.indexOf(landmark);
        return at;
    };
    const auto shown = [](const QList<qsizetype>& at) {
        QStringList steps;
        for (const qsizetype step : at)
            steps << QString::number(step);
        return steps.join(u' ');
    };
    const QList<qsizetype> forward =
        order(walk(landmarks.constFirst(), landmarks.constLast(), Qt::NoModifier));
    // Being sorted is not enough, because a -1 in front would still count as sorted; hence the
    // separate check for missed landmarks.
    QVERIFY2(std::is_sorted(forward.begin(), forward.end()) && !forward.contains(-1),
             qPrintable(shown(forward)));
    const QList<qsizetype> backward =
        order(walk(landmarks.constLast(), landmarks.constFirst(), Qt::ShiftModifier));
    // Going back, the last landmark is at step 0 and the first has the highest step, so the list
    // has to rise when read from its end.
    QVERIFY2(std::is_sorted(backward.rbegin(), backward.rend()) && !backward.contains(-1),
             qPrintable(shown(backward)));
}

void TestLibraryScreen::theKeyboardEntersTheShelf_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("continues"); // a book to continue
    QTest::newRow("Persian, wide, a book to continue") << Qt::RightToLeft << 1280 << true;
    QTest::newRow("English, narrow, nothing begun") << Qt::LeftToRight << 420 << false;
}

// The page is entered on the book to continue, else on the shelf's search; not on the switch to
// the store, where the first Space would leave the library.
void TestLibraryScreen::theKeyboardEntersTheShelf() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    QFETCH(bool, continues);
    QHash<QString, QPair<double, int>> progress;
    // b2's 0.42 is what gives the page a book to continue. Without it neither book has been
    // started and no continue button is expected.
    if (continues)
        progress.insert(QStringLiteral("b2"), {0.42, 5});
    LibraryPage page({book("b1", "Alpha", {"pdf"}), book("b2", "Beta", {"epub"})}, progress,
                     highlightsOf(2, 1), direction, QSize(width, 800));
    QCOMPARE(page.screen->body(), LibraryScreen::Body::content);
    // The two controls have different types; the cast brings both branches to QWidget*.
    QWidget* expected = continues ? static_cast<QWidget*>(page.screen->continueButton())
                                  : page.screen->searchField()->editor();
    QVERIFY(expected);
    // mivoEntryStop is asked directly, so this test needs neither an active window nor a key
    // press.
    QCOMPARE(mivoEntryStop(page.screen), expected);
}

void TestLibraryScreen::partsBuiltAnewKeepTheKeyboard_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("focused"); // "tile <id>" or "pill <label>"
    QTest::addColumn<QString>("action");  // "rebuild", "rebuild twice" or "space"
    QTest::newRow("a tile, the page rebuilt") << Qt::RightToLeft << "tile b3"
                                              << "rebuild";
    QTest::newRow("a tile, the page rebuilt twice at once") << Qt::RightToLeft << "tile b1"
                                                            << "rebuild twice";
    // b3 and b4 share the title "Mid", so finding the tile again by its title would put the
    // keyboard on the wrong one.
    QTest::newRow("the second of two namesakes") << Qt::LeftToRight << "tile b4"
                                                 << "rebuild";
    // Pill rows run left to right because they name the pills by their English labels.
    QTest::newRow("a filter chosen with the keyboard") << Qt::LeftToRight << "pill Not started"
                                                       << "space";
    QTest::newRow("a format chosen with the keyboard") << Qt::LeftToRight << "pill PDF"
                                                       << "space";
}

// The page builds its shelf anew on every change (a filter, a visit to a book): the keyboard
// stays on the same control, not on whatever followed the old one.
void TestLibraryScreen::partsBuiltAnewKeepTheKeyboard() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, focused);
    QFETCH(QString, action);
    LibraryPage page({book("b1", "Zeta", {"pdf"}), book("b2", "Alpha", {"epub"}),
                      book("b3", "Mid", {"pdf", "epub"}), book("b4", "Mid", {"pdf"})},
                     {{"b1", {0.5, 3}}}, highlightsOf(0, 0), direction);
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    LibraryScreen& screen = *page.screen;
    // Takes everything after the first space, so "pill Not started" yields "Not started" and not
    // just "Not".
    const QString what = focused.section(u' ', 1);
    // The control of that kind and name shown now.
    const auto find = [&]() -> QWidget* {
        if (focused.startsWith(u"pill"))
            return page.pill(what);
        for (LibraryTile* tile : screen.tiles()) {
            if (tile->bookId() == what)
                return tile->coverButton();
        }
        return nullptr;
    };
    // A QPointer turns null when the rebuild deletes the control, so it can still be examined
    // below; a plain pointer would dangle.
    QPointer<QWidget> before = find();
    QVERIFY(before);
    before->setFocus(Qt::TabFocusReason);
    if (action == u"space") {
        QTest::keyClick(before, Qt::Key_Space);
    } else {
        screen.rebuild();
        // The second rebuild follows with no events handled in between, so the keyboard's place
        // has to survive parts that were replaced before they were ever shown.
        if (action == u"rebuild twice")
            screen.rebuild();
    }
    // The old control must be gone first. While it is still there find() could return it, and the
    // focus check would pass without testing the rebuilt page.
    QTRY_VERIFY(!before || !before->isVisible()); // built anew
    QTRY_VERIFY(find() && find()->isVisible());
    // Focus may arrive some events after the new part is shown, hence the retry; find() is called
    // again on each attempt.
    QTRY_COMPARE(QApplication::focusWidget(), find());
}

// "Clear filters" goes with the part it stood in: the keyboard starts the shelf built anew, on
// its first filter, where Tab goes on through the books shown again.
void TestLibraryScreen::aControlThatGoesLeavesTheKeyboardInItsPart() {
    LibraryPage page({book("b1", "Zeta", {"pdf"}), book("b2", "Alpha", {"pdf"})});
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    // Neither book has been read, so "done" matches nothing and the card with the clear button
    // takes the place of the tiles.
    page.tap(page.pill(page.text("homeBookDone")));
    QVERIFY(page.screen->clearFiltersButton());
    // Lets the new card become visible, as a hidden button would not take the focus given next.
    QCoreApplication::processEvents();
    page.screen->clearFiltersButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.screen->clearFiltersButton(), Qt::Key_Space);
    // Both signs of the rebuild are awaited before looking at the focus: the card has gone and
    // both books are back.
    QTRY_VERIFY(!page.screen->noMatchCard() && page.screen->tiles().size() == 2);
    QTRY_COMPARE(QApplication::focusWidget(), page.screen->pills().constFirst());
}

// The class uses Q_OBJECT inside a .cpp file, so moc's output has to be included here, after the
// class it refers to.
MIVO_GUARDED_TEST_MAIN(TestLibraryScreen)
#include "tst_library_screen.moc"
