/*
 * Drives a PDF book reader screen as a learner would, by commands, keys, taps and direct calls,
 * and checks what it shows, stores, sends to the service and tells screen readers. A test makes
 * its own Reader, which owns a fixture and the screen over it, and, where the service matters, a
 * Served, which answers for the book's reading state. Much of the screen's work ends in later
 * turns of the event loop, so QTRY macros wait for such results, while a plain QCOMPARE demands
 * that the result is there at once. Accessibility tests start an EventRecorder before the reader
 * and clear its events just before the action they judge.
 */
#include "accessibility_walk.h"
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "app/preferences_scope.h"
#include "await.h"
#include "covered_screen.h"
#include "focus_guard.h"
#include "reading_service.h"
#include "screen_fixture.h"
#include "screens/book_reader_screen.h"
#include "screens/reader/pdf_heading_scan.h"
#include "screens/reader/pdf_search_view.h"
#include "screens/reader/reader_panel.h"
#include "screens/reader/reader_scrubber.h"
#include "services/reading/reading_sync.h"
#include "services/settings_preferences.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/pdf/pdf_page_access.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_viewer.h"
#include "written_pdf.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace mivo;
using namespace mivo::test;

// The table of commands() has a column of QList<ReaderCommand>, and Qt Test carries its cells as
// metatypes. The macro specialises a template of Qt's global namespace, so it stands outside the
// namespaces below.
Q_DECLARE_METATYPE(mivo::ReaderCommand)

namespace {

// The same id is written out in the path that Served::holdTheFirstState() answers, so the two have
// to change together.
const QString bookId = QStringLiteral("b1");

// With the default formats the reader has five actions; adding "epub" gives it a sixth, at the
// end.
LibraryBook book(const QStringList& formats = {QStringLiteral("pdf")}) {
    return LibraryBook::fromJson(QJsonObject{
        {"id", bookId}, {"title", "The River"}, {"formats", QJsonArray::fromStringList(formats)}});
}

// A book of ten pages, a heading every fifth.
const QByteArray& tenPages() {
    // Built on the first call and shared by the tests that follow, so that the PDF is written once
    // in the run. It is handed out as a const reference and serves as the default book of
    // Reader::open().
    static const QByteArray bytes = bookWithHeadings(10, 5);
    return bytes;
}

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    using CoreApi::_saveTokens;
};

// The reader over a fixture, in English, 900 x 700.
struct Reader {
    // The fixture holds the window, router, preferences, session and client the screen works with,
    // so it has to outlive the screen; the destructor sees to that by deleting the screen first.
    ScreenFixture fixture;
    // A QPointer, since some tests delete the screen themselves. It is then null, and the delete
    // in the destructor does nothing.
    QPointer<BookReaderScreen> screen;

    // Preferences are provided to the window before a screen is made in it. Tokens are stored only
    // when the state names a service; await() holds the constructor until they are saved, so that
    // the first request of the reader can already use them. The member pointer taken through
    // ApiAccess still has the type of a CoreApi member, which is why it can be applied to the
    // fixture's plain client.
    explicit Reader(const CannedState& state = CannedState())
        : fixture(state) {
        PreferencesScope::provide(&fixture.window, &fixture.preferences);
        if (state.service)
            await((fixture.api.*(&ApiAccess::_saveTokens))(
                QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
    // The pushes of a closed reader end before the client goes.
    ~Reader() {
        // Closing the reader can start requests, so the wait below comes after the delete; the
        // other way round it could find the client idle and miss them.
        delete screen;
        settle([this] { return noOutstandingReply(fixture.api); }, "the reader's pushes");
    }

    // Direction and route are set before the screen is made, and the screen is shown last. It
    // returns while the book is still loading, which suits tests that look at the loading state,
    // change the open time-out or expect a failure.
    void open(const QByteArray& bytes = tenPages(), const LibraryBook& shown = book(),
              Qt::LayoutDirection direction = Qt::LeftToRight) {
        fixture.setDirection(direction);
        fixture.router->go(MivoLinks::bookReader(bookId));
        screen = fixture.make<BookReaderScreen>(shown, bytes);
        fixture.show(QSize(900, 700));
    }

    // Opens the book and waits up to ten seconds for it to be ready. The QTRY macro leaves its
    // function with a bare return when it fails, so this helper has to stay void.
    void openReady(const QByteArray& bytes = tenPages(), const LibraryBook& shown = book(),
                   Qt::LayoutDirection direction = Qt::LeftToRight) {
        open(bytes, shown, direction);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isReady(), 10000);
        // One more turn of the event loop lets through what was already queued when the reader
        // became ready, before the test acts on it.
        QCoreApplication::processEvents();
    }

    // Where the view stands, as opposed to screen->position(), the place the reader has taken note
    // of. After _goTo() the tests find position() changed at once, while the view may follow later
    // and is awaited with QTRY_COMPARE. The result of _currentPosition() is dereferenced
    // unchecked, so call this on an open book only.
    QString shownLocator() const { return screen->_currentPosition()->locator(); }
};

} // namespace

// Qt Test runs the slots in the order they are declared and, where a slot has a twin ending in
// _data, calls it once for each row of that table. The class has no fields, so rows and tests pass
// nothing to each other through it.
class TestBookReaderScreen : public QObject {
    Q_OBJECT

private slots:
    void opensAtTheStartPosition_data();
    void opensAtTheStartPosition();
    void reopensWhereItLeft();
    void nothingWorksBeforeReady();
    void commands_data();
    void commands();
    void contentsButtonTogglesItsPanel();
    void followsTheReading();
    void previewsAreSpaced();
    void headingLeadsAboveItsTop();
    void epubButtonOnlyWithThatFormat();
    void aDamagedFileShowsTheNotice();
    void goingDuringTheScanStoresNothing();
    void opensBeforeTheServiceAnswers();
    void remotePositionBanner_data();
    void remotePositionBanner();
    void leavingTheForegroundSendsThePosition();
    void keysWaitWhileTheReaderIsCovered_data();
    void keysWaitWhileTheReaderIsCovered();
    void zenExitIsPlacedOnce();
    void aClosingPanelHandsTheKeyboardBack_data();
    void aClosingPanelHandsTheKeyboardBack();
    void tabReachesThePanelBeforeTheBar();
    void zenKeepsTheKeyboard();
    void pagesAreReadByScreenReaders_data();
    void pagesAreReadByScreenReaders();
    void keysMoveThePageHeard_data();
    void keysMoveThePageHeard();
    void theKeyboardEntersTheBook_data();
    void theKeyboardEntersTheBook();
    void aPageChosenInThePanelIsHeard_data();
    void aPageChosenInThePanelIsHeard();
    void aSearchResultTellsItsOwnPage();
    void aSecondPageChosenIsHeardByItsName();
    void aPageAskedForIsToldWhereTheViewRests();
    void sliderKeysTurnAtLeastAPage_data();
    void sliderKeysTurnAtLeastAPage();
    void homeAndEndGoToTheEnds_data();
    void homeAndEndGoToTheEnds();
    void theContentsButtonLeadsIntoItsPanel_data();
    void theContentsButtonLeadsIntoItsPanel();
    void zenHasOneWayOut_data();
    void zenHasOneWayOut();
    void theNoticeIsHeardOnlyWhenItShows_data();
    void theNoticeIsHeardOnlyWhenItShows();
};

namespace {

// The reading state of the book on a fake service.
struct Served {
    // Declare a Served before the Reader that uses it: locals go in reverse order, and the
    // Reader's destructor still waits for replies from this service.
    FakeService fake;
    ReadingService service;

    Served() { service.install(fake); }

    // Giving the canned state a service address is also what makes Reader's constructor store
    // tokens.
    CannedState state() const {
        CannedState canned;
        canned.service = fake.baseUrl();
        return canned;
    }

    // The first answer of the reading state waits for releaseHeld(); later ones come at once.
    void holdTheFirstState() {
        // The counter lives in the handler itself: asked++ gives 0 for the first request, which is
        // parked, and 1, 2 and so on for the later ones, which are answered directly. The reply is
        // made from the service's position at the moment of asking, so readElsewhere() has to come
        // before the reader opens. The handler keeps this Served's address, so the object must
        // stay where it is.
        fake.on("GET", "/api/v1/me/library/b1/reading",
                [this, asked = 0](const FakeRequest& request) mutable {
                    const FakeReply reply = service.answer(request);
                    return asked++ == 0 ? reply.parked() : reply;
                });
    }

    // Another device read to the page, `ahead` seconds from now.
    void readElsewhere(const QString& locator, int ahead = 0) {
        // Replaces the whole position on the service. The progress is 0.6 whatever the locator
        // says, so tests should judge by the locator. A positive `ahead` dates the reading later
        // than anything the reader under test has just sent.
        service.position = QJsonObject{
            {"locator", locator},
            {"progress", 0.6},
            {"updated_at",
             QDateTime::currentDateTimeUtc().addSecs(ahead).toString(Qt::ISODateWithMs)}};
    }
};

} // namespace

// An invalid QVariant stands for no older start page at all. `initial` is the place the reader
// picks when it opens, `shown` the place its view then reaches. In a book of ten pages 900 is
// brought down to 10 and -4 up to 1.
void TestBookReaderScreen::opensAtTheStartPosition_data() {
    QTest::addColumn<QVariant>("legacy");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing kept") << QVariant() << "1"
                                  << "1";
    QTest::newRow("older start page") << QVariant(7) << "7"
                                      << "7";
    // Pages from another edition stay within the book.
    QTest::newRow("older page beyond the end") << QVariant(900) << "10"
                                               << "10";
    QTest::newRow("older page below the start") << QVariant(-4) << "1"
                                                << "1";
}

// Checks the start in three places: the initial position, the current position and the view, which
// is awaited because it can settle after the book is ready.
void TestBookReaderScreen::opensAtTheStartPosition() {
    QFETCH(QVariant, legacy);
    QFETCH(QString, initial);
    QFETCH(QString, shown);
    Reader reader;
    // Nothing is written for an invalid value, so the key stays absent and the comparison at the
    // end expects an invalid value back.
    if (legacy.isValid())
        reader.fixture.preferences.setValue(QStringLiteral("mivo-read-") + bookId, legacy);
    reader.openReady();
    QCOMPARE(reader.screen->initial()->locator(), initial);
    QCOMPARE(reader.screen->position().locator(), initial);
    QTRY_COMPARE(reader.shownLocator(), shown);
    QCOMPARE(reader.screen->pages(), std::optional<int>(10));
    // The older start page is only read.
    QCOMPARE(reader.fixture.preferences.value(QStringLiteral("mivo-read-") + bookId), legacy);
}

// Opens the same book twice over one fixture, so that the second screen finds the preferences the
// first one left.
void TestBookReaderScreen::reopensWhereItLeft() {
    Reader reader;
    // The older start page gives way to the reading state.
    reader.fixture.preferences.setValue(QStringLiteral("mivo-read-") + bookId, 7);
    reader.openReady();
    // Page 3, four tenths of the way down. The locator writes the page, then the offset in two
    // decimals: 3 and 0.4 give "3.40", while an offset of 0 leaves the bare page, such as "4".
    reader.screen->_goTo(PdfPosition(3, 0.4), false);
    QCOMPARE(reader.screen->position().locator(), QStringLiteral("3.40"));
    // The screen goes before the file is read, so the check sees what a closed reader leaves
    // behind. The QPointer turns null here and is set again further down.
    delete reader.screen;
    // The position is kept in the learner's reading document.
    const auto kept =
        SettingsPreferences(reader.fixture.preferences.fileName())
            .text(ReadingSync::documentKey(QStringLiteral("u1"), bookId, QStringLiteral("pdf")));
    // The quotes belong to the text looked for: they mark a whole JSON string, so that a locator
    // like "13.40" would not pass for "3.40".
    QVERIFY(kept && kept->contains(QStringLiteral("\"3.40\"")));
    // The fixture's client holds no token, so the first refused request ended the canned
    // session: the same learner comes back, so that the reader reads that learner's state.
    if (!reader.fixture.session->account())
        reader.fixture.session->seed(CannedState());
    // Made by hand instead of through openReady(), since the fixture already stands on the book's
    // route. The 7 kept as older start page is still in the preferences, so opening at 3.40 shows
    // which of the two wins.
    reader.screen = reader.fixture.make<BookReaderScreen>(book(), tenPages());
    reader.fixture.show(QSize(900, 700));
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
    QCOMPARE(reader.screen->initial()->locator(), QStringLiteral("3.40"));
    // After the first frame the view moves inside the page.
    QTRY_COMPARE(reader.shownLocator(), QStringLiteral("3.40"));
}

// The screen is made but not shown at first, which is why open() is not used here. Commands,
// panels and the first five actions are tried in that state, then the actions again once the book
// is ready.
void TestBookReaderScreen::nothingWorksBeforeReady() {
    Reader reader;
    reader.fixture.router->go(MivoLinks::bookReader(bookId));
    reader.screen = reader.fixture.make<BookReaderScreen>(book(), tenPages());
    QVERIFY(!reader.screen->isReady());
    for (MivoIconButton* action : reader.screen->actions().mid(0, 5))
        QVERIFY(!action->isEnabled());
    // _command() tells whether the reader took the command. Before the book is ready it answers
    // false, and _openPanel(), asked directly, leaves the panel at none.
    QVERIFY(!reader.screen->_command(ReaderCommand::search));
    reader.screen->_openPanel(BookReaderScreen::Panel::contents);
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    reader.fixture.show(QSize(900, 700));
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
    for (MivoIconButton* action : reader.screen->actions().mid(0, 5))
        QVERIFY(action->isEnabled());
}

// `handled` holds the expected answer of _command() for each command, so both lists need the same
// length. `panel` is the number of the Panel value left open at the end: 0 for none, 2 for search.
void TestBookReaderScreen::commands_data() {
    QTest::addColumn<QList<ReaderCommand>>("commands");
    QTest::addColumn<QList<bool>>("handled");
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("zen");
    using C = ReaderCommand;
    QTest::newRow("escape with nothing open") << QList{C::escape} << QList{false} << 0 << false;
    QTest::newRow("escape closes the panel")
        << QList{C::contents, C::escape} << QList{true, true} << 0 << false;
    QTest::newRow("escape leaves zen without a panel")
        << QList{C::zen, C::escape} << QList{true, true} << 0 << false;
    QTest::newRow("zen closes the panel")
        << QList{C::search, C::zen} << QList{true, true} << 0 << true;
    // The one row where zen and a panel are open together. Escape undoes one thing at a time: it
    // ends zen and leaves the search panel, number 2, standing.
    QTest::newRow("panels open in zen; escape leaves zen first")
        << QList{C::zen, C::search, C::escape} << QList{true, true, true} << 2 << false;
    QTest::newRow("search replaces contents")
        << QList{C::contents, C::search} << QList{true, true} << 2 << false;
    QTest::newRow("the same key closes its panel")
        << QList{C::search, C::search} << QList{true, true} << 0 << false;
    QTest::newRow("first and last page")
        << QList{C::first, C::last} << QList{true, true} << 0 << false;
    // For these commands the reader answers false and changes neither the panel nor zen.
    QTest::newRow("keys the reader leaves alone")
        << QList{C::bookmark, C::highlights, C::textSettings, C::next, C::previous}
        << QList{false, false, false, false, false} << 0 << false;
}

// Runs the commands one after another on a single reader and compares the state only after the
// last one; on the way just the answers are checked.
void TestBookReaderScreen::commands() {
    QFETCH(QList<ReaderCommand>, commands);
    QFETCH(QList<bool>, handled);
    QFETCH(int, panel);
    QFETCH(bool, zen);
    Reader reader;
    reader.openReady();
    for (qsizetype i = 0; i < commands.size(); ++i)
        QCOMPARE(reader.screen->_command(commands.at(i)), handled.at(i));
    QCOMPARE(int(reader.screen->panel()), panel);
    QCOMPARE(reader.screen->isZen(), zen);
    // The panel and zen values have to agree with the widgets: a panel widget exists exactly when
    // a panel is open, the exit button exactly in zen, and the bar is visible exactly outside it.
    QCOMPARE(reader.screen->panelLayout()->panel() != nullptr, panel != 0);
    QCOMPARE(reader.screen->zenExit() != nullptr, zen);
    QCOMPARE(reader.screen->bar()->isVisible(), !zen);
}

// The same button opens and closes its panel. The signal is emitted directly, so this covers what
// a tap does, not how a click or a key becomes one.
void TestBookReaderScreen::contentsButtonTogglesItsPanel() {
    Reader reader;
    reader.openReady();
    // Tests reach the actions by index: 0 is contents, 1 search, 3 zooms in, 4 enters zen, and the
    // EPUB button, where there is one, comes last. Moving an action in the bar means changing
    // these numbers throughout.
    MivoIconButton* contents = reader.screen->actions().at(0);
    emit contents->tapped();
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::contents);
    emit contents->tapped();
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    // Zoom buttons act on the viewer.
    const qreal zoom = reader.screen->viewer()->zoom();
    emit reader.screen->actions().at(3)->tapped();
    QVERIFY(reader.screen->viewer()->zoom() > zoom);
}

// Follows one move through the reader: to its position at once, then to the sync object and the
// page label, both of which may take some turns of the event loop.
void TestBookReaderScreen::followsTheReading() {
    Reader reader;
    reader.openReady();
    reader.screen->_goTo(PdfPosition(4, 0.5), false);
    QCOMPARE(reader.screen->position().locator(), QStringLiteral("4.50"));
    // Kept once the service's state is in (here: refused at once).
    QTRY_VERIFY(reader.screen->sync()->position());
    // The line above has to come first: the sync object has no position until the service's state
    // is in, and this one dereferences it.
    QTRY_COMPARE(reader.screen->sync()->position()->locator(), QStringLiteral("4.50"));
    QTRY_COMPARE(reader.screen->pageLabel()->text(), QStringLiteral("Page 4 of 10"));
}

// Drags on the scrubber come as a stream of previews, and those that follow too closely are
// dropped. The first two calls must run within the 70 ms, so nothing that waits may be put between
// them.
void TestBookReaderScreen::previewsAreSpaced() {
    Reader reader;
    reader.openReady();
    reader.screen->_preview(0.5);
    const QString first = reader.shownLocator();
    // The expected place comes from the screen's own conversion of a fraction into a position, so
    // this checks that the preview goes there, not the conversion itself.
    QCOMPARE(first, BookReaderScreen::_positionFor(10, 0.5).locator());
    // Within 70 ms the scrubber does not move the view again.
    reader.screen->_preview(0.9);
    QCOMPARE(reader.shownLocator(), first);
    // 80 ms takes the test past the 70 ms pause. The same 0.9 that was dropped before must now
    // move the view, and at once, as no QTRY is used below.
    QTest::qWait(80);
    reader.screen->_preview(0.9);
    QVERIFY(reader.shownLocator() != first);
}

// A chosen heading is shown with a little of the page above it. The target at 0.32 of page 2 ends
// at "2.30", two hundredths higher; the one at 0.01 of page 6 has no room for that and stops at
// the top of its own page, "6", not at the foot of page 5.
void TestBookReaderScreen::headingLeadsAboveItsTop() {
    Reader reader;
    reader.openReady();
    reader.screen->_select({.title = QStringLiteral("Near the top"),
                            .page = 6,
                            .level = 0,
                            .target = QVariant::fromValue(PdfHeadingTarget{.page = 6, .y = 0.01})});
    QTRY_COMPARE(reader.shownLocator(), QStringLiteral("6"));
    reader.screen->_select({.title = QStringLiteral("Further down"),
                            .page = 2,
                            .level = 0,
                            .target = QVariant::fromValue(PdfHeadingTarget{.page = 2, .y = 0.32})});
    QTRY_COMPARE(reader.shownLocator(), QStringLiteral("2.30"));
}

// The inner block closes the first reader, with its window and client, before the second one is
// made.
void TestBookReaderScreen::epubButtonOnlyWithThatFormat() {
    {
        Reader reader;
        reader.openReady();
        QCOMPARE(reader.screen->actions().size(), 5);
    }
    Reader reader;
    reader.openReady(tenPages(), book({QStringLiteral("pdf"), QStringLiteral("epub")}));
    QCOMPARE(reader.screen->actions().size(), 6);
    // The EPUB button leads to another route; the address must name the same book with the format
    // added.
    emit reader.screen->actions().last()->tapped();
    QCOMPARE(reader.fixture.uri(), MivoLinks::bookReader(bookId, QStringLiteral("epub")));
}

// The bytes begin like a PDF but hold no document. open() is used because this book never becomes
// ready; the notice may not exist yet when first looked at, hence the test of the pointer before
// its visibility.
void TestBookReaderScreen::aDamagedFileShowsTheNotice() {
    Reader reader;
    reader.open(QByteArray("%PDF-1.4 nothing else"));
    QTRY_VERIFY(reader.screen->notice() && reader.screen->notice()->isVisible());
    QVERIFY(!reader.screen->isReady());
    QVERIFY(!reader.screen->_command(ReaderCommand::contents));
}

// Eighty pages make the heading scan long enough to be caught at work. A partial list kept in the
// cache would pass for the whole contents the next time the book is opened.
void TestBookReaderScreen::goingDuringTheScanStoresNothing() {
    const QByteArray bytes = bookWithHeadings(80, 4);
    Reader reader;
    reader.openReady(bytes);
    ContentsModel* contents = reader.screen->contents();
    QTRY_VERIFY(contents->scanning());
    // The screen goes while the scan is known to be running; the 300 ms after it give a late
    // result time to arrive and be written, if anything still did so.
    delete reader.screen;
    QTest::qWait(300);
    SettingsPreferences preferences(reader.fixture.preferences.fileName());
    // The key is made from the book's id and its page count, so the 80 here has to match the
    // number of pages built above.
    QVERIFY(!preferences.text(PdfHeadingScan::cacheKey(bookId, 80)));
}

// The file alone is enough to open the book: a slow service neither delays it nor makes it fail,
// and its late answer only leads to a question.
void TestBookReaderScreen::opensBeforeTheServiceAnswers() {
    Served served;
    served.readElsewhere(QStringLiteral("7"));
    served.holdTheFirstState();
    Reader reader(served.state());
    reader.open();
    constexpr std::chrono::milliseconds timeout(300);
    // The time-out can be set only after open(), which makes the screen.
    reader.screen->setOpenTimeout(timeout);
    // The book shows from the file while the service keeps its answer past the open time-out.
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
    QTRY_COMPARE(served.fake.heldCount(), 1);
    // Twice the time-out, 600 ms, is well past the moment at which a reader still counting would
    // give up. The held request is counted again afterwards, to show that the service was silent
    // all that while.
    QTest::qWait(int(2 * timeout.count()));
    QVERIFY(!reader.screen->hasFailed());
    QCOMPARE(served.fake.heldCount(), 1);
    QCOMPARE(reader.screen->position().page(), 1);
    QVERIFY(!reader.screen->banner());

    // Its answer moves nothing by itself: the learner is asked.
    served.fake.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->banner(), 10000);
    QCOMPARE(reader.screen->remote()->locator(), QStringLiteral("7"));
    QCOMPARE(reader.screen->position().page(), 1);
    QVERIFY(!reader.screen->hasFailed());
}

// Two ways to learn of a place read elsewhere, times the two answers the learner can give.
void TestBookReaderScreen::remotePositionBanner_data() {
    QTest::addColumn<bool>("onOpening");
    QTest::addColumn<bool>("jump");
    QTest::newRow("found on opening, jump") << true << true;
    QTest::newRow("found on opening, stay") << true << false;
    QTest::newRow("found by the later check, jump") << false << true;
    QTest::newRow("found by the later check, stay") << false << false;
}

// The reader starts on page 1 when the answer is held, or is moved to page 2 for the later check;
// in both cases the service then names page 7.
void TestBookReaderScreen::remotePositionBanner() {
    QFETCH(bool, onOpening);
    QFETCH(bool, jump);
    Served served;
    if (onOpening) {
        // The service answers once the book is shown.
        served.readElsewhere(QStringLiteral("7"));
        served.holdTheFirstState();
    }
    Reader reader(served.state());
    reader.openReady();
    if (onOpening) {
        // The first request has to be parked before it can be released, so its arrival is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(served.fake.heldCount(), 1, 10000);
        served.fake.releaseHeld();
    } else {
        // With no delay the move to page 2 is sent at once instead of after the usual pause.
        reader.screen->sync()->setPositionPushDelay(std::chrono::milliseconds(0));
        reader.screen->_goTo(PdfPosition(2, 0), false);
        // The service must have taken "2" before another device's reading replaces it; a push
        // still on its way could overwrite the 7 set next.
        QTRY_COMPARE_WITH_TIMEOUT(served.service.position.toObject().value("locator"),
                                  QJsonValue("2"), 10000);
        // Dated a minute ahead, so that this reading is newer than the push just received,
        // whatever the time between the two.
        served.readElsewhere(QStringLiteral("7"), 60);
        reader.screen->_checkRemote();
    }
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->banner() && reader.screen->banner()->isVisible(),
                             10000);
    QCOMPARE(reader.screen->remote()->locator(), QStringLiteral("7"));

    if (jump)
        reader.screen->_jumpToRemote();
    else
        reader.screen->_stayHere();
    QVERIFY(!reader.screen->banner());
    // Jumping ends on page 7. Staying keeps the page the reader was on: 1 when the place was found
    // on opening, 2 when it was found by the later check.
    const QString kept = jump ? QStringLiteral("7") : onOpening ? QStringLiteral("1") : "2";
    QTRY_COMPARE_WITH_TIMEOUT(reader.shownLocator(), kept, 10000);
    QCOMPARE(reader.screen->sync()->position()->locator(), kept);
    // Makes sure the same remote place is not offered a second time after the learner has decided.
    if (onOpening) {
        // The choice holds: the next check finds nothing new.
        const qsizetype asked = served.fake.requests().size();
        reader.screen->_checkRemote();
        // Both halves are needed. Before the new request has reached the service, an idle client
        // would prove nothing; once the count has grown, an idle client means that the answer is
        // in too.
        QTRY_VERIFY_WITH_TIMEOUT(
            served.fake.requests().size() > asked && noOutstandingReply(reader.fixture.api), 10000);
        QCoreApplication::processEvents();
        QVERIFY(!reader.screen->banner());
        QCOMPARE(reader.shownLocator(), kept);
    }
}

// A place still waiting for its delayed push is sent as soon as the application goes to the
// background.
void TestBookReaderScreen::leavingTheForegroundSendsThePosition() {
    Served served;
    Reader reader(served.state());
    reader.openReady();
    // A delay of a minute is longer than the waits in this test, so the timer cannot be what sends
    // the position.
    reader.screen->sync()->setPositionPushDelay(std::chrono::minutes(1));
    reader.screen->_goTo(PdfPosition(4, 0), false);
    QTRY_COMPARE(reader.screen->sync()->position()->locator(), QStringLiteral("4"));
    // The requests of the opening have to be over first; the service must then still be without
    // page 4, or the check after the signal would prove nothing.
    QTRY_VERIFY(noOutstandingReply(reader.fixture.api));
    QVERIFY(served.service.position.isNull() ||
            served.service.position.toObject().value("locator") != QJsonValue("4"));
    // The signal is emitted by hand, which reaches those connected to it without taking the real
    // application out of the foreground.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QTRY_COMPARE_WITH_TIMEOUT(served.service.position.toObject().value("locator"), QJsonValue("4"),
                              10000);
}

void TestBookReaderScreen::keysWaitWhileTheReaderIsCovered_data() {
    QTest::addColumn<QString>("cover");
    QTest::newRow("a sheet over the reader") << "sheet";
    QTest::newRow("another route on top") << "route";
}

// The letter keys C (contents) and Z (focus mode) must do nothing while something lies over the
// reader, and work again when it is gone.
void TestBookReaderScreen::keysWaitWhileTheReaderIsCovered() {
    QFETCH(QString, cover);
    Reader reader;
    reader.openReady();
    const QPointer<QLabel> sheet = coverScreen(reader.fixture, cover);
    // Keys go where the learner's would: to the widget with the focus, or to the reader itself if
    // none has it.
    QWidget* target =
        QApplication::focusWidget() ? QApplication::focusWidget() : reader.screen.data();
    QTest::keyClick(target, Qt::Key_C);
    QTest::keyClick(target, Qt::Key_Z);
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    QVERIFY(!reader.screen->isZen());

    // Only the sheet is taken away again. The QPointer shows when it is really destroyed, and the
    // same C must then open the contents, which proves that the cover was what held the key back.
    if (cover == "sheet") {
        MivoModalRoute::close(sheet);
        QTRY_VERIFY(!sheet);
        QTest::keyClick(reader.screen, Qt::Key_C);
        QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::contents);
    }
}

// The exit button is put in its corner by a helper object among its children. A helper added at
// each resize would pile up, so the window is shown at four widths, 700 to 1000, before they are
// counted.
void TestBookReaderScreen::zenExitIsPlacedOnce() {
    Reader reader;
    reader.openReady();
    QVERIFY(reader.screen->_command(ReaderCommand::zen));
    for (int width = 700; width <= 1000; width += 100)
        reader.fixture.show(QSize(width, 700));
    MivoIconButton* exit = reader.screen->zenExit();
    QVERIFY(exit);
    // The placers are the button's plain objects.
    int placers = 0;
    // An object whose metaobject is exactly QObject's is either a bare QObject or of a subclass
    // without the Q_OBJECT macro; children with a metaobject of their own are left out.
    for (QObject* child : exit->children())
        placers += child->metaObject() == &QObject::staticMetaObject ? 1 : 0;
    QCOMPARE(placers, 1);
    // QRect::right() is the last column inside the rectangle, one less than x plus width. In a
    // parent 1000 wide it would be 991, which leaves columns 992 to 999 free: a margin of 8
    // pixels, not 9.
    QTRY_COMPARE(exit->geometry().right(), exit->parentWidget()->width() - 9);
}

void TestBookReaderScreen::aClosingPanelHandsTheKeyboardBack_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << QStringLiteral("close");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("go to page") << QStringLiteral("page");
    QTest::newRow("heading chosen") << QStringLiteral("heading");
}

// Whatever closes the contents, the keyboard goes back to the button that opened them, not to
// the window's first control.
void TestBookReaderScreen::aClosingPanelHandsTheKeyboardBack() {
    // Gives the focus to the contents button, opens the panel from it, moves the focus inside and
    // closes the panel in one of four ways. The focus is put inside first because the way back
    // matters only once the opener has lost it.
    QFETCH(QString, how);
    Reader reader;
    reader.openReady();
    // The heading row needs an entry to choose, so the scan has to have found one before the panel
    // opens.
    QTRY_VERIFY(!reader.screen->contents()->headings().isEmpty());
    MivoIconButton* opener = reader.screen->actions().at(0);
    reader.fixture.window.activateWindow();
    opener->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), opener);
    emit opener->tapped();
    auto* panel = qobject_cast<ReaderPanel*>(reader.screen->panelLayout()->panel());
    QVERIFY(panel);
    auto* sheet = qobject_cast<ReaderContentsSheet*>(panel->body());
    QVERIFY(sheet);
    if (how == QLatin1String("close")) {
        // Takes the first icon button found under the panel for its close button, so another icon
        // button placed ahead of it would be tapped instead.
        auto* close = panel->findChild<MivoIconButton*>();
        close->setFocus(Qt::TabFocusReason);
        emit close->tapped();
    } else if (how == QLatin1String("escape")) {
        // Escape is pressed in the text field, so it also has to get from the editor to the
        // reader.
        sheet->pageField()->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(sheet->pageField()->editor(), Qt::Key_Escape);
    } else if (how == QLatin1String("page")) {
        sheet->pageField()->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(sheet->pageField()->editor(), QStringLiteral("3"));
        QTest::keyClick(sheet->pageField()->editor(), Qt::Key_Return);
    } else {
        // The rows are taken after the sheet is switched to its headings. value(0) gives null for
        // an empty list, where at(0) would assert, and the check below can then report it.
        sheet->showHeadings(true);
        QWidget* row = sheet->rows().value(0);
        QVERIFY(row);
        row->setFocus(Qt::TabFocusReason);
        emit static_cast<MivoPressable*>(row)->tapped();
    }
    QTRY_COMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    QTRY_COMPARE(QApplication::focusWidget(), opener);
}

// The panel stands beside the book, so Tab reaches it after the book and before the bar under
// both; the book's view is named by the book.
void TestBookReaderScreen::tabReachesThePanelBeforeTheBar() {
    Reader reader;
    reader.openReady();
    QCOMPARE(reader.screen->viewer()->accessibleName(), QStringLiteral("The River"));
    emit reader.screen->actions().at(0)->tapped();
    QWidget* panel = reader.screen->panelLayout()->panel();
    QVERIFY(panel);
    // The widgets in the order Tab visits them; the test compares places in this list rather than
    // sending Tab keys.
    const QList<QWidget*> stops = mivoTabStops(reader.screen);
    // Index of the first stop that fits, or -1. The checks below run as a chain: the viewer must
    // be at 0 or later, the panel after it and the scrubber after the panel, so a -1 in any of the
    // three fails.
    const auto first = [&](auto inside) {
        for (qsizetype i = 0; i < stops.size(); ++i)
            if (inside(stops.at(i)))
                return i;
        return qsizetype(-1);
    };
    // The stop may be the viewer itself or a widget inside it; isAncestorOf() alone would miss the
    // first case.
    const qsizetype viewer = first([&](QWidget* stop) {
        return stop == reader.screen->viewer() || reader.screen->viewer()->isAncestorOf(stop);
    });
    const qsizetype inPanel = first([&](QWidget* stop) { return panel->isAncestorOf(stop); });
    const qsizetype scrubber = stops.indexOf(reader.screen->scrubber());
    QVERIFY(viewer >= 0);
    QVERIFY(inPanel > viewer);
    QVERIFY2(scrubber > inPanel, "the bar comes after the panel");
}

// Entering focus mode from its button leaves the keyboard on the way out, and leaving it puts the
// keyboard back on the button, never on the window's own buttons.
void TestBookReaderScreen::zenKeepsTheKeyboard() {
    // The focus is followed from the button to the exit and back. The button is hidden along with
    // the bar in focus mode, so the focus cannot simply stay on it.
    Reader reader;
    reader.openReady();
    MivoIconButton* zen = reader.screen->actions().at(4);
    reader.fixture.window.activateWindow();
    zen->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), zen);
    emit zen->tapped();
    QVERIFY(reader.screen->isZen());
    QTRY_COMPARE(QApplication::focusWidget(), reader.screen->zenExit());
    QTest::keyClick(reader.screen->zenExit(), Qt::Key_Escape);
    QVERIFY(!reader.screen->isZen());
    QTRY_COMPARE(QApplication::focusWidget(), zen);
}

namespace {

// The nodes of the pages in view, and their names.
QStringList shownPageNames(PdfViewer* viewer) {
    // Asks the viewer's accessible node for its children, as a screen reader would. Without a node
    // the list is empty, which lets callers wait for the names with QTRY.
    QStringList names;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(viewer);
    for (int i = 0; node && i < node->childCount(); ++i) {
        if (QAccessibleInterface* page = node->child(i))
            names << page->text(QAccessible::Name);
    }
    return names;
}

// The names the focus events told, in order.
QStringList focusedNames() {
    // Repeated names are kept, so that a page told twice shows as two entries. The events are
    // shared by the whole recorder: clear them before the action whose effect is to be read.
    QStringList names;
    for (const RecordedEvent& event : EventRecorder::events()) {
        if (event.type == QAccessible::Focus)
            names << event.name;
    }
    return names;
}

// The messages screen readers were shown, by name.
QStringList shownMessages() {
    // Takes only alerts being shown; a mere change of an alert's name is not counted here.
    QStringList names;
    for (const RecordedEvent& event : EventRecorder::events()) {
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::AlertMessage)
            names << event.name;
    }
    return names;
}

// Types the page into the open contents panel's page field and goes there with Enter.
void goToPageInContents(BookReaderScreen* screen, const QString& page) {
    // Needs the contents panel open. The QVERIFY macros return from this function on failure, so
    // it has to stay void.
    auto* panel = qobject_cast<ReaderPanel*>(screen->panelLayout()->panel());
    QVERIFY(panel);
    auto* sheet = qobject_cast<ReaderContentsSheet*>(panel->body());
    QVERIFY(sheet);
    sheet->pageField()->editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(sheet->pageField()->editor(), page);
    // Typing and moving the focus cause events of their own. Clearing here, just before Enter,
    // leaves the caller with what going to the page brings about.
    EventRecorder::events().clear();
    QTest::keyClick(sheet->pageField()->editor(), Qt::Key_Return);
}

// Columns shared by several tests. The direction also decides the language the names are expected
// in, Persian digits included; a test fetches just the columns it uses.
void addLanguages() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("Persian") << Qt::RightToLeft << QStringLiteral("صفحهٔ ۱")
                             << QStringLiteral("صفحهٔ ۲");
    QTest::newRow("English") << Qt::LeftToRight << QStringLiteral("Page 1")
                             << QStringLiteral("Page 2");
}

} // namespace

void TestBookReaderScreen::pagesAreReadByScreenReaders_data() {
    addLanguages();
}

// The pages are pictures; screen readers still find each page in view by its number, with its
// text, read by the page worker only for the page they ask about.
void TestBookReaderScreen::pagesAreReadByScreenReaders() {
    // Goes from the node of the viewer to its first page and that page's text, counting the texts
    // the worker loads on the way.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, first);
    EventRecorder recorder;
    Reader reader;
    reader.openReady(tenPages(), book(), direction);
    PdfViewer* viewer = reader.screen->viewer();
    // The spy is in place before the page's node is asked for, so that a text loaded too early
    // would be counted.
    QSignalSpy texts(viewer->worker(), &PdfPageWorker::textLoaded);
    QTRY_VERIFY(!shownPageNames(viewer).isEmpty());
    QCOMPARE(shownPageNames(viewer).first(), first);
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(viewer)->child(0);
    QCOMPARE(page->role(), QAccessible::Document);
    QVERIFY(page->state().readOnly);
    QAccessibleTextInterface* text = page->textInterface();
    QVERIFY(text);
    // Nothing is read until a screen reader asks.
    QTest::qWait(100);
    QCOMPARE(texts.size(), 0);
    // The first call sets the reading going and its result is ignored; the wait below asks again
    // until the worker has delivered.
    text->characterCount();
    QTRY_VERIFY(text->characterCount() > 0);
    // Spaces are taken out so that the comparison does not depend on how the words of the page are
    // spaced when read back.
    const QString read = text->text(0, text->characterCount()).remove(u' ');
    QVERIFY2(read.contains(u"Chapter1Rivers"), qPrintable(read));
    QVERIFY(read.contains(u"boat"));
    // Asking several times for the length and the text must lead to one load only, and that for
    // page 1.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().first().toInt(), 1);
}

void TestBookReaderScreen::keysMoveThePageHeard_data() {
    addLanguages();
}

// Tab into the book: the page in view takes the focus. Paging down by keys tells the next page
// once, when the view rests on it.
void TestBookReaderScreen::keysMoveThePageHeard() {
    // Two stages, each judged on freshly cleared events: taking the focus tells page 1, then
    // paging down tells page 2.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, first);
    QFETCH(QString, second);
    EventRecorder recorder;
    Reader reader;
    reader.openReady(tenPages(), book(), direction);
    PdfViewer* viewer = reader.screen->viewer();
    reader.fixture.window.activateWindow();
    EventRecorder::events().clear();
    viewer->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focusedNames().contains(first));
    QCOMPARE(QAccessible::queryAccessibleInterface(viewer)->focusChild()->text(QAccessible::Name),
             first);
    EventRecorder::events().clear();
    // How many presses a page takes depends on the view, so keys are sent until page 2 is reached,
    // with 20 as a limit that keeps a stuck view from looping for good.
    for (int i = 0; i < 20 && reader.screen->position().page() < 2; ++i)
        QTest::keyClick(viewer, Qt::Key_PageDown);
    QCOMPARE(reader.screen->position().page(), 2);
    // The whole list is compared, not just searched: a page told on the way or told twice fails.
    // After another 600 ms the list must still be the same.
    QTRY_COMPARE(focusedNames(), QStringList{second});
    QTest::qWait(2 * 300);
    QCOMPARE(focusedNames(), QStringList{second});
}

void TestBookReaderScreen::theKeyboardEntersTheBook_data() {
    addLanguages();
}

// Where reading is the point the keyboard starts in the book, not on the way back: Space at
// once pages down and stays in the book.
void TestBookReaderScreen::theKeyboardEntersTheBook() {
    // Uses open(), not openReady(), to catch the focus while the book is still loading, and
    // follows it from there to the viewer.
    QFETCH(Qt::LayoutDirection, direction);
    Reader reader;
    reader.fixture.window.activateWindow();
    reader.open(tenPages(), book(), direction);
    QVERIFY(QTest::qWaitForWindowActive(&reader.fixture.window));
    // While the book opens the keyboard waits on what says so, not on Back, where a Space
    // pressed at once would leave the book.
    QVERIFY2(!reader.screen->isReady(), "the book opened before its loading could be seen");
    QWidget* waiting = QApplication::focusWidget();
    // The class is checked by its full name, namespace included, as inherits() compares with the
    // name in the metaobject.
    QVERIFY2(waiting && waiting->inherits("mivo::MivoLoading"),
             qPrintable(FocusGuard::describe(waiting)));
    QTest::keyClick(waiting, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
    PdfViewer* viewer = reader.screen->viewer();
    QTRY_COMPARE(QApplication::focusWidget(), viewer);
    const int before = reader.screen->position().page();
    // Each press goes to whatever has the focus at that moment, as on a real keyboard, so a focus
    // that slipped to another control would take the Space with it.
    for (int i = 0; i < 20 && reader.screen->position().page() == before; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(reader.screen->position().page(), before + 1);
    QCOMPARE(QApplication::focusWidget(), viewer);
    QVERIFY(reader.screen->isVisible());
}

void TestBookReaderScreen::aPageChosenInThePanelIsHeard_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("fromTheBook");
    QTest::addColumn<QString>("second");
    QTest::newRow("Persian, from the button")
        << Qt::RightToLeft << false << QStringLiteral("صفحهٔ ۲");
    QTest::newRow("English, from the button")
        << Qt::LeftToRight << false << QStringLiteral("Page 2");
    QTest::newRow("English, from the book") << Qt::LeftToRight << true << QStringLiteral("Page 2");
}

// Going to a page from the contents hands the keyboard back to what opened them: the contents
// button, or the book itself for the key C pressed in it. The page reached is told once, as a
// message beside the button, or as the page taking the focus in the book.
void TestBookReaderScreen::aPageChosenInThePanelIsHeard() {
    // Opens the contents from the button or with C in the book, goes to page 2 and checks both the
    // focus and how often the page is told.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, fromTheBook);
    QFETCH(QString, second);
    EventRecorder recorder;
    Reader reader;
    reader.openReady(tenPages(), book(), direction);
    MivoIconButton* button = reader.screen->actions().at(0);
    // The cast gives both branches of the conditional a common type, as neither of the two pointer
    // types converts to the other.
    QWidget* opener = fromTheBook ? static_cast<QWidget*>(reader.screen->viewer()) : button;
    reader.fixture.window.activateWindow();
    opener->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), opener);
    if (fromTheBook)
        QTest::keyClick(opener, Qt::Key_C);
    else
        emit button->tapped();
    goToPageInContents(reader.screen, QStringLiteral("2"));
    QTRY_COMPARE(QApplication::focusWidget(), opener);
    // Adds up both ways of telling a page, since which one applies depends on the opener. A sum of
    // 1 also rules out that the page is told once in each way.
    const auto told = [&second] {
        return shownMessages().count(second) + focusedNames().count(second);
    };
    QTRY_COMPARE(told(), 1);
    QTest::qWait(2 * 300);
    QCOMPARE(told(), 1);
    QCOMPARE(reader.screen->position().page(), 2);
}

// A result near the top of its page is centred in the view, with the page before it at the view's
// top: the page told is the result's.
void TestBookReaderScreen::aSearchResultTellsItsOwnPage() {
    // In this book "Mountains" stands on page 6 alone, hence the single row. The reader's own
    // position becomes page 5, the page at the top of the view, while the message must say "Page
    // 6".
    EventRecorder recorder;
    Reader reader;
    reader.openReady();
    MivoIconButton* button = reader.screen->actions().at(1);
    reader.fixture.window.activateWindow();
    button->setFocus(Qt::TabFocusReason);
    emit button->tapped();
    auto* panel = qobject_cast<ReaderPanel*>(reader.screen->panelLayout()->panel());
    QVERIFY(panel);
    auto* search = qobject_cast<PdfSearchView*>(panel->body());
    QVERIFY(search);
    search->panel()->setText(QStringLiteral("Mountains"));
    search->panel()->submit();
    QTRY_COMPARE(search->panel()->rows().size(), 1);
    // The count shows a turn after the rows are made: let it be heard before the tap.
    QTRY_VERIFY(shownMessages().contains(QStringLiteral("1 result")));
    EventRecorder::events().clear();
    emit static_cast<MivoPressable*>(search->panel()->rows().first())->tapped();
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTRY_VERIFY(reader.screen->position().page() == 5);
    QTRY_VERIFY(!shownMessages().isEmpty());
    QCOMPARE(shownMessages(), QStringList{QStringLiteral("Page 6")});
}

// Screen readers keep the names they were told: a second page chosen in the contents renames the
// message that tells it before showing it again.
void TestBookReaderScreen::aSecondPageChosenIsHeardByItsName() {
    // Goes to page 2 and then to page 3 from the same button, so that the message for the second
    // page reuses what was shown for the first.
    EventRecorder recorder;
    Reader reader;
    reader.openReady();
    MivoIconButton* button = reader.screen->actions().at(0);
    reader.fixture.window.activateWindow();
    // One full round: open the contents from the button, go to the page and wait for the focus to
    // return. The events are cleared within goToPageInContents(), so after each round only that
    // round's message is left.
    const auto goTo = [&](const QString& page) {
        button->setFocus(Qt::TabFocusReason);
        emit button->tapped();
        goToPageInContents(reader.screen, page);
        QTRY_COMPARE(QApplication::focusWidget(), button);
    };
    goTo(QStringLiteral("2"));
    QTRY_COMPARE(shownMessages(), QStringList{QStringLiteral("Page 2")});
    goTo(QStringLiteral("3"));
    QTRY_COMPARE(shownMessages(), QStringList{QStringLiteral("Page 3")});
    // Being shown with the right name is not enough: a screen reader that holds the old name needs
    // a NameChanged event too. Exactly one is expected for "Page 3".
    const auto renamed = std::count_if(
        EventRecorder::events().cbegin(), EventRecorder::events().cend(), [](const auto& event) {
            return event.type == QAccessible::NameChanged &&
                   event.role == QAccessible::AlertMessage && event.name == u"Page 3";
        });
    QCOMPARE(renamed, 1);
}

// A busy interface thread can hold the view's move back past the pause that marks it at rest:
// the page told is the one it comes to rest on, not the one it left.
void TestBookReaderScreen::aPageAskedForIsToldWhereTheViewRests() {
    // Announces page 6 as the page to tell, starts a slow move there and then blocks the thread
    // beyond the pause that counts as rest.
    EventRecorder recorder;
    Reader reader;
    reader.openReady();
    PdfViewer* viewer = reader.screen->viewer();
    // Asked for from outside the book (a panel's row): the keyboard is not on the page.
    mivoTabStops(reader.screen->frame()->topBar()).value(0)->setFocus(Qt::TabFocusReason);
    EventRecorder::events().clear();
    viewer->pageAccess()->tellNextPage(6);
    // The layout counts from 0, so at(5) is page 6, the page that tellNextPage() names by its
    // number. The move is spread over 1000 ms so that it is not done at once.
    viewer->centreOn(viewer->pageLayout().at(5).center(), std::chrono::milliseconds(1000));
    // msleep() stops the event loop, whereas QTest::qWait() would keep it turning and let the view
    // move on. When the loop resumes, the pause has run out although the view has not had its
    // turns.
    QThread::msleep(PdfPageAccess::restMs + 200);
    QTRY_VERIFY(!shownMessages().isEmpty());
    QCOMPARE(shownMessages(), QStringList{QStringLiteral("Page 6")});
}

// `from` and `to` lie two pages apart, so each key is pressed twice. Page Up goes forward with
// Right and Up, as it raises the slider's value; Page Down goes back.
void TestBookReaderScreen::sliderKeysTurnAtLeastAPage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // A page of a six-page book is a sixth of it: more than any one step of the slider.
    QTest::newRow("right") << int(Qt::Key_Right) << 2 << 4;
    QTest::newRow("up") << int(Qt::Key_Up) << 2 << 4;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 2 << 4;
    QTest::newRow("left") << int(Qt::Key_Left) << 5 << 3;
    QTest::newRow("down") << int(Qt::Key_Down) << 5 << 3;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 5 << 3;
}

// Every key on the slider reaches at least the top of the next page (of the previous one going
// back), and the next press goes on from there.
void TestBookReaderScreen::sliderKeysTurnAtLeastAPage() {
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    // Static, so that the six rows share one file.
    static const QByteArray sixPages = bookWithHeadings(6, 3);
    Reader reader;
    reader.openReady(sixPages);
    reader.screen->_goTo(PdfPosition(from, 0), false);
    QCOMPARE(reader.screen->position().page(), from);
    ReaderScrubber* scrubber = reader.screen->scrubber();
    scrubber->setFocus();
    const int way = to > from ? 1 : -1;
    // Counts through the pages to reach, `to` included: from 2 to 4 it stops at 3 and 4, from 5 to
    // 3 at 4 and 3. One key is pressed for each, so a press that fell short or went too far shows
    // at its own step.
    for (int page = from + way; page != to + way; page += way) {
        QTest::keyClick(scrubber, Qt::Key(key));
        QTRY_COMPARE_WITH_TIMEOUT(reader.screen->position().page(), page, 2000);
        QCOMPARE(reader.shownLocator(), QString::number(page));
        // The slider shows that page's top, to the hundredth of a page the place is kept in.
        QVERIFY(qAbs(scrubber->inputs().value - (page - 1) / 6.0) < 0.01 / 6);
    }
}

void TestBookReaderScreen::homeAndEndGoToTheEnds_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("inTheBook"); // else on the contents button
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("told");
    // Qt Test requires a cell to have exactly the type of its column. Qt::ControlModifier by
    // itself is the enumerator's type, not the flags type, so both values are built as flags
    // first.
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("Persian, End in the book")
        << Qt::RightToLeft << true << int(Qt::Key_End) << none << 10 << QStringLiteral("صفحهٔ ۱۰");
    QTest::newRow("Persian, Home in the book")
        << Qt::RightToLeft << true << int(Qt::Key_Home) << none << 1 << QStringLiteral("صفحهٔ ۱");
    QTest::newRow("English, Ctrl+End in the book")
        << Qt::LeftToRight << true << int(Qt::Key_End) << ctrl << 10 << QStringLiteral("Page 10");
    QTest::newRow("English, Ctrl+Home in the book")
        << Qt::LeftToRight << true << int(Qt::Key_Home) << ctrl << 1 << QStringLiteral("Page 1");
    QTest::newRow("English, End on the contents button")
        << Qt::LeftToRight << false << int(Qt::Key_End) << none << 10 << QStringLiteral("Page 10");
    QTest::newRow("Persian, Home on the contents button")
        << Qt::RightToLeft << false << int(Qt::Key_Home) << none << 1 << QStringLiteral("صفحهٔ ۱");
}

// Home and End (with Ctrl too, in the book) go to the first and the last page; the keyboard stays
// where it is, and the page reached is heard.
void TestBookReaderScreen::homeAndEndGoToTheEnds() {
    // Presses one key with the focus in the book or on the contents button, and checks the page
    // reached, the focus and what is told.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, inTheBook);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, page);
    QFETCH(QString, told);
    EventRecorder recorder;
    Reader reader;
    reader.openReady(tenPages(), book(), direction);
    // Starting in the middle makes both ends a real move, so that Home has a page to change as
    // well as End.
    reader.screen->_goTo(PdfPosition(5, 0), false);
    QCOMPARE(reader.screen->position().page(), 5);
    QWidget* holder =
        inTheBook ? static_cast<QWidget*>(reader.screen->viewer()) : reader.screen->actions().at(0);
    reader.fixture.window.activateWindow();
    holder->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), holder);
    EventRecorder::events().clear();
    QTest::keyClick(holder, Qt::Key(key), modifiers);
    QTRY_COMPARE(reader.screen->position().page(), page);
    QCOMPARE(QApplication::focusWidget(), holder);
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    // Either way of telling will do, as it differs between the book and the button. The names are
    // compared whole, so "Page 10" does not pass for "Page 1".
    QTRY_VERIFY(shownMessages().contains(told) || focusedNames().contains(told));
}

void TestBookReaderScreen::theContentsButtonLeadsIntoItsPanel_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("how");
    QTest::newRow("Persian, Space on the button") << Qt::RightToLeft << QStringLiteral("space");
    QTest::newRow("English, Enter on the button") << Qt::LeftToRight << QStringLiteral("enter");
    QTest::newRow("Persian, a click on the button") << Qt::RightToLeft << QStringLiteral("click");
    QTest::newRow("English, the key C in the book") << Qt::LeftToRight << QStringLiteral("key");
}

// However the contents open, the keyboard goes into them; Escape closes them and gives it back to
// what opened them.
void TestBookReaderScreen::theContentsButtonLeadsIntoItsPanel() {
    // Unlike the tests that emit tapped(), this one sends real keys and clicks to the button, so
    // it also covers how they become a tap.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, how);
    Reader reader;
    reader.openReady(tenPages(), book(), direction);
    MivoIconButton* button = reader.screen->actions().at(0);
    QWidget* opener =
        how == QLatin1String("key") ? static_cast<QWidget*>(reader.screen->viewer()) : button;
    reader.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&reader.fixture.window));
    opener->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), opener);
    if (how == QLatin1String("space"))
        QTest::keyClick(button, Qt::Key_Space);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(button, Qt::Key_Return);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QTest::keyClick(opener, Qt::Key_C);
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::contents);
    QWidget* panel = reader.screen->panelLayout()->panel();
    QVERIFY(panel);
    // The focus may enter the panel a little after it opens, hence the wait. On failure the
    // message describes the widget that has the focus instead.
    QTRY_VERIFY2(panel->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(FocusGuard::describe(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    QTRY_COMPARE(QApplication::focusWidget(), how == QLatin1String("click") ? button : opener);
}

void TestBookReaderScreen::zenHasOneWayOut_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("Persian") << Qt::RightToLeft;
    QTest::newRow("English") << Qt::LeftToRight;
}

// In focus mode Tab finds one way out and the book once.
void TestBookReaderScreen::zenHasOneWayOut() {
    // Goes through the tab stops of the whole window, not only of the screen, so that a way out
    // left in the surrounding bars would be counted too.
    QFETCH(Qt::LayoutDirection, direction);
    Reader reader;
    reader.openReady(tenPages(), book(), direction);
    QVERIFY(reader.screen->_command(ReaderCommand::zen));
    QVERIFY(reader.screen->zenExit());
    QTRY_VERIFY(reader.screen->zenExit()->isVisible());
    // The name is read from the button itself, so the test holds in both languages. The book's
    // title is the viewer's accessible name; counting it once means that the view is a single
    // stop.
    const QString exit =
        QAccessible::queryAccessibleInterface(reader.screen->zenExit())->text(QAccessible::Name);
    QStringList names;
    for (QWidget* stop : mivoTabStops(&reader.fixture.window))
        names << QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name);
    QCOMPARE(names.count(exit), 1);
    QCOMPARE(names.count(QStringLiteral("The River")), 1);
}

// `stalled` rows make the reader give up; the others let the book open. The notice reads the same
// in both cases, so the test can look for its absence as well as its presence.
void TestBookReaderScreen::theNoticeIsHeardOnlyWhenItShows_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("stalled");
    QTest::addColumn<QString>("notice");
    const QString persian = QStringLiteral("این کتاب فعلاً باز نمی‌شود.");
    const QString english = QStringLiteral("This book can't be opened right now.");
    QTest::newRow("Persian, opening") << Qt::RightToLeft << false << persian;
    QTest::newRow("English, opening") << Qt::LeftToRight << false << english;
    QTest::newRow("Persian, given up") << Qt::RightToLeft << true << persian;
    QTest::newRow("English, given up") << Qt::LeftToRight << true << english;
}

// The notice that the book cannot be opened is no hidden alert while the book opens or once it
// is open; when the reader gives up on the book, the notice is heard as it shows.
void TestBookReaderScreen::theNoticeIsHeardOnlyWhenItShows() {
    // The steps of open() are written out here because the time-out has to be set between making
    // the screen and showing it.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, stalled);
    QFETCH(QString, notice);
    EventRecorder recorder;
    Reader reader;
    reader.fixture.setDirection(direction);
    reader.fixture.router->go(MivoLinks::bookReader(bookId));
    reader.screen = reader.fixture.make<BookReaderScreen>(book(), tenPages());
    // One millisecond is too short for the book to open, so the reader gives up on a file that is
    // in itself sound.
    if (stalled)
        reader.screen->setOpenTimeout(std::chrono::milliseconds(1));
    reader.fixture.show(QSize(900, 700));
    if (!stalled) {
        QVERIFY(!reader.screen->isReady());
        // Looked at twice, while loading and once ready: the notice must not be in the accessible
        // tree as a hidden alert at either time, nor have been told in between.
        QCOMPARE(hiddenAlerts(reader.screen), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
        QCOMPARE(hiddenAlerts(reader.screen), QStringList());
        QCOMPARE(shownMessages().count(notice), 0);
        return;
    }
    QTRY_VERIFY(reader.screen->hasFailed());
    QVERIFY(!reader.screen->isReady());
    QTRY_VERIFY(reader.screen->notice() && reader.screen->notice()->isVisible());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(reader.screen->notice())->text(QAccessible::Name),
        notice);
    // The recorder has run since before the reader was made and is not cleared here, so the count
    // of 1 covers the whole opening.
    QTRY_COMPARE(shownMessages().count(notice), 1);
}

// The test class has Q_OBJECT inside a .cpp file, so the output of moc is included below, after
// the class it refers to.
MIVO_GUARDED_TEST_MAIN(TestBookReaderScreen)
#include "tst_book_reader_screen.moc"
