#include "app/mivo_links.h"
#include "app/preferences_scope.h"
#include "screen_fixture.h"
#include "screens/book_reader_screen.h"
#include "screens/reader/pdf_heading_scan.h"
#include "screens/reader/pdf_search_view.h"
#include "screens/reader/reader_panel.h"
#include "screens/reader/reader_scrubber.h"
#include "services/reading/reading_sync.h"
#include "services/settings_preferences.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_notice.h"
#include "ui/pdf/pdf_viewer.h"
#include "written_pdf.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

Q_DECLARE_METATYPE(mivo::ReaderCommand)

namespace {

const QString bookId = QStringLiteral("b1");

LibraryBook book(const QStringList& formats = {QStringLiteral("pdf")}) {
    return LibraryBook::fromJson(QJsonObject{
        {"id", bookId}, {"title", "The River"}, {"formats", QJsonArray::fromStringList(formats)}});
}

// A book of ten pages, a heading every fifth.
const QByteArray& tenPages() {
    static const QByteArray bytes = bookWithHeadings(10, 5);
    return bytes;
}

// The reader over a fixture, in English, 900 x 700.
struct Reader {
    ScreenFixture fixture;
    BookReaderScreen* screen = nullptr;

    Reader() { PreferencesScope::provide(&fixture.window, &fixture.preferences); }

    void open(const QByteArray& bytes = tenPages(), const LibraryBook& shown = book()) {
        fixture.setDirection(Qt::LeftToRight);
        fixture.router->go(MivoLinks::bookReader(bookId));
        screen = fixture.make<BookReaderScreen>(shown, bytes);
        fixture.show(QSize(900, 700));
    }

    void openReady(const QByteArray& bytes = tenPages(), const LibraryBook& shown = book()) {
        open(bytes, shown);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isReady(), 10000);
        QCoreApplication::processEvents();
    }

    QString shownLocator() const { return screen->_currentPosition()->locator(); }
};

} // namespace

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
};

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

void TestBookReaderScreen::opensAtTheStartPosition() {
    QFETCH(QVariant, legacy);
    QFETCH(QString, initial);
    QFETCH(QString, shown);
    Reader reader;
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

void TestBookReaderScreen::reopensWhereItLeft() {
    Reader reader;
    // The older start page gives way to the reading state.
    reader.fixture.preferences.setValue(QStringLiteral("mivo-read-") + bookId, 7);
    reader.openReady();
    reader.screen->_goTo(PdfPosition(3, 0.4), false);
    QCOMPARE(reader.screen->position().locator(), QStringLiteral("3.40"));
    delete reader.screen;
    // The position is kept in the learner's reading document.
    const auto kept =
        SettingsPreferences(reader.fixture.preferences.fileName())
            .text(ReadingSync::documentKey(QStringLiteral("u1"), bookId, QStringLiteral("pdf")));
    QVERIFY(kept && kept->contains(QStringLiteral("\"3.40\"")));
    // The fixture's client holds no token, so the first refused request ended the canned
    // session: the same learner comes back, so that the reader reads that learner's state.
    if (!reader.fixture.session->account())
        reader.fixture.session->seed(CannedState());
    reader.screen = reader.fixture.make<BookReaderScreen>(book(), tenPages());
    reader.fixture.show(QSize(900, 700));
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
    QCOMPARE(reader.screen->initial()->locator(), QStringLiteral("3.40"));
    // After the first frame the view moves inside the page.
    QTRY_COMPARE(reader.shownLocator(), QStringLiteral("3.40"));
}

void TestBookReaderScreen::nothingWorksBeforeReady() {
    Reader reader;
    reader.fixture.router->go(MivoLinks::bookReader(bookId));
    reader.screen = reader.fixture.make<BookReaderScreen>(book(), tenPages());
    QVERIFY(!reader.screen->isReady());
    for (MivoIconButton* action : reader.screen->actions().mid(0, 5))
        QVERIFY(!action->isEnabled());
    QVERIFY(!reader.screen->_command(ReaderCommand::search));
    reader.screen->_openPanel(BookReaderScreen::Panel::contents);
    QCOMPARE(reader.screen->panel(), BookReaderScreen::Panel::none);
    reader.fixture.show(QSize(900, 700));
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->isReady(), 10000);
    for (MivoIconButton* action : reader.screen->actions().mid(0, 5))
        QVERIFY(action->isEnabled());
}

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
    QTest::newRow("panels open in zen; escape leaves zen first")
        << QList{C::zen, C::search, C::escape} << QList{true, true, true} << 2 << false;
    QTest::newRow("search replaces contents")
        << QList{C::contents, C::search} << QList{true, true} << 2 << false;
    QTest::newRow("the same key closes its panel")
        << QList{C::search, C::search} << QList{true, true} << 0 << false;
    QTest::newRow("keys the reader leaves alone")
        << QList{C::bookmark, C::highlights, C::textSettings, C::first,
                 C::last,     C::next,       C::previous}
        << QList{false, false, false, false, false, false, false} << 0 << false;
}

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
    QCOMPARE(reader.screen->panelLayout()->panel() != nullptr, panel != 0);
    QCOMPARE(reader.screen->zenExit() != nullptr, zen);
    QCOMPARE(reader.screen->bar()->isVisible(), !zen);
}

void TestBookReaderScreen::contentsButtonTogglesItsPanel() {
    Reader reader;
    reader.openReady();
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

void TestBookReaderScreen::followsTheReading() {
    Reader reader;
    reader.openReady();
    reader.screen->_goTo(PdfPosition(4, 0.5), false);
    QCOMPARE(reader.screen->position().locator(), QStringLiteral("4.50"));
    QVERIFY(reader.screen->sync()->position());
    QCOMPARE(reader.screen->sync()->position()->locator(), QStringLiteral("4.50"));
    QTRY_COMPARE(reader.screen->pageLabel()->text(), QStringLiteral("Page 4 of 10"));
}

void TestBookReaderScreen::previewsAreSpaced() {
    Reader reader;
    reader.openReady();
    reader.screen->_preview(0.5);
    const QString first = reader.shownLocator();
    QCOMPARE(first, BookReaderScreen::_positionFor(10, 0.5).locator());
    // Within 70 ms the scrubber does not move the view again.
    reader.screen->_preview(0.9);
    QCOMPARE(reader.shownLocator(), first);
    QTest::qWait(80);
    reader.screen->_preview(0.9);
    QVERIFY(reader.shownLocator() != first);
}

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

void TestBookReaderScreen::epubButtonOnlyWithThatFormat() {
    {
        Reader reader;
        reader.openReady();
        QCOMPARE(reader.screen->actions().size(), 5);
    }
    Reader reader;
    reader.openReady(tenPages(), book({QStringLiteral("pdf"), QStringLiteral("epub")}));
    QCOMPARE(reader.screen->actions().size(), 6);
    emit reader.screen->actions().last()->tapped();
    QCOMPARE(reader.fixture.uri(), MivoLinks::bookReader(bookId, QStringLiteral("epub")));
}

void TestBookReaderScreen::aDamagedFileShowsTheNotice() {
    Reader reader;
    reader.open(QByteArray("%PDF-1.4 nothing else"));
    QTRY_VERIFY(reader.screen->notice() && reader.screen->notice()->isVisible());
    QVERIFY(!reader.screen->isReady());
    QVERIFY(!reader.screen->_command(ReaderCommand::contents));
}

void TestBookReaderScreen::goingDuringTheScanStoresNothing() {
    const QByteArray bytes = bookWithHeadings(80, 4);
    Reader reader;
    reader.openReady(bytes);
    ContentsModel* contents = reader.screen->contents();
    QTRY_VERIFY(contents->scanning());
    delete reader.screen;
    QTest::qWait(300);
    SettingsPreferences preferences(reader.fixture.preferences.fileName());
    QVERIFY(!preferences.text(PdfHeadingScan::cacheKey(bookId, 80)));
}

QTEST_MAIN(TestBookReaderScreen)
#include "tst_book_reader_screen.moc"
