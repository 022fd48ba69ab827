/*
 * Drives the EPUB reader screen against a scripted page in place of a web engine, so each test
 * decides what the page reports and checks what the screen sends back, shows and stores. A local
 * helper holds the fixture, the preferences, the screen and the page, and most tests build one,
 * wait until the book has opened, act, then compare. Screen to page goes through a recorded list
 * of messages, usually read from an index noted before the step. Page to screen goes through
 * posted messages that arrive with the event loop, so tests wait for a condition, or drain events
 * where nothing should change. The stores outlive a screen, so deleting it and opening again tests
 * what was kept.
 */
#include "accessibility_walk.h"
#include "await.h"
#include "covered_screen.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "focus_ring_cut.h"
#include "screen_fixture.h"
#include "scripted_epub_page.h"
#include "settle.h"

#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "l10n/app_strings.h"
#include "screens/epub_reader_screen.h"
#include "screens/reader/highlight_editor.h"
#include "screens/reader/reader_panel.h"
#include "screens/reader/reader_scrubber.h"
#include "screens/reader/reader_search.h"
#include "services/memory_preferences.h"
#include "services/reading/reading_sync.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

using Page = ScriptedEpubPage;

// The id is part of the contract with other tests here: the service path for the reading state and
// the key of the cached headings are both built with "bk-resguide". Adding "pdf" to the formats
// gives the screen its way to the PDF.
LibraryBook epubBook(const QStringList& formats = {QStringLiteral("epub")}) {
    return LibraryBook::fromJson(QJsonObject{{"id", "bk-resguide"},
                                             {"title", "Resguide"},
                                             {"formats", QJsonArray::fromStringList(formats)}});
}

// Signs a fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    using CoreApi::_saveTokens;
};

// One reader over a scripted page, in a fixture without a service: the reading state's load
// fails by transport and the local state stands.
struct Reader {
    // The fixture outlives any one screen: a test may delete the screen and call open() again, and
    // the session and local reading state are still those of the first one.
    ScreenFixture fixture;
    // Shared with each screen that open() makes, so what one screen stores is what the next one
    // reads. Tests also write to it between two screens to set up stored settings or headings.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    // Guarded pointers, because tests delete the screen by hand. Deleting it also takes the bridge
    // along, and both pointers then read as null instead of dangling.
    QPointer<EpubReaderScreen> screen;
    QPointer<Page> page;

    // The interface is left to right while the sample book is right to left, so tests meet the two
    // directions apart unless they choose otherwise. The default time-out of 45 seconds is long
    // enough that a test ends in failure only when it asks for a shorter one.
    explicit Reader(Page::Book book = Page::sampleBook(), Page::Start start = Page::Start::ready,
                    std::optional<QString> at = {}, LibraryBook libraryBook = epubBook(),
                    std::chrono::milliseconds timeout = std::chrono::seconds(45)) {
        fixture.setDirection(Qt::LeftToRight);
        open(std::move(book), start, std::move(at), std::move(libraryBook), timeout);
    }

    // The sample book over the service `state` names, the learner signed in.
    Reader(const CannedState& state, Page::Start start, std::chrono::milliseconds timeout)
        : fixture(state) {
        // The using-declaration in ApiAccess makes the protected member nameable, and the pointer
        // formed from it still belongs to CoreApi, so it can be called on the fixture's own
        // client. The tokens must be stored before open(), because the screen asks for the reading
        // state as it starts.
        await((fixture.api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
        fixture.setDirection(Qt::LeftToRight);
        open(Page::sampleBook(), start, {}, epubBook(), timeout);
    }

    // Makes a new screen over a new page each time; `page` and `screen` then point to the new
    // pair. A test that opens again deletes the earlier screen first, or two readers would share
    // the window and the stores.
    void open(Page::Book book, Page::Start start = Page::Start::ready,
              std::optional<QString> at = {}, LibraryBook libraryBook = epubBook(),
              std::chrono::milliseconds timeout = std::chrono::seconds(45)) {
        // The client holds no token, so the first refused request ends the canned session: the
        // learner comes back for every screen, so that each reads the same local state.
        if (!fixture.session->account())
            fixture.session->seed(CannedState());
        EpubReaderScreen::Environment environment;
        // The screen calls this to get its bridge and owns the result; `page` merely watches it.
        // Book and start are copied into the closure, so it does not depend on the arguments of
        // open() still being there. It holds `this`, so a Reader must stay where it was made.
        environment.bridge = [this, book, start] {
            auto bridge = std::make_unique<Page>(book, start);
            page = bridge.get();
            return bridge;
        };
        environment.preferences = preferences;
        environment.openTimeout = timeout;
        // The four bytes "EPUB" stand in for a file: the scripted page takes its text from the
        // Book it was given, and startUpSendsOpenAfterTheState checks that these bytes reach it
        // unchanged.
        screen = fixture.make<EpubReaderScreen>(std::move(at), std::move(libraryBook), "EPUB",
                                                std::move(environment));
        fixture.show(QSize(1280, 800));
    }

    // Both conditions are needed: the "opened" message alone makes the screen ready, while the
    // location comes with a "relocated" message. Waiting for one of them would let a test read the
    // location or progress too early.
    void opened() const {
        settle([&] { return screen->isReady() && !screen->cfi().isEmpty(); }, "the book opened");
    }
    // Lets every event the page has posted arrive.
    static void drain() {
        // Several passes, because handling one message can post another, such as the page's answer
        // to a command. This is for checks that nothing happens, where there is no condition to
        // wait for.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    // Goes through the screen as a jump within the book does, then waits for the page to report
    // the place, so progress, chapter and arrows are up to date on return. The index counts pages
    // from 0; the sample book has 0 to 4.
    void relocateTo(int index) const {
        const QString cfi = page->cfiOf(index);
        screen->_go(cfi);
        settle([&] { return screen->cfi() == cfi; }, "the page moved");
    }
    // `from` is the number of messages sent before the step under test. With nothing sent since,
    // the result is an empty list, which several tests rely on to prove silence.
    QStringList typesSince(int from) const { return page->sentTypes().mid(from); }
};

// A book of forty one-page chapters, each in the contents.
Page::Book longBook() {
    // Forty entries make the contents list far taller than the panel, which
    // panelKeepsItsScrollAcrossAPageTurn needs in order to scroll it by 400 pixels.
    Page::Book book;
    book.dir = QStringLiteral("ltr");
    for (int index = 0; index < 40; ++index) {
        const QString chapter = QStringLiteral("Chapter %1").arg(index + 1);
        book.pages.append({chapter, QStringLiteral("Text %1").arg(index + 1)});
        book.toc.append(QJsonObject{
            {"label", chapter}, {"href", QStringLiteral("page-%1").arg(index)}, {"depth", 0}});
    }
    return book;
}

// The widgets of a kind shown under `root`: a rebuild hides what it replaces before it goes.
template <typename Widget>
QList<Widget*> shownIn(const QWidget* root, const QString& name = QString()) {
    // isVisibleTo() asks whether the widget would show if `root` did, so the result does not
    // depend on the window being on screen. A plain findChildren() would also return the hidden
    // widgets of the previous build.
    QList<Widget*> shown;
    for (Widget* widget : root->findChildren<Widget*>(name)) {
        if (widget->isVisibleTo(root))
            shown.append(widget);
    }
    return shown;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the rows for the test of the same name. Each test makes its own fixture, so none relies on what
// another left behind; a new test must be declared here to run.
class TestEpubReaderScreen : public QObject {
    Q_OBJECT

private slots:
    void startUpSendsOpenAfterTheState();
    void opensBeforeTheServiceAnswers_data();
    void opensBeforeTheServiceAnswers();
    void openAtTheRouteOrTheSyncedPosition();
    void openingEndsOnce_data();
    void openingEndsOnce();
    void pageNeverAnsweringFails();
    void relocatedUpdatesTheBar();
    void wrongFieldTypeStopsOneMessage();
    void keysFollowTheBookDirection_data();
    void keysFollowTheBookDirection();
    void sliderKeysTurnAtLeastAPage_data();
    void sliderKeysTurnAtLeastAPage();
    void commands();
    void storedSettings_data();
    void storedSettings();
    void settingsChangesAreSentAndKept();
    void searchDropsStaleBatches();
    void contentsAndHeadings();
    void panelsHideTheWebViewWhenNarrow();
    void bookmarksSortedAndRemovedByLocation();
    void selectionActions();
    void noteEditorAddsAndDismissDoesNot();
    void highlightsListedByChapter();
    void disposalWithEventsInFlight();
    void panelKeepsItsScrollAcrossAPageTurn();
    void arrowsLookDisabledAtTheEnds();
    void bottomBarTabsInReadingOrder_data();
    void bottomBarTabsInReadingOrder();
    void zenShowsAPanelOnANarrowWindow();
    void narrowTopBarKeepsTheTitle_data();
    void narrowTopBarKeepsTheTitle();
    void keysWaitWhileTheReaderIsCovered_data();
    void keysWaitWhileTheReaderIsCovered();
    void theKeyboardComesBackToWhatOpened();
    void settingsKeepTheKeyboard_data();
    void settingsKeepTheKeyboard();
    void removingAHighlightKeepsTheKeyboardInThePanel();
    void panelRowsShowTheirWholeFocusRing_data();
    void panelRowsShowTheirWholeFocusRing();
    void panelButtonsLeadIntoTheirPanels_data();
    void panelButtonsLeadIntoTheirPanels();
    void theNoticeIsHeardOnlyWhenItShows_data();
    void theNoticeIsHeardOnlyWhenItShows();
};

// Checks the order of the first messages, which the page depends on: the lists and labels have to
// follow the book they belong to. The comparison starts at the first "open", so earlier messages
// do not disturb it.
void TestEpubReaderScreen::startUpSendsOpenAfterTheState() {
    Reader reader;
    reader.opened();
    const QStringList types = reader.page->sentTypes();
    const int open = int(types.indexOf("open"));
    QVERIFY(open >= 0);
    // The load's change notification may send the lists first; "open" is followed by the lists
    // and the popup's labels, in that order.
    QCOMPARE(types.mid(open, 4), (QStringList{"open", "bookmarks", "annotations", "labels"}));
    // Loading the state and getting the page ready are separate events that could each start the
    // book; the message must still go out once.
    QCOMPARE(types.count("open"), 1);
    QCOMPARE(reader.page->bytes, QByteArray("EPUB"));
    const QJsonObject labels = reader.page->sentOf("labels").first()["labels"].toObject();
    // QJsonObject returns its keys sorted, so the expected names are in alphabetical order and not
    // in the order the popup shows them.
    QCOMPARE(QStringList(labels.keys()), (QStringList{"color_blue", "color_green", "color_pink",
                                                      "color_yellow", "note", "remove"}));
    QCOMPARE(labels["color_green"].toString(),
             AppStrings::of(reader.screen).text("highlightColor_green"));
    QVERIFY(reader.page->visible && reader.page->interactive);
}

// The rows cover the two orders in which the service and the page can answer: in the first the
// service holds its reply while the page is ready, in the second the reply is in before the page
// is.
void TestEpubReaderScreen::opensBeforeTheServiceAnswers_data() {
    QTest::addColumn<bool>("answeredFirst");
    QTest::newRow("held past the open time-out") << false;
    QTest::newRow("answered before the page was ready") << true;
}

void TestEpubReaderScreen::opensBeforeTheServiceAnswers() {
    QFETCH(bool, answeredFirst);
    // The service's reading state: read to the fourth page elsewhere.
    const QString elsewhere = Page::cfiOf(Page::sampleBook(), 3);
    // Declared before the reader, so that it is destroyed after it and still stands while the
    // reader's requests end.
    FakeService fake;
    // The position is stamped with the present moment, just before the book opens. If the opening
    // place were recorded as a reading of its own, it would carry a later time than this one; the
    // last check of the held row would then find page 0 instead of the fourth page.
    const FakeReply state = FakeReply::json(QJsonObject{
        {"position",
         QJsonObject{{"locator", elsewhere},
                     {"progress", 0.5},
                     {"updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}}},
        {"bookmarks", QJsonArray{}},
        {"annotations", QJsonArray{}}});
    // A parked reply is kept by the fake service until releaseHeld(), so the test chooses the
    // moment at which the answer arrives.
    fake.set("GET", "/api/v1/me/library/bk-resguide/reading",
             answeredFirst ? state : state.parked());
    CannedState canned;
    canned.service = fake.baseUrl();
    // The time-out is short only where it is meant to pass; a page that gets ready late on a
    // busy machine must not fail the other row.
    const std::chrono::milliseconds timeout =
        answeredFirst ? std::chrono::seconds(45) : std::chrono::milliseconds(300);
    // The silent page posts nothing until becomeReady(), which lets the answered row finish the
    // service's reply first. The ready page opens by itself while the reply is still held.
    Reader reader(canned, answeredFirst ? Page::Start::silent : Page::Start::ready, timeout);

    if (answeredFirst) {
        // The page gets ready after the service's answer: the book shows where it read.
        settle(
            [&] { return fake.requests().size() == 1 && noOutstandingReply(reader.fixture.api); },
            "the reading state's answer");
        // With the reply already in, the opening place is the service's, so the book must come up
        // on page index 3 and not at the beginning.
        reader.page->becomeReady();
        settle([&] { return reader.screen->cfi() == elsewhere; }, "the book at the place");
        QVERIFY(!reader.screen->isFailed());
    } else {
        // The book shows from the file while the service keeps its answer past the time-out.
        reader.opened();
        settle([&] { return fake.heldCount() == 1; }, "the reading state asked");
        // Waits 600 ms against a time-out of 300 ms: were the timer still running for the missing
        // answer, the screen would have failed by now.
        QTest::qWait(int(2 * timeout.count()));
        QVERIFY(!reader.screen->isFailed());
        QCOMPARE(fake.heldCount(), 1);
        QCOMPARE(reader.page->page(), 0);
        // The answer moves nothing, and the opening place does not outdate it.
        fake.releaseHeld();
        settle([&] { return noOutstandingReply(reader.fixture.api); }, "the reading state");
        // The reply has arrived, but its effect on the page would come through posted messages, so
        // these are let through before the page is checked to be still at the beginning.
        Reader::drain();
        QCOMPARE(reader.page->page(), 0);
        QCOMPARE(reader.screen->sync()->position()->locator(), elsewhere);
    }
    // Closing the reader may push its state to the service. The test waits for these requests, so
    // that none is outstanding when the fixture and the fake service go.
    delete reader.screen;
    settle([&] { return noOutstandingReply(reader.fixture.api); }, "the reader's pushes");
}

// Three openings over the same stores show the order of precedence for the first location: none
// known gives null, a kept position is used next, and a location passed by the route overrides
// that.
void TestEpubReaderScreen::openAtTheRouteOrTheSyncedPosition() {
    Reader reader;
    reader.opened();
    QVERIFY(reader.page->sentOf("open").first()["cfi"].isNull());
    reader.relocateTo(3);
    // Deleted and drained before the next opening, so that late events of the old pair are spent.
    // After open(), `reader.page` is a new page whose first "open" belongs to this opening.
    delete reader.screen;
    Reader::drain();

    // Opened again: where the reading state says.
    reader.open(Page::sampleBook());
    reader.opened();
    // The kept location is sent with "open" itself, so the book comes up there directly rather
    // than at the beginning with a jump after it.
    QCOMPARE(reader.page->sentOf("open").first()["cfi"].toString(), reader.page->cfiOf(3));
    QCOMPARE(reader.screen->chapter(), QStringLiteral("Fika"));
    delete reader.screen;
    Reader::drain();

    // A location from the route wins over the reading state.
    const QString at = Page::cfiOf(Page::sampleBook(), 1) + ",/1:0,/1:4";
    reader.open(Page::sampleBook(), Page::Start::ready, at);
    reader.opened();
    QCOMPARE(reader.page->sentOf("open").first()["cfi"].toString(), at);
}

// Whichever of "opened" and "error" comes first settles the outcome, and the later one must change
// nothing. The last two rows hold the same two messages in both orders and expect opposite
// results.
void TestEpubReaderScreen::openingEndsOnce_data() {
    QTest::addColumn<QList<QJsonObject>>("events");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("failed");
    // The message carries no location, so the reader's opened() helper would wait in vain here;
    // the test drains the events and looks at isReady() instead.
    const QJsonObject opened{{"type", "opened"}, {"dir", "ltr"}, {"toc", QJsonArray()}};
    const QJsonObject error{{"type", "error"}, {"message", "broken"}};
    QTest::newRow("opened") << QList<QJsonObject>{opened} << true << false;
    QTest::newRow("error first") << QList<QJsonObject>{error} << false << true;
    QTest::newRow("error after opened") << QList<QJsonObject>{opened, error} << true << false;
    QTest::newRow("opened after a failure") << QList<QJsonObject>{error, opened} << false << true;
}

void TestEpubReaderScreen::openingEndsOnce() {
    QFETCH(QList<QJsonObject>, events);
    QFETCH(bool, ready);
    QFETCH(bool, failed);
    // The silent start keeps the page from adding an "opened" of its own to the posted events. The
    // PDF format is there for the last check.
    Reader reader(Page::sampleBook(), Page::Start::silent, {},
                  epubBook({QStringLiteral("epub"), QStringLiteral("pdf")}));
    for (const QJsonObject& event : events)
        reader.page->post(event);
    Reader::drain();
    QCOMPARE(reader.screen->isReady(), ready);
    QCOMPARE(reader.screen->isFailed(), failed);
    QCOMPARE(reader.screen->failureCover()->isVisible(), failed);
    // The loading cover goes with either ending; left over a failed book it would hide the notice.
    QCOMPARE(reader.screen->loadingCover()->isVisible(), false);
    QCOMPARE(reader.page->visible, ready);
    QCOMPARE(reader.screen->bottomBar()->isVisible(), ready);
    // Commands need an open book.
    QCOMPARE(reader.screen->_command(ReaderCommand::contents), ready);
    // The way to the PDF works with the EPUB open and with it failed, since a failure is when the
    // learner needs it most.
    QCOMPARE(reader.screen->readAsPdfButton()->isEnabled(), true);
}

// A page that never gets ready has to end in the failure cover and not in endless loading. The
// time-out is 200 ms here so that the test reaches it quickly.
void TestEpubReaderScreen::pageNeverAnsweringFails() {
    Reader reader(Page::sampleBook(), Page::Start::silent, {},
                  epubBook({QStringLiteral("epub"), QStringLiteral("pdf")}),
                  std::chrono::milliseconds(200));
    QVERIFY(reader.screen->loadingCover()->isVisible());
    QVERIFY(!reader.page->visible);
    // Everything waits in the queue meanwhile.
    QVERIFY(reader.page->received.isEmpty());
    settle([&] { return reader.screen->isFailed(); }, "the time-out");
    QVERIFY(reader.screen->failureCover()->isVisible());
    QVERIFY(!reader.screen->loadingCover()->isVisible());
    QVERIFY(!reader.page->visible);
    // The cover holds a link because the book also comes as a PDF; its label is checked to make
    // sure that this is the one found.
    auto* link = reader.screen->failureCover()->findChild<MivoPressable*>();
    QVERIFY(link);
    QCOMPARE(link->label(), AppStrings::of(reader.screen).text("readAsPdf"));
    // The page's late answer does not bring the reader back.
    reader.page->becomeReady();
    Reader::drain();
    // The page did open its book in the end, which shows that the late answer really came. Without
    // this check, the two below would also pass if nothing had happened at all.
    QVERIFY(reader.page->isOpened());
    QVERIFY(reader.screen->isFailed());
    QVERIFY(!reader.page->visible);
}

// Follows one reader from the first page to the last and through the slider, checking that arrows,
// progress, position line and kept position agree after each report. The sample book turns from
// right to left, so its first page has the right arrow off.
void TestEpubReaderScreen::relocatedUpdatesTheBar() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    // Right to left: the left arrow goes on, and is off at the end.
    const AppStrings strings = AppStrings::of(&screen);
    QCOMPARE(screen.leftArrow()->label(), strings.text("readerNext"));
    QCOMPARE(screen.rightArrow()->label(), strings.text("readerPrevious"));
    QVERIFY(screen.leftArrow()->isEnabled());
    QVERIFY(!screen.rightArrow()->isEnabled());
    reader.relocateTo(4);
    QVERIFY(screen.atEnd());
    QVERIFY(!screen.leftArrow()->isEnabled());
    QVERIFY(screen.rightArrow()->isEnabled());
    // A missing progress becomes -1 and fails the comparison, instead of an empty optional being
    // read.
    QCOMPARE(screen.progress().value_or(-1), 1.0);
    QVERIFY(screen.positionLine()->text().contains("Fika"));
    QVERIFY(screen.positionLine()->text().endsWith(strings.text("readerAt", {{"percent", "100"}})));
    // The position is kept.
    QCOMPARE(screen.sync()->position()->locator(), reader.page->cfiOf(4));

    // Releasing the slider shows the place at once and asks the page for it.
    const int before = int(reader.page->sent.size());
    // Dragging and releasing are two steps. The preview sets the slider's value to 0.3; the commit
    // takes 0.42 as the progress without waiting for the page, so the line reads 42 at once, and
    // the page gets a "seek" with the same number.
    screen._seekPreviewTo(0.3);
    QCOMPARE(screen.scrubber()->inputs().value, 0.3);
    screen._seekCommit(0.42);
    QCOMPARE(screen.progress().value_or(-1), 0.42);
    QVERIFY(screen.positionLine()->text().endsWith(strings.text("readerAt", {{"percent", "42"}})));
    QCOMPARE(reader.page->sent.at(before + 0)["type"].toString(), QStringLiteral("seek"));
    QCOMPARE(reader.page->sent.last()["percent"].toDouble(), 0.42);

    // Bookmarking where the chapter is empty labels the bookmark with the place.
    reader.page->post(
        QJsonObject{{"type", "relocated"}, {"cfi", "epubcfi(/6/99)"}, {"progress", 0.255}});
    settle([&] { return screen.cfi() == u"epubcfi(/6/99)"; }, "an unnamed place");
    // The posted message gives a location and a progress but says nothing of being at an end of
    // the book, and the screen must then not keep an earlier "at the start".
    QVERIFY(!screen.atStart());
    screen._toggleBookmark();
    settle([&] { return !screen.sync()->bookmarks().isEmpty(); }, "the bookmark");
    // The label rounds and does not cut: a progress of 0.255 is 25.5 percent and is written as 26.
    QCOMPARE(screen.sync()->bookmarks().first().label(),
             strings.text("readerAt", {{"percent", "26"}}));
}

// A message with a field of the wrong type is dropped whole, its well-formed fields included, and
// the screen goes on with what it had.
void TestEpubReaderScreen::wrongFieldTypeStopsOneMessage() {
    Reader reader;
    reader.opened();
    const QString cfi = reader.screen->cfi();
    // Here "chapter" is valid and "cfi" is a number; taking the chapter alone would name a place
    // the reader is not at. In the next message "dir" is valid but "toc" is text, so the book must
    // stay right to left and keep its two contents entries.
    reader.page->post(QJsonObject{{"type", "relocated"}, {"cfi", 12}, {"chapter", "X"}});
    reader.page->post(QJsonObject{{"type", "opened"}, {"dir", "ltr"}, {"toc", "not a list"}});
    Reader::drain();
    QCOMPARE(reader.screen->cfi(), cfi);
    QVERIFY(reader.screen->chapter() != u"X");
    QVERIFY(reader.screen->rtlBook());
    QCOMPARE(reader.screen->contentsEntries().size(), 2);
}

// Left and right follow the side on which the book turns, so the same key means "next" in one
// direction and "prev" in the other. Page Down and Page Up mean forward and back whatever the
// direction.
void TestEpubReaderScreen::keysFollowTheBookDirection_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sent");
    QTest::newRow("rtl left") << "rtl" << int(Qt::Key_Left) << "next";
    QTest::newRow("rtl right") << "rtl" << int(Qt::Key_Right) << "prev";
    QTest::newRow("ltr left") << "ltr" << int(Qt::Key_Left) << "prev";
    QTest::newRow("ltr right") << "ltr" << int(Qt::Key_Right) << "next";
    QTest::newRow("page down") << "rtl" << int(Qt::Key_PageDown) << "next";
    QTest::newRow("page up") << "ltr" << int(Qt::Key_PageUp) << "prev";
}

void TestEpubReaderScreen::keysFollowTheBookDirection() {
    QFETCH(QString, dir);
    QFETCH(int, key);
    QFETCH(QString, sent);
    Reader reader(Page::sampleBook(dir));
    reader.opened();
    QWidget* focus = reader.screen->readerFocus();
    focus->setFocus();
    int before = int(reader.page->sent.size());
    QTest::keyClick(focus, Qt::Key(key));
    // Exactly one message per press. This holds on the first page as well, where "prev" is still
    // sent though there is no page before it; the page decides what to do with it.
    QCOMPARE(reader.typesSince(before), QStringList{sent});
    // A held key turns one page only.
    before = int(reader.page->sent.size());
    // The last argument marks the event as an auto-repeat, which QTest::keyClick cannot produce,
    // so the event is built and sent by hand.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(focus, &repeat);
    QVERIFY(reader.typesSince(before).isEmpty());
    // The bottom bar's arrow on the same side does the same.
    before = int(reader.page->sent.size());
    // Page Up and Page Down have no arrow of their own and skip this part. So do the rows that go
    // back: the book is at its first page, where the arrow for "prev" is off.
    MivoIconButton* arrow = key == Qt::Key_Left    ? reader.screen->leftArrow()
                            : key == Qt::Key_Right ? reader.screen->rightArrow()
                                                   : nullptr;
    if (arrow && arrow->isEnabled()) {
        emit arrow->tapped();
        QCOMPARE(reader.typesSince(before), QStringList{sent});
    }
    // With a panel open the keys are the panel's.
    reader.screen->_openPanel(EpubReaderScreen::Panel::bookmarks);
    // Noted after the panel has opened, because opening one sends messages of its own to the page.
    before = int(reader.page->sent.size());
    QTest::keyClick(focus, Qt::Key(key));
    QVERIFY(!reader.typesSince(before).contains(sent));
}

// `from` and `to` are page indexes two apart, so each row takes two presses and shows that the
// second goes on from where the first landed.
void TestEpubReaderScreen::sliderKeysTurnAtLeastAPage_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // A page of the two-chapter book is a quarter of it: more than any one step of the slider.
    QTest::newRow("right") << "ltr" << int(Qt::Key_Right) << 1 << 3;
    QTest::newRow("up") << "ltr" << int(Qt::Key_Up) << 1 << 3;
    QTest::newRow("page up") << "ltr" << int(Qt::Key_PageUp) << 1 << 3;
    QTest::newRow("left") << "ltr" << int(Qt::Key_Left) << 3 << 1;
    QTest::newRow("down") << "ltr" << int(Qt::Key_Down) << 3 << 1;
    QTest::newRow("page down") << "ltr" << int(Qt::Key_PageDown) << 3 << 1;
    // The slider is mirrored with the book, so the left key goes forward here; the up and down
    // keys are tried in a left-to-right book.
    QTest::newRow("left in a right-to-left book") << "rtl" << int(Qt::Key_Left) << 1 << 3;
    QTest::newRow("right in a right-to-left book") << "rtl" << int(Qt::Key_Right) << 3 << 1;
}

// Every key on the slider reaches at least the next page (the previous one going back), and the
// next press goes on from there: the place the page reports is that page's start.
void TestEpubReaderScreen::sliderKeysTurnAtLeastAPage() {
    QFETCH(QString, dir);
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    Reader reader(Page::sampleBook(dir));
    reader.opened();
    reader.relocateTo(from);
    ReaderScrubber* scrubber = reader.screen->scrubber();
    scrubber->setFocus();
    const int way = to > from ? 1 : -1;
    // Visits each page that a press should reach: from 1 to 3 it expects 2 and 3 and stops before
    // 4, from 3 to 1 it expects 2 and 1 and stops before 0.
    for (int page = from + way; page != to + way; page += way) {
        QTest::keyClick(scrubber, Qt::Key(key));
        QTRY_COMPARE_WITH_TIMEOUT(reader.screen->cfi(), reader.page->cfiOf(page), 2000);
        // The expected location may show for a moment and then be overtaken by a further report.
        // Draining first makes the checks below catch a press that turns two pages.
        Reader::drain();
        QCOMPARE(reader.page->page(), page);
        // The five pages lie at 0, 0.25, 0.5, 0.75 and 1, values a double holds exactly, so they
        // can be compared with no tolerance.
        QCOMPARE(scrubber->inputs().value, page / 4.0);
    }
}

// Commands return whether they were taken, and that decides if a key goes on to the application.
// The test goes through a panel's toggle, zen mode from both sides, and keys pressed inside the
// page, which come back as messages.
void TestEpubReaderScreen::commands() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    using Panel = EpubReaderScreen::Panel;
    // Escape with nothing to close goes on to the application.
    QVERIFY(!screen._command(ReaderCommand::escape));
    // A panel's shortcut opens and closes it; opening closes the page's popup and selection.
    int before = int(reader.page->sent.size());
    QVERIFY(screen._command(ReaderCommand::contents));
    QCOMPARE(screen.openPanel(), Panel::contents);
    QCOMPARE(reader.typesSince(before), (QStringList{"hidePopup", "clearSelection"}));
    QVERIFY(screen._command(ReaderCommand::contents));
    QCOMPARE(screen.openPanel(), Panel::none);
    // Zen closes the panel and tells the page.
    screen._command(ReaderCommand::search);
    // Noted after the search panel has opened, so the first message from here on must be the one
    // about zen.
    before = int(reader.page->sent.size());
    QVERIFY(screen._command(ReaderCommand::zen));
    QVERIFY(screen.isZen());
    QCOMPARE(screen.openPanel(), Panel::none);
    QVERIFY(!screen.bottomBar()->isVisible());
    QVERIFY(screen.zenExit()->isVisible());
    // The label goes along because the page draws its own way out of zen mode and has no access to
    // the application's strings.
    const QJsonObject zen = reader.page->sent.at(before);
    QCOMPARE(zen["type"].toString(), QStringLiteral("zen"));
    QCOMPARE(zen["on"].toBool(), true);
    QCOMPARE(
        zen["label"].toString(),
        readerLabelWithShortcut(AppStrings::of(&screen).text("readerZenExit"), ReaderCommand::zen));
    // The page's own way out.
    reader.page->post(QJsonObject{{"type", "zenExit"}});
    settle([&] { return !screen.isZen(); }, "zen mode ended");
    QVERIFY(screen.bottomBar()->isVisible());
    // Keys the page forwards.
    before = int(reader.page->sent.size());
    // The page passes on keys it does not use. "End" becomes a seek to 1.0, the end of the book,
    // just as if it had been pressed in the window.
    reader.page->post(QJsonObject{{"type", "key"}, {"key", "End"}});
    reader.page->post(QJsonObject{{"type", "key"}, {"key", "f"}, {"meta", "yes"}});
    settle([&] { return reader.page->sent.size() > before; }, "the forwarded key");
    Reader::drain();
    QCOMPARE(reader.page->sent.at(before)["type"].toString(), QStringLiteral("seek"));
    QCOMPARE(reader.page->sent.at(before)["percent"].toDouble(), 1.0);
    QCOMPARE(screen.openPanel(), Panel::none); // "meta" not exactly true: a plain "f"
}

// Stored text may be old or damaged, so each row gives what is read from it. Sizes outside 70 to
// 200 are brought to the nearer bound (250 to 200, 65 to 70), a fraction is cut (105.9 to 105),
// and an unknown or missing theme becomes "dark".
void TestEpubReaderScreen::storedSettings_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("theme");
    QTest::newRow("nothing") << QString() << 100 << "dark";
    QTest::newRow("too large") << R"({"font_size":250,"theme":"sepia"})" << 200 << "sepia";
    QTest::newRow("too small") << R"({"font_size":65,"theme":"light"})" << 70 << "light";
    QTest::newRow("a fraction") << R"({"font_size":105.9})" << 105 << "dark";
    QTest::newRow("unknown theme") << R"({"font_size":120,"theme":"blue"})" << 120 << "dark";
    // A size of the wrong type discards the whole entry: the theme is "dark" although "light" was
    // stored and is valid. An unknown theme, one row up, leaves the size of 120 standing.
    QTest::newRow("size as text") << R"({"font_size":"120","theme":"light"})" << 100 << "dark";
    QTest::newRow("not JSON") << "{font" << 100 << "dark";
    QTest::newRow("a list") << "[120]" << 100 << "dark";
}

void TestEpubReaderScreen::storedSettings() {
    QFETCH(QString, stored);
    QFETCH(int, fontSize);
    QFETCH(QString, theme);
    // A null string in a row means that nothing was stored and becomes an empty optional. The
    // other rows pass their text on as it is.
    const auto settings = EpubReaderScreen::_readSettings(
        stored.isNull() ? std::nullopt : std::optional<QString>(stored));
    QCOMPARE(settings.fontSize, fontSize);
    QCOMPARE(settings.theme, theme);
}

void TestEpubReaderScreen::settingsChangesAreSentAndKept() {
    // This first screen is needed for the fixture alone. Its page stays silent, so it never opens
    // a book, and it is deleted once the preferences are filled; the second screen then reads
    // them.
    Reader reader(Page::sampleBook(), Page::Start::silent);
    reader.preferences->setText(EpubReaderScreen::settingsKey,
                                R"({"font_size":75,"theme":"sepia"})");
    delete reader.screen;
    reader.open(Page::sampleBook());
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    const QJsonObject open = reader.page->sentOf("open").first();
    // A stored 75 is within the bounds and is sent as it is, not moved to a step of the buttons.
    QCOMPARE(open["fontSize"].toInt(), 75);
    QCOMPARE(open["theme"].toString(), QStringLiteral("sepia"));

    screen._openPanel(EpubReaderScreen::Panel::settings);
    // Looks the button up afresh on each call, since a change of settings rebuilds the panel's
    // body and an earlier pointer would be to a replaced button.
    const auto button = [&](const QString& key) {
        const QString label = AppStrings::of(&screen).text(key);
        for (auto* found : shownIn<MivoIconButton>(screen.panelBody())) {
            if (found->label() == label)
                return found;
        }
        // The cast gives both return statements the same type, which the lambda's deduced return
        // type requires.
        return static_cast<MivoIconButton*>(nullptr);
    };
    QVERIFY(button("readerSmaller")->isEnabled());
    emit button("readerSmaller")->tapped();
    // From 75 one press lands on 70, the lower bound, and the button turns off there.
    QCOMPARE(screen.settings().fontSize, 70);
    QVERIFY(!button("readerSmaller")->isEnabled());
    // At the bound the command still sends and stores.
    const int before = int(reader.page->sentOf("settings").size());
    QVERIFY(screen._command(ReaderCommand::zoomOut));
    QCOMPARE(reader.page->sentOf("settings").size(), before + 1);
    QCOMPARE(reader.page->sentOf("settings").last()["fontSize"].toInt(), 70);
    emit shownIn<MivoPressable>(screen.panelBody(), "theme-light").first()->tapped();
    QCOMPARE(QJsonValue(reader.page->sentOf("settings").last()),
             QJsonValue(QJsonObject{{"type", "settings"}, {"theme", "light"}, {"fontSize", 70}}));
    // Compared as text, so this also fixes the names of the stored fields: "font_size" here, where
    // the message to the page says "fontSize".
    QCOMPARE(*reader.preferences->text(EpubReaderScreen::settingsKey),
             QStringLiteral(R"({"font_size":70,"theme":"light"})"));
    // Twenty steps are more than the way from 70 to 200 needs; the extra ones must leave the size
    // at its upper bound.
    for (int step = 0; step < 20; ++step)
        screen._command(ReaderCommand::zoomIn);
    QCOMPARE(screen.settings().fontSize, 200);
    QVERIFY(!button("readerLarger")->isEnabled());
}

// Results come in batches, and those of an earlier search can arrive after a new one has begun.
// Each search has an id, raised by one for each new search, and a batch counts only if it carries
// the current one.
void TestEpubReaderScreen::searchDropsStaleBatches() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    // Keeps the scripted page from answering, so that the test can post batches itself in the
    // order it needs.
    reader.page->answerSearches = false;
    screen._openPanel(EpubReaderScreen::Panel::search);
    ReaderSearchPanel* panel = screen.searchPanel();
    QVERIFY(panel);
    // One character and an idle clear send nothing.
    int before = int(reader.page->sent.size());
    // Spaces around the text do not count, which leaves one character, too short to search for.
    // Neither this nor the idle clear uses up an id: the first real search below has id 1.
    panel->setText(" ک ");
    screen._search();
    screen._clearSearch();
    QVERIFY(reader.typesSince(before).isEmpty());

    panel->setText("کرون");
    screen._search();
    QCOMPARE(screen.searchId(), 1);
    panel->setText("fika");
    screen._search();
    QCOMPARE(screen.searchId(), 2);
    QCOMPARE(QJsonValue(reader.page->sentOf("search").last()),
             QJsonValue(QJsonObject{{"type", "search"}, {"id", 2}, {"query", "fika"}}));
    // Each batch holds one proper result and the bare number 7, which has to be skipped without
    // losing the result next to it.
    const auto batch = [&](int id, const QString& cfi, bool done) {
        reader.page->post(QJsonObject{
            {"type", "searchResults"},
            {"id", id},
            {"results", QJsonArray{QJsonObject{{"cfi", cfi}, {"excerpt", "Fika är"}}, 7}},
            {"done", done}});
    };
    // The outdated batch says it is the last one. That must not end the search with id 2, which is
    // still running, so isSearching() is checked along with the hits.
    batch(1, "old", true);
    batch(2, "first", false);
    Reader::drain();
    QCOMPARE(screen.hits().size(), 1);
    QVERIFY(screen.isSearching());
    QCOMPARE(panel->rows().size(), 1);
    batch(2, "second", true);
    Reader::drain();
    // Batches add to the list in the order they come; the second does not replace the first.
    QCOMPARE(screen.hits().size(), 2);
    QCOMPARE(screen.hits().at(0).cfi, QStringLiteral("first"));
    QCOMPARE(screen.hits().at(1).cfi, QStringLiteral("second"));
    QVERIFY(!screen.isSearching());
    QCOMPARE(panel->rows().size(), 2);
    // Cleared: a late batch of the search adds nothing.
    screen._clearSearch();
    // Clearing is itself a search, with the next id and an empty query. That stops the page's work
    // and makes what still arrives under id 2 outdated.
    QCOMPARE(QJsonValue(reader.page->sentOf("search").last()),
             QJsonValue(QJsonObject{{"type", "search"}, {"id", 3}, {"query", ""}}));
    batch(2, "late", true);
    Reader::drain();
    QVERIFY(screen.hits().isEmpty());
    // The page's own answers, in batches, reach the list too.
    reader.page->answerSearches = true;
    panel->setText("کرون");
    screen._search();
    settle([&] { return !screen.isSearching(); }, "the search's last batch");
    QCOMPARE(screen.hits().size(), 2);
    before = int(reader.page->sent.size());
    // The rows are in the order of the hits. A tap sends the place to the page and closes the
    // panel, although the window is wide enough to show both.
    emit qobject_cast<MivoPressable*>(panel->rows().at(1))->tapped();
    QCOMPARE(reader.typesSince(before).first(), QStringLiteral("display"));
    QCOMPARE(screen.openPanel(), EpubReaderScreen::Panel::none);
}

// Checks three static helpers on made-up lists first, then the cached headings on a real screen.
void TestEpubReaderScreen::contentsAndHeadings() {
    QList<EpubReaderScreen::TocEntry> entries;
    for (int index = 0; index < 12; ++index)
        entries.append({QString::number(index), {}, 0});
    // Entry "9" lies far enough down to need a scroll of 264. Entry "2" is near the top and "none"
    // is not in the list, and both leave it at 0.
    QCOMPARE(EpubReaderScreen::_contentsOffset(entries, "9"), 264);
    QCOMPARE(EpubReaderScreen::_contentsOffset(entries, "2"), 0);
    QCOMPARE(EpubReaderScreen::_contentsOffset(entries, "none"), 0);
    // The tree becomes a flat list with children right after their parent: "A", "A1", then the
    // entry without a label, which stays with an empty one. The text "skipped" and the number 3
    // are no objects and fall out, and a depth of 1.7 is cut to 1.
    const QJsonArray toc{
        QJsonObject{{"label", "A"},
                    {"href", "a"},
                    {"children", QJsonArray{QJsonObject{{"label", "A1"}, {"depth", 1.7}}, 3}}},
        "skipped", QJsonObject{{"href", "b"}}};
    const auto flat = EpubReaderScreen::_flatten(toc);
    QCOMPARE(flat.size(), 3);
    QCOMPARE(flat[1].label, QStringLiteral("A1"));
    QCOMPARE(flat[1].depth, 1);
    QCOMPARE(flat[2].label, QString());

    // The cache stands until the page reports headings; the page's list then wins and is kept.
    Reader reader(Page::sampleBook(), Page::Start::silent);
    // The cache is read as a screen opens, so the first screen goes, the cache is written, and a
    // second one is made.
    delete reader.screen;
    reader.preferences->setText(EpubReaderScreen::_headingsKey("bk-resguide"),
                                R"([{"t":"Cached","c":"c1","l":9},{"t":1,"c":"x"}])");
    reader.open(Page::sampleBook());
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    // One of the two cached headings remains: the other has a number for its text and is dropped.
    // The level of 9 is brought down to 3.
    QCOMPARE(screen.headings().size(), 1);
    QCOMPARE(screen.headings().first().level, 3);
    QVERIFY(!screen.headingsReported());
    screen._openPanel(EpubReaderScreen::Panel::contents);
    screen._showHeadingsTab(true);
    // An empty report is still a report: it replaces the cached heading, the tab says that there
    // are none, and "[]" overwrites the cache, so the old heading does not return at the next
    // opening.
    reader.page->post(QJsonObject{{"type", "headings"}, {"items", QJsonArray()}});
    settle([&] { return screen.headingsReported(); }, "the page's headings");
    QVERIFY(screen.headings().isEmpty());
    const QString none = AppStrings::of(&screen).text("readerHeadingsNone");
    bool shown = false;
    for (auto* text : shownIn<DirectedText>(screen.panelBody()))
        shown = shown || text->text() == none;
    QVERIFY(shown);
    QCOMPARE(*reader.preferences->text(EpubReaderScreen::_headingsKey("bk-resguide")),
             QStringLiteral("[]"));
}

// In a wide window the panel stands beside the book, in a narrow one it takes the book's place and
// the web view is hidden. Resizing with the panel open has to switch between the two both ways.
void TestEpubReaderScreen::panelsHideTheWebViewWhenNarrow() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    screen._openPanel(EpubReaderScreen::Panel::bookmarks);
    QVERIFY(screen.isWide());
    QVERIFY(reader.page->visible);
    reader.fixture.show(QSize(600, 800));
    settle([&] { return !reader.page->visible; }, "the panel covering the book");
    // A covered page must also stop taking input, not merely go out of sight.
    QVERIFY(!reader.page->interactive);
    reader.fixture.show(QSize(1280, 800));
    settle([&] { return reader.page->visible; }, "the panel beside the book");
    screen._closePanel();
    // Closing may remove the panel or merely hide it; either is accepted.
    QVERIFY(screen.panelWidget() == nullptr || !screen.panelWidget()->isVisible());
}

void TestEpubReaderScreen::bookmarksSortedAndRemovedByLocation() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    // The bookmark on the later page is made first, so the stored order is the reverse of the
    // sorted one and the check of the labels below means something.
    reader.relocateTo(4);
    screen._toggleBookmark();
    // The id comes back from the page: the screen sends it the list of bookmarks, and the page
    // answers which of them is at its place.
    settle([&] { return screen.bookmarkId().has_value(); }, "the page reporting the bookmark");
    QCOMPARE(screen.bookmarkButton()->label(),
             readerLabelWithShortcut(AppStrings::of(&screen).text("readerRemoveBookmark"),
                                     ReaderCommand::bookmark));
    reader.relocateTo(1);
    screen._toggleBookmark();
    settle([&] { return screen.sync()->bookmarks().size() == 2; }, "two bookmarks");
    screen._openPanel(EpubReaderScreen::Panel::bookmarks);
    QList<QString> labels;
    for (auto* row : shownIn<MivoPressable>(screen.panelBody())) {
        // findChildren() returns subclasses too. Comparing the exact class name keeps the rows and
        // leaves out the icon buttons beside them.
        if (row->metaObject()->className() == QByteArray("mivo::MivoPressable") &&
            !row->label().isEmpty())
            labels.append(row->label());
    }
    // Sorted by progress: page 1 (0.25) before page 4 (1.0).
    QCOMPARE(labels, (QList<QString>{"پیش از سفر", "Fika"}));
    screen._closePanel();

    // The page still reports the id the bookmark had before the service gave it its own: the
    // bookmark at the location goes all the same.
    const QString cfi = screen.cfi();
    // Puts an id into the screen that none of the bookmarks has. Looking for the id alone would
    // find nothing to remove, and the toggle might add a second bookmark at the same place; the
    // location has to decide.
    reader.page->post(QJsonObject{{"type", "relocated"},
                                  {"cfi", cfi},
                                  {"progress", 0.25},
                                  {"chapter", "پیش از سفر"},
                                  {"bookmarkId", "local-1"}});
    settle([&] { return screen.bookmarkId().value_or(QString()) == u"local-1"; }, "an outdated id");
    screen._toggleBookmark();
    settle([&] { return screen.sync()->bookmarks().size() == 1; }, "the removal");
    // Makes sure that the right one went: the bookmark on page 4 remains, the one on page 1 is
    // gone.
    QCOMPARE(screen.sync()->bookmarks().first().locator(), reader.page->cfiOf(4));
    settle([&] { return !screen.bookmarkId(); }, "the page reporting no bookmark");
}

// The popup's target is either a fresh selection or an existing highlight, and the same action
// means something different for each: a colour adds or recolours, "remove" does nothing or
// removes.
void TestEpubReaderScreen::selectionActions() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    ReadingSync& sync = *screen.sync();
    // A colour for a fresh selection adds a highlight with an empty note.
    reader.page->select("پول رایج", 0);
    settle([&] { return screen.popup().has_value(); }, "the selection");
    int before = int(reader.page->sent.size());
    reader.page->choose("color", "green");
    settle([&] { return sync.annotations().size() == 1; }, "the new highlight");
    QStringList types = reader.typesSince(before);
    // The popup and the selection go first, then the new list of highlights; in the other order
    // the page would draw the highlight under a selection still showing.
    QCOMPARE(types.mid(0, 2), (QStringList{"hidePopup", "clearSelection"}));
    QVERIFY(types.contains("annotations"));
    const ReadingAnnotation added = sync.annotations().first();
    QCOMPARE(added.color(), QStringLiteral("green"));
    QCOMPARE(added.note(), QString());
    QCOMPARE(added.quote(), QStringLiteral("پول رایج"));
    QCOMPARE(added.chapter(), QStringLiteral("پیش از سفر"));
    QCOMPARE(reader.page->annotations().first()["color"].toString(), QStringLiteral("green"));
    QVERIFY(!screen.popup());

    // A selection inside that highlight recolours it.
    reader.page->select("پول", 0, added.id());
    reader.page->choose("color", "pink");
    // The id passed along with the selection names the highlight it lies in, so the count stays at
    // one and the colour changes.
    settle([&] { return sync.annotations().first().color() == u"pink"; }, "the new colour");
    QCOMPARE(sync.annotations().size(), 1);
    // "remove" of a plain selection does nothing; of a tapped highlight it removes it.
    reader.page->select("کارت", 1);
    reader.page->choose("remove");
    Reader::drain();
    QCOMPARE(sync.annotations().size(), 1);
    QVERIFY(screen.popup().has_value());
    // For a plain selection the popup goes with it: once the page reports the selection cleared,
    // there is nothing left to act on.
    reader.page->post(QJsonObject{{"type", "selectionCleared"}});
    Reader::drain();
    QVERIFY(!screen.popup());
    // Tapping an unknown id, or an action without a target, changes nothing.
    reader.page->post(QJsonObject{{"type", "highlightTapped"}, {"id", "nope"}});
    reader.page->choose("color", "blue");
    Reader::drain();
    QCOMPARE(sync.annotations().first().color(), QStringLiteral("pink"));
    // A selection that goes keeps a tapped highlight pending.
    reader.page->post(QJsonObject{{"type", "highlightTapped"}, {"id", added.id()}});
    // Tapping a highlight can clear a selection as well, and that report comes after the tap. If
    // it closed the popup here too, a tapped highlight could not be acted on.
    reader.page->post(QJsonObject{{"type", "selectionCleared"}});
    settle([&] { return screen.popup().has_value(); }, "the tapped highlight");
    Reader::drain();
    QVERIFY(screen.popup().has_value());
    reader.page->choose("remove");
    settle([&] { return sync.annotations().isEmpty(); }, "the removal");
    settle([&] { return !reader.fixture.window.findChildren<MivoToast*>().isEmpty(); },
           "the toast");
}

// Opens the editor twice from the same selection: dismissed, it must leave no highlight; closed
// with a result, it adds one with that colour and note.
void TestEpubReaderScreen::noteEditorAddsAndDismissDoesNot() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    // The editor is looked for in the window and not in the screen, because it opens as a route
    // above the screen, and only after the page's message has arrived.
    const auto editor = [&] {
        settle([&] { return reader.fixture.window.findChild<HighlightEditorBody*>() != nullptr; },
               "the editor");
        return reader.fixture.window.findChild<HighlightEditorBody*>();
    };
    reader.page->select("Fika är", 3);
    reader.page->choose("note");
    HighlightEditorBody* body = editor();
    QVERIFY(screen.isEditorOpen());
    QVERIFY(!reader.page->visible);
    QCOMPARE(body->color(), QStringLiteral("yellow"));
    MivoModalRoute::close(body, std::nullopt);
    settle([&] { return !screen.isEditorOpen(); }, "the editor closed");
    QVERIFY(reader.page->visible);
    // The editor closes before its widget is gone. Without this wait the second call of editor()
    // could return the old body.
    settle([&] { return !reader.fixture.window.findChild<HighlightEditorBody*>(); },
           "the editor gone");
    QVERIFY(screen.sync()->annotations().isEmpty());

    reader.page->select("Fika är", 3);
    reader.page->choose("note");
    body = editor();
    // The result of the route is a pair in a fixed order, colour first and note second, the same
    // as the editor gives when the learner saves.
    MivoModalRoute::close(body, QVariant(QStringList{"blue", "paus"}));
    settle([&] { return screen.sync()->annotations().size() == 1; }, "the new highlight");
    QCOMPARE(screen.sync()->annotations().first().note(), QStringLiteral("paus"));
    QCOMPARE(screen.sync()->annotations().first().color(), QStringLiteral("blue"));

    // In the highlights panel the note's mark is a picture, not an unnamed button.
    screen._openPanel(EpubReaderScreen::Panel::highlights);
    Reader::drain();
    const QList<MivoPressable*> pressables = shownIn<MivoPressable>(screen.panelWidget());
    QVERIFY(!pressables.isEmpty());
    for (MivoPressable* pressable : pressables)
        QVERIFY2(
            !QAccessible::queryAccessibleInterface(pressable)->text(QAccessible::Name).isEmpty(),
            pressable->metaObject()->className());
}

void TestEpubReaderScreen::highlightsListedByChapter() {
    // Chapter "A" stands at 0 and at 2 and counts as 2, "B" stands at 1. So the highlights come as
    // "b" and "b2" (indexes 1 and 4), then "a" (2), then "x1" and "x2" (0 and 3), whose chapters
    // "X" and "Y" are not in the contents.
    const QList<EpubReaderScreen::TocEntry> entries{{"A", "a", 0}, {"B", "b", 0}, {"A", "c", 0}};
    const auto highlight = [](const QString& id, const QString& chapter) {
        return ReadingAnnotation::fromJson(
            QJsonObject{{"id", id}, {"locator", id}, {"chapter", chapter}});
    };
    const QList<ReadingAnnotation> annotations{highlight("x1", "X"), highlight("b", "B"),
                                               highlight("a", "A"), highlight("x2", "Y"),
                                               highlight("b2", "B")};
    // A repeated label counts at its later place; unknown chapters last, in stored order.
    QCOMPARE(EpubReaderScreen::_highlightOrder(entries, annotations), (QList<int>{1, 4, 2, 0, 3}));
}

void TestEpubReaderScreen::disposalWithEventsInFlight() {
    {
        // Messages are on their way in both directions when the screen goes: two posted by the
        // page and two actions just begun. Draining afterwards delivers what is left; nothing may
        // reach the deleted screen.
        Reader reader;
        reader.opened();
        reader.page->select("Fika", 3);
        reader.page->post(QJsonObject{{"type", "relocated"}, {"cfi", "x"}});
        reader.screen->_next();
        reader.screen->_toggleBookmark();
        delete reader.screen;
        QVERIFY(!reader.page); // the bridge went with the screen
        Reader::drain();
    }
    {
        // Gone while the reading state loads, and with the editor up.
        Reader reader;
        delete reader.screen;
        Reader::drain();
        reader.open(Page::sampleBook());
        reader.opened();
        reader.page->select("Fika", 3);
        reader.page->choose("note");
        settle([&] { return reader.screen->isEditorOpen(); }, "the editor");
        delete reader.screen;
        Reader::drain();
        // Keeps the event loop running for a while with the fixture still alive, so that timed
        // work left by the editor or the screen would fire here, within the test.
        QTest::qWait(300);
    }
}

void TestEpubReaderScreen::panelKeepsItsScrollAcrossAPageTurn() {
    Reader reader(longBook());
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    QVERIFY(screen.isWide());
    screen._openPanel(EpubReaderScreen::Panel::contents);
    Reader::drain();
    const QList<MivoScrollView*> views = shownIn<MivoScrollView>(screen.panelWidget());
    QCOMPARE(views.size(), 1);
    QPointer<MivoScrollView> view = views.first();
    // The scroll range is known only after the layout. Set too early, a value of 400 would be cut
    // to the smaller range of that moment.
    settle([&] { return view->verticalScrollBar()->maximum() > 400; }, "the list laid out");
    view->verticalScrollBar()->setValue(400);

    // Page turns and a new bookmark: the list stays where it was scrolled.
    const auto turn = [&](int index) {
        QVERIFY(screen._command(ReaderCommand::next));
        settle([&] { return screen.cfi() == reader.page->cfiOf(index); }, "the page turned");
    };
    turn(1);
    screen._toggleBookmark();
    turn(2);
    Reader::drain();
    QCOMPARE(screen.openPanel(), EpubReaderScreen::Panel::contents);
    // The pointer being still set, and the same view being the one shown, prove that the list was
    // kept and not rebuilt and scrolled back; a rebuilt list could flicker and lose the keyboard.
    QVERIFY(view);
    QCOMPARE(shownIn<MivoScrollView>(screen.panelWidget()), QList<MivoScrollView*>{view.data()});
    QCOMPARE(view->verticalScrollBar()->value(), 400);
}

// In a left-to-right book the left arrow goes back, so it is off on the first page. The two
// pictures of the same button must differ, since a state known to the widget but not drawn would
// tell the learner nothing.
void TestEpubReaderScreen::arrowsLookDisabledAtTheEnds() {
    Reader reader(Page::sampleBook(QStringLiteral("ltr")));
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    MivoIconButton* previous = screen.leftArrow();
    QVERIFY(screen.atStart() && !previous->isEnabled());
    const QImage atStart = previous->grab().toImage();
    reader.relocateTo(1);
    QVERIFY(previous->isEnabled());
    QVERIFY(previous->grab().toImage() != atStart);
}

void TestEpubReaderScreen::bottomBarTabsInReadingOrder_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("book");
    QTest::newRow("Persian, a right-to-left book") << Qt::RightToLeft << "rtl";
    QTest::newRow("Persian, a left-to-right book") << Qt::RightToLeft << "ltr";
    QTest::newRow("English, a right-to-left book") << Qt::LeftToRight << "rtl";
    QTest::newRow("English, a left-to-right book") << Qt::LeftToRight << "ltr";
}

// The arrows stand where the book turns its pages, but Tab reads the bar as the interface reads:
// from the right in Persian, from the left in English.
void TestEpubReaderScreen::bottomBarTabsInReadingOrder() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, book);
    Reader reader(Page::sampleBook(book));
    // Changed after the screen was made, so the bar also has to follow a change of direction while
    // it is up.
    reader.fixture.setDirection(direction);
    reader.opened();
    reader.relocateTo(1); // both arrows on
    Reader::drain();
    EpubReaderScreen& screen = *reader.screen;
    QVERIFY(screen.leftArrow()->isEnabled() && screen.rightArrow()->isEnabled());
    QList<QWidget*> bar;
    for (QWidget* stop : mivoTabStops(screen.bottomBar()))
        bar << stop;
    // The first stop depends on the interface alone and not on the book: in Persian it is the
    // right arrow, whether that arrow means next or previous.
    const QWidget* first = direction == Qt::RightToLeft ? screen.rightArrow() : screen.leftArrow();
    const QWidget* last = direction == Qt::RightToLeft ? screen.leftArrow() : screen.rightArrow();
    QCOMPARE(bar.size(), 3);
    QCOMPARE(bar.first(), first);
    // The stop may be the slider or a part inside it; both count as the slider's one stop.
    QVERIFY(screen.scrubber()->isAncestorOf(bar.at(1)) || bar.at(1) == screen.scrubber());
    QCOMPARE(bar.last(), last);
    // The stops in screen order: from the right in Persian, from the left in English.
    for (int i = 1; i < bar.size(); ++i) {
        // Both positions are mapped to the screen, as the stops may have different parents and
        // their own coordinates could not be compared.
        const int before = bar.at(i - 1)->mapTo(&screen, QPoint()).x();
        const int after = bar.at(i)->mapTo(&screen, QPoint()).x();
        QVERIFY2(direction == Qt::RightToLeft ? after < before : after > before,
                 qPrintable(QStringLiteral("stop %1 at %2, stop %3 at %4")
                                .arg(i - 1)
                                .arg(before)
                                .arg(i)
                                .arg(after)));
    }
}

// Zen mode and a covering panel both change what is visible, and closing the panel must bring back
// zen's state and not the normal one.
void TestEpubReaderScreen::zenShowsAPanelOnANarrowWindow() {
    Reader reader;
    reader.fixture.show(QSize(420, 800));
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    QVERIFY(!screen.isWide());
    QVERIFY(screen._command(ReaderCommand::zen));
    QVERIFY(screen._command(ReaderCommand::contents));
    Reader::drain();
    QVERIFY(screen.isZen());
    QVERIFY(screen.panelWidget() && screen.panelWidget()->isVisible());
    QVERIFY(!reader.page->visible);          // the panel covers the book
    QVERIFY(!screen.zenExit()->isVisible()); // and its close button stays clear
    // The panel's own key closes it and the book comes back, still in zen.
    QVERIFY(screen._command(ReaderCommand::contents));
    Reader::drain();
    QVERIFY(screen.isZen());
    QVERIFY(reader.page->visible);
    QVERIFY(screen.zenExit()->isVisible());
}

// A panel that closes hands the keyboard back to the button that opened it, and zen mode to its
// button; the book's own stop is named by the book.
void TestEpubReaderScreen::theKeyboardComesBackToWhatOpened() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    QCOMPARE(screen.readerFocus()->accessibleName(), QStringLiteral("Resguide"));
    reader.fixture.window.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the checks of the keyboard
    // would have nothing to compare.
    QVERIFY(QTest::qWaitForWindowActive(&reader.fixture.window));

    MivoIconButton* contents = screen.contentsButton();
    // The signal is emitted directly and moves no focus as a real press would, so the button gets
    // the keyboard first; otherwise the screen would have no opener to return to.
    contents->setFocus(Qt::TabFocusReason);
    emit contents->tapped();
    Reader::drain();
    // The two lists are tabs that say which one shows.
    QStringList tabs;
    for (MivoPressable* pressable : screen.panelWidget()->findChildren<MivoPressable*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(pressable);
        // The mark "*" is added to the selected tab, so one comparison covers the names, the order
        // and which list shows.
        if (node && node->role() == QAccessible::PageTab)
            tabs << node->text(QAccessible::Name) + (node->state().selected ? "*" : "");
    }
    QCOMPARE(tabs, (QStringList{"Contents*", "Headings"}));
    auto* close = screen.panelWidget()->findChild<MivoIconButton*>();
    QVERIFY(close);
    // The keyboard is moved into the panel first, so that its return to the contents button is a
    // real move and not just focus that never left.
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Escape);
    Reader::drain();
    QVERIFY(!screen.panelWidget() || !screen.panelWidget()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), contents);

    MivoIconButton* zen = screen.zenButton();
    zen->setFocus(Qt::TabFocusReason);
    emit zen->tapped();
    QVERIFY(screen.isZen());
    QTRY_COMPARE(QApplication::focusWidget(), screen.zenExit());
    QTest::keyClick(screen.zenExit(), Qt::Key_Escape);
    QVERIFY(!screen.isZen());
    QTRY_COMPARE(QApplication::focusWidget(), zen);
}

void TestEpubReaderScreen::settingsKeepTheKeyboard_data() {
    QTest::addColumn<QString>("part");  // the object name of the part pressed with Space
    QTest::addColumn<int>("size");      // the text size before
    QTest::addColumn<QString>("after"); // the part that has the keyboard after
    QTest::newRow("theme") << QStringLiteral("theme-light") << 100 << QStringLiteral("theme-light");
    QTest::newRow("larger text") << QStringLiteral("readerLarger") << 100
                                 << QStringLiteral("readerLarger");
    // At its end a size button is off: the keyboard goes to the other one.
    QTest::newRow("largest text") << QStringLiteral("readerLarger") << 190
                                  << QStringLiteral("readerSmaller");
}

// The text settings are made anew with each change: the keyboard stays on the part pressed.
void TestEpubReaderScreen::settingsKeepTheKeyboard() {
    QFETCH(QString, part);
    QFETCH(int, size);
    QFETCH(QString, after);
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    reader.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&reader.fixture.window));
    // Brings the size up by the same command a key gives. For the rows starting at 100, the
    // default size, the loop does not run.
    while (screen.settings().fontSize < size)
        QVERIFY(screen._command(ReaderCommand::zoomIn));
    screen._openPanel(EpubReaderScreen::Panel::settings);
    Reader::drain();
    // Searches by object name on each call, because the part pressed is replaced by a new widget
    // with the same name; a kept pointer would be to the old one.
    const auto find = [&](const QString& name) {
        const QList<MivoPressable*> found = shownIn<MivoPressable>(screen.panelBody(), name);
        return found.isEmpty() ? nullptr : found.first();
    };
    QVERIFY(find(part));
    find(part)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find(part), Qt::Key_Space);
    Reader::drain();
    QTRY_VERIFY(find(after) && !find(after)->isHidden());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(find(after)));
}

// Removing a highlight from the panel by keys leaves the keyboard on the row now in its place,
// not on the panel's unnamed scroll area.
void TestEpubReaderScreen::removingAHighlightKeepsTheKeyboardInThePanel() {
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    reader.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&reader.fixture.window));
    reader.page->select("Fika är", 3);
    reader.page->choose("color", "green");
    settle([&] { return screen.sync()->annotations().size() == 1; }, "the first highlight");
    // The same words again, but with no highlight id, so a second highlight is added and the first
    // is not recoloured.
    reader.page->select("Fika är", 3);
    reader.page->choose("color", "pink");
    settle([&] { return screen.sync()->annotations().size() == 2; }, "the second highlight");
    screen._openPanel(EpubReaderScreen::Panel::highlights);
    Reader::drain();
    const auto rows = [&] {
        return shownIn<MivoPressable>(screen.panelBody(), QStringLiteral("highlight"));
    };
    QCOMPARE(rows().size(), 2);
    const QString removeName = AppStrings::of(&screen).text(QStringLiteral("highlightRemove"));
    MivoPressable* remove = nullptr;
    // The button is a pressable inside the row's own pressable, so it is found by its accessible
    // name among the row's children.
    for (MivoPressable* part : rows().first()->findChildren<MivoPressable*>())
        if (QAccessible::queryAccessibleInterface(part)->text(QAccessible::Name) == removeName)
            remove = part;
    QVERIFY(remove);
    remove->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remove, Qt::Key_Space);
    // Waits for the list on screen as well as the store, since the panel is rebuilt after the
    // store has changed and the focus is settled with it.
    settle([&] { return screen.sync()->annotations().size() == 1 && rows().size() == 1; },
           "the highlight removed");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rows().first()));
}

void TestEpubReaderScreen::panelRowsShowTheirWholeFocusRing_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("panel");
    using P = EpubReaderScreen::Panel;
    QTest::newRow("highlights, English, 420") << Qt::LeftToRight << 420 << int(P::highlights);
    QTest::newRow("highlights, Persian, 420") << Qt::RightToLeft << 420 << int(P::highlights);
    QTest::newRow("highlights, English, 1200") << Qt::LeftToRight << 1200 << int(P::highlights);
    QTest::newRow("contents, Persian, 420") << Qt::RightToLeft << 420 << int(P::contents);
    QTest::newRow("contents, English, 1200") << Qt::LeftToRight << 1200 << int(P::contents);
}

// Every row of a side panel, the first at the top of its list included, shows its focus ring
// whole, not cut by the list's edges.
void TestEpubReaderScreen::panelRowsShowTheirWholeFocusRing() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    QFETCH(int, panel);
    Reader reader;
    // Direction and width are set before the panel opens, so its rows are laid out once, for the
    // row under test.
    reader.fixture.setDirection(direction);
    reader.fixture.show(QSize(width, 800));
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    reader.page->select("Fika är", 3);
    reader.page->choose("color", "green");
    settle([&] { return screen.sync()->annotations().size() == 1; }, "the first highlight");
    reader.page->select("Vi tar", 4);
    reader.page->choose("color", "pink");
    settle([&] { return screen.sync()->annotations().size() == 2; }, "the second highlight");
    screen._openPanel(EpubReaderScreen::Panel(panel));
    Reader::drain();
    const QList<MivoScrollView*> lists = shownIn<MivoScrollView>(screen.panelBody());
    QCOMPARE(lists.size(), 1);
    QList<MivoPressable*> rows;
    // Rows are the direct children of the list's content. Buttons nested in a row are left out
    // here, as their rings lie inside the row.
    for (MivoPressable* pressable : shownIn<MivoPressable>(lists.first()->child())) {
        if (pressable->parentWidget() == lists.first()->child())
            rows.append(pressable);
    }
    QVERIFY(rows.size() >= 2);
    // The focus ring shows only while the keyboard is in use, a state common to the whole
    // application; it is put back after the loop so that later tests start without it.
    MivoFocusHighlight::setKeyboard(true);
    for (MivoPressable* row : rows) {
        row->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(row->isFocusRingShown());
        // The part of the ring that is cut off, as a rectangle: empty when the ring is whole, and
        // otherwise its place goes into the message to show which edge cuts it.
        const QRect cut = focusRingCut(*row).boundingRect();
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 cut at %2,%3 %4x%5")
                                               .arg(row->label())
                                               .arg(cut.x())
                                               .arg(cut.y())
                                               .arg(cut.width())
                                               .arg(cut.height())));
    }
    MivoFocusHighlight::setKeyboard(false);
}

void TestEpubReaderScreen::narrowTopBarKeepsTheTitle_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("width");
    QTest::newRow("English, 420") << Qt::LeftToRight << 420;
    QTest::newRow("Persian, 420") << Qt::RightToLeft << 420;
    QTest::newRow("English, 1200") << Qt::LeftToRight << 1200;
}

// With little width the actions compete with the title for room. The title has to keep at least 40
// pixels, and no visible action may be pushed over the edge of the bar.
void TestEpubReaderScreen::narrowTopBarKeepsTheTitle() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, width);
    // Every action, the one that reads the PDF too.
    Reader reader(Page::sampleBook(), Page::Start::ready, {}, epubBook({"epub", "pdf"}));
    reader.fixture.setDirection(direction);
    reader.fixture.show(QSize(width, 800));
    reader.opened();
    Reader::drain();
    const DirectedText* title = reader.screen->frame()->topBar()->titleText();
    QVERIFY(title->isVisible());
    // Room for at least its first letters and the ellipsis.
    QVERIFY2(title->width() >= 40, qPrintable(QString::number(title->width())));
    const QRect bar = reader.screen->frame()->topBar()->rect();
    // Only direct children are taken, because geometry() is relative to the parent and can be
    // compared with the bar's own rectangle just for them.
    for (const QWidget* action : reader.screen->frame()->topBar()->findChildren<MivoIconButton*>(
             Qt::FindDirectChildrenOnly)) {
        if (action->isVisible())
            QVERIFY(bar.contains(action->geometry()));
    }
}

void TestEpubReaderScreen::keysWaitWhileTheReaderIsCovered_data() {
    QTest::addColumn<QString>("cover");
    QTest::newRow("a sheet over the reader") << "sheet";
    QTest::newRow("another route on top") << "route";
}

void TestEpubReaderScreen::keysWaitWhileTheReaderIsCovered() {
    QFETCH(QString, cover);
    Reader reader;
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    const QPointer<QLabel> sheet = coverScreen(reader.fixture, cover);
    // Keys go to whatever holds the keyboard under the cover, as they would in use; with no focus
    // at all they go to the screen itself, the hardest case for it to ignore.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &screen;
    QTest::keyClick(target, Qt::Key_C);
    QTest::keyClick(target, Qt::Key_Space);
    // A key can also come from inside the page, past the window's focus, so the screen has to
    // check for a cover on this path too.
    reader.page->post(QJsonObject{{"type", "key"}, {"key", "t"}});
    Reader::drain();
    QCOMPARE(screen.openPanel(), EpubReaderScreen::Panel::none);

    if (cover == "sheet") {
        MivoModalRoute::close(sheet);
        settle([&] { return !sheet; }, "the sheet gone");
        // With the sheet gone the same key works again, which shows that it was the cover and not
        // a lost shortcut that held it back.
        QTest::keyClick(&screen, Qt::Key_C);
        QCOMPARE(screen.openPanel(), EpubReaderScreen::Panel::contents);
    }
}

void TestEpubReaderScreen::panelButtonsLeadIntoTheirPanels_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("how");
    using P = EpubReaderScreen::Panel;
    QTest::newRow("contents, Persian, Space")
        << Qt::RightToLeft << int(P::contents) << QStringLiteral("space");
    QTest::newRow("contents, English, Enter")
        << Qt::LeftToRight << int(P::contents) << QStringLiteral("enter");
    QTest::newRow("contents, Persian, a click")
        << Qt::RightToLeft << int(P::contents) << QStringLiteral("click");
    QTest::newRow("bookmarks, English, Space")
        << Qt::LeftToRight << int(P::bookmarks) << QStringLiteral("space");
    QTest::newRow("highlights, Persian, Enter")
        << Qt::RightToLeft << int(P::highlights) << QStringLiteral("enter");
    QTest::newRow("text settings, English, Space")
        << Qt::LeftToRight << int(P::settings) << QStringLiteral("space");
}

// A panel opened by its button takes the keyboard, as one opened by its key does; Escape closes
// it and gives the keyboard back to the button.
void TestEpubReaderScreen::panelButtonsLeadIntoTheirPanels() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, panel);
    QFETCH(QString, how);
    Reader reader;
    reader.fixture.setDirection(direction);
    reader.opened();
    EpubReaderScreen& screen = *reader.screen;
    reader.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&reader.fixture.window));
    using P = EpubReaderScreen::Panel;
    // The panel comes as a number from the test data; anything other than the first three stands
    // for the text settings.
    MivoIconButton* button = panel == int(P::contents)     ? screen.contentsButton()
                             : panel == int(P::bookmarks)  ? screen.bookmarksButton()
                             : panel == int(P::highlights) ? screen.highlightsButton()
                                                           : screen.settingsButton();
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);
    // Real key and mouse events and not an emitted signal, because the way the button is pressed
    // is what could leave the keyboard in a different place.
    if (how == QLatin1String("space"))
        QTest::keyClick(button, Qt::Key_Space);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(button, Qt::Key_Return);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    // The panel opens within the event itself, so this is checked at once; the keyboard may move a
    // little later, so that check keeps trying.
    QCOMPARE(int(screen.openPanel()), panel);
    QVERIFY(screen.panelWidget());
    QTRY_VERIFY2(screen.panelWidget()->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(FocusGuard::describe(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(screen.openPanel(), P::none);
    QTRY_COMPARE(QApplication::focusWidget(), button);
}

void TestEpubReaderScreen::theNoticeIsHeardOnlyWhenItShows_data() {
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

// The failure notice is no hidden alert while the book opens or once it is open; when the page
// never answers, the notice is heard as it shows.
void TestEpubReaderScreen::theNoticeIsHeardOnlyWhenItShows() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, stalled);
    QFETCH(QString, notice);
    // Declared first so that it is there for the whole life of the screen. The fixture is built by
    // hand because the Reader helper sets left to right before it makes its screen, and here the
    // direction has to be in place by then.
    EventRecorder recorder;
    ScreenFixture fixture;
    fixture.setDirection(direction);
    fixture.session->seed(CannedState());
    EpubReaderScreen::Environment environment;
    QPointer<Page> page;
    // `page` is captured by reference and filled when the screen asks for its bridge, so it may be
    // used only after the screen is made.
    environment.bridge = [&page] {
        auto bridge = std::make_unique<Page>(Page::sampleBook(), Page::Start::silent);
        page = bridge.get();
        return bridge;
    };
    environment.preferences = std::make_shared<MemoryPreferences>();
    environment.openTimeout = stalled ? std::chrono::milliseconds(200) : std::chrono::seconds(45);
    auto* screen =
        fixture.make<EpubReaderScreen>(std::nullopt, epubBook(), "EPUB", std::move(environment));
    fixture.show(QSize(1280, 800));
    QVERIFY(screen->loadingCover()->isVisible());
    // While the book opens, the failure cover exists but is hidden, and a screen reader must not
    // find an alert in it.
    QCOMPARE(hiddenAlerts(screen), QStringList());
    if (!stalled) {
        page->becomeReady();
        settle([&] { return screen->isReady() && !screen->cfi().isEmpty(); }, "the book opened");
        QCOMPARE(hiddenAlerts(screen), QStringList());
        return;
    }
    // Forgets what was announced during the start, so the count below holds just the events of the
    // failure.
    EventRecorder::events().clear();
    settle([&] { return screen->isFailed(); }, "the time-out");
    QVERIFY(screen->failureCover()->isVisible());
    // Counts the announcements of the notice by three marks together: a show event, the role of an
    // alert and the exact text in the interface's language.
    const auto shown = [&] {
        qsizetype count = 0;
        for (const RecordedEvent& event : EventRecorder::events())
            count += event.type == QAccessible::ObjectShow &&
                     event.role == QAccessible::AlertMessage && event.name == notice;
        return count;
    };
    QTRY_COMPARE(shown(), 1);
}

// The class with Q_OBJECT is defined in this source and not in a header, so the generated .moc has
// to be included at the end, after the class.
MIVO_GUARDED_TEST_MAIN(TestEpubReaderScreen)
#include "tst_epub_reader_screen.moc"
