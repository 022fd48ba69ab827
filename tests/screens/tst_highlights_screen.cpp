/*
 * Drives the highlights page as a reader would, by clicks, against a fake service whose replies
 * the tests choose, and checks what the page then shows. HighlightsPage puts the pieces together:
 * it sets the reply for the annotations path, signs the client in, routes to the page, shows it
 * and waits for its requests to finish. A reply may also be parked, so that a test can look at the
 * page while a request is still running. Such a test waits until the fake holds the request,
 * checks the page, releases the reply and settles again before it checks the result. Expected
 * texts come from the same string tables as the interface language, while colours are read from
 * grabbed pixels.
 */
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/highlights/highlight_book_header.h"
#include "screens/highlights/highlight_card.h"
#include "screens/highlights_screen.h"
#include "screens/reader/highlight_editor.h"
#include "service_paths.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/mivo_colors.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Used both to set replies and to count requests, so the two cannot drift apart.
const QByteArray annotationsPath = "/api/v1/me/annotations";

// One highlight as the service lists it, with its book.
QJsonObject highlight(const QString& bookId, const QString& quote, const QString& note = {},
                      const QString& locator = QStringLiteral("3"), const QString& coverUrl = {},
                      const QString& color = QStringLiteral("yellow"),
                      const QString& chapter = {}) {
    // The id is built from the quote and the title from the book's id: highlight("A", "a1") gives
    // id "h-a1" and title "Book A". Give highlights in one list different quotes, or they share an
    // id.
    return QJsonObject{
        {"id", "h-" + quote},    {"book_id", bookId},  {"book_title", "Book " + bookId},
        {"cover_url", coverUrl}, {"locator", locator}, {"quote", quote},
        {"color", color},        {"note", note},       {"chapter", chapter}};
}

// An empty array still gives an object with an "items" key, which is how a test describes a reader
// without highlights.
FakeReply listOf(const QJsonArray& items) {
    return FakeReply::json(QJsonObject{{"items", items}});
}

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    // The member pointer is named through this derived struct, which C++ allows for a protected
    // member of the base, and it can then be called on a plain CoreApi.
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The highlights page over canned holders and a fake service that lists the highlights.
struct HighlightsPage {
    // Declared before the fixture on purpose: members are built in this order, and the fixture
    // needs the fake's base address. Destruction runs in reverse, so the fake also outlives the
    // client that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    // Not deleted by this struct. A test that deletes the screen itself must not call quotes() or
    // headerTitles() afterwards, as both read through this pointer.
    HighlightsScreen* screen = nullptr;

    // The reply and the tokens are in place before the screen is made, so that its first load
    // finds both. The direction is also set before the screen is built and shown.
    explicit HighlightsPage(FakeReply first, Qt::LayoutDirection direction = Qt::RightToLeft,
                            QSize size = QSize(1280, 800))
        : fixture(CannedState{.service = fake.baseUrl()}) {
        // Read before the reply is moved into the fake, because a moved-from reply can no longer
        // be relied on.
        const bool held = first.held;
        fake.set("GET", annotationsPath, std::move(first));
        ApiAccess::signIn(fixture.api);
        fixture.setDirection(direction);
        fixture.router->go(MivoLinks::highlights());
        screen = fixture.make<HighlightsScreen>();
        fixture.show(size);
        // A held reply does not arrive until the test releases it, so waiting here would never
        // succeed. Tests that pass a parked first reply must release and settle it themselves.
        if (!held)
            settleLoads();
    }

    // A failed check returns from the test early, so the wait for running requests sits here,
    // before the fixture and the fake are destroyed. It uses only the client, which keeps it valid
    // after a test has deleted the screen.
    ~HighlightsPage() { settleLoads(); }

    void settleLoads() {
        settle([this] { return noOutstandingReply(fixture.api); }, "the page's requests");
    }
    // Counts from the start of the test, so the page's first load is included: one load and one
    // retry give 2.
    qsizetype requests() const { return fake.requestsTo(annotationsPath).size(); }
    const AppStrings& strings() const {
        // The language follows the window's direction, so a test that passes a direction to the
        // constructor also picks the texts it compares with.
        return fixture.window.layoutDirection() == Qt::RightToLeft ? persian() : english();
    }
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return strings().text(QLatin1String(key), values);
    }

    // Reads the texts from the cards themselves and not from the loaded data, so a hidden list
    // gives an empty result even if the page still keeps its highlights.
    QStringList quotes() const {
        QStringList shown;
        for (const HighlightCard* card : screen->cards())
            shown << card->quote()->text();
        return shown;
    }
    QStringList headerTitles() const {
        QStringList shown;
        for (const HighlightBookHeader* header : screen->headers())
            shown << header->title()->text();
        return shown;
    }
};

// The checks come before the click because rect() is read through the pointer. A failed QVERIFY
// returns from this helper only: the test is marked as failed, but its next line may still run.
void press(MivoPressable* pressable) {
    QVERIFY(pressable);
    QVERIFY(pressable->isVisible());
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

// The colour a translucent colour gives over an opaque one.
QColor over(const QColor& top, const QColor& below) {
    // Each channel is mixed by the top colour's alpha. With alpha 0.35, a channel of 200 over 255
    // gives 200 * 0.35 + 255 * 0.65, about 236. The result is opaque, so it can be compared with a
    // grabbed pixel.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// Allows a difference of 3 in each channel for rounding while painting: 100 matches 103 but not
// 104. Alpha is not compared.
bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
           qAbs(a.blue() - b.blue()) <= 3;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row, with a new HighlightsPage each time.
class TestHighlightsScreen : public QObject {
    Q_OBJECT

private slots:
    void groupsAndCounts_data();
    void groupsAndCounts();
    void bookHeaderFollowsTheFirstHighlight_data();
    void bookHeaderFollowsTheFirstHighlight();
    void failedLoadThenRetry();
    void failedRefreshHidesTheListUntilTryAgain();
    void refreshAndSessionChanges();
    void replyAfterThePageWentIsDropped();
    void emptyListShowsTheEmptyCard();
    void cardDirectionAndColour_data();
    void cardDirectionAndColour();
    void tapOpensTheReaderAtTheHighlight_data();
    void tapOpensTheReaderAtTheHighlight();
};

void TestHighlightsScreen::groupsAndCounts_data() {
    // QFETCH finds a column by its name and type, so a change to either needs the same change in
    // the test that reads it.
    QTest::addColumn<QJsonArray>("items");
    QTest::addColumn<QStringList>("titles"); // of the book headers, in order
    QTest::addColumn<QStringList>("counts"); // of each header, as numbers
    QTest::addColumn<QStringList>("quotes"); // of the cards, in order
    QTest::addColumn<QList<int>>("figures"); // highlights, notes, books

    // Books stand in the order in which they first arrive, A, B, C, and each keeps its own
    // highlights in the order sent. That turns a1, b1, a2, c1, b2 into a1, a2, b1, b2, c1. Only a1
    // and c1 have notes, hence 5 highlights, 2 notes and 3 books.
    QTest::newRow("three books sent interleaved")
        << QJsonArray{highlight("A", "a1", "n"), highlight("B", "b1"), highlight("A", "a2"),
                      highlight("C", "c1", "n"), highlight("B", "b2")}
        << QStringList{"Book A", "Book B", "Book C"} << QStringList{"2", "2", "1"}
        << QStringList{"a1", "a2", "b1", "b2", "c1"} << QList<int>{5, 2, 3};
    // Ascending order by quote would give a, m, z, so the expected z, m, a shows that the sent
    // order survives.
    QTest::newRow("one book, sent order kept, never sorted")
        << QJsonArray{highlight("A", "z"), highlight("A", "m", "note"), highlight("A", "a")}
        << QStringList{"Book A"} << QStringList{"3"} << QStringList{"z", "m", "a"}
        << QList<int>{3, 1, 1};
    // A note of blanks is not empty: the service keeps what the reader saved.
    QTest::newRow("only non-empty notes count")
        << QJsonArray{highlight("A", "a1", ""), highlight("B", "b1", " "),
                      highlight("B", "b2", "یادداشت")}
        << QStringList{"Book A", "Book B"} << QStringList{"1", "2"} << QStringList{"a1", "b1", "b2"}
        << QList<int>{3, 2, 2};
}

void TestHighlightsScreen::groupsAndCounts() {
    QFETCH(QJsonArray, items);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, counts);
    QFETCH(QStringList, quotes);
    QFETCH(QList<int>, figures);
    // The reply is not parked, so the constructor returns only after the load has settled and the
    // checks can start at once.
    HighlightsPage page(listOf(items));
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::content);
    QCOMPARE(page.headerTitles(), titles);
    QCOMPARE(page.quotes(), quotes);
    QStringList countTexts;
    // The numbers go through the same translated text as the headers, so the row's "2" is compared
    // as the full Persian phrase.
    for (const QString& count : counts)
        countTexts << page.text("highlightsCount", {{"n", count.toInt()}});
    QStringList shownCounts;
    for (const HighlightBookHeader* header : page.screen->headers())
        shownCounts << header->count()->text();
    QCOMPARE(shownCounts, countTexts);

    // The figures in Persian digits under the Persian interface.
    QStringList shownFigures;
    for (const DirectedText* figure : page.screen->figures())
        shownFigures << figure->text();
    QStringList expected;
    for (int figure : figures)
        expected << page.strings().number(figure);
    QCOMPARE(shownFigures, expected);
    // Both lists above could agree on Latin digits, so this looks for the digit itself. Persian
    // digits run upwards from U+06F0: a first figure of 5 must contain U+06F5.
    QVERIFY(shownFigures.first().contains(QChar(0x06F0 + figures.first() % 10)));

    // Each book's header stands above its own cards.
    const QList<HighlightBookHeader*> headers = page.screen->headers();
    const QList<HighlightCard*> cards = page.screen->cards();
    // Runs on across the groups and is not reset. With counts 2, 2, 1 the first header is compared
    // with cards 0 and 1, the second with 2 and 3, the third with 4. The earlier comparisons of
    // counts and quotes keep these indexes in range.
    int card = 0;
    for (qsizetype group = 0; group < headers.size(); ++group) {
        // Positions are mapped to the screen, since widgets with different parents have no common
        // coordinates of their own.
        const int y = headers.at(group)->mapTo(page.screen, QPoint()).y();
        for (int i = 0; i < counts.at(group).toInt(); ++i, ++card)
            QVERIFY(cards.at(card)->mapTo(page.screen, QPoint()).y() > y);
    }
}

void TestHighlightsScreen::bookHeaderFollowsTheFirstHighlight_data() {
    QTest::addColumn<QString>("firstCover");
    QTest::addColumn<QString>("laterCover");
    QTest::addColumn<QString>("shown"); // the path of the address, or empty for the made cover
    // The later highlight does have a cover here, so an empty result shows that the header does
    // not fall back to it.
    QTest::newRow("first without a cover: the made one") << ""
                                                         << "/covers/b.png"
                                                         << "";
    QTest::newRow("relative cover resolved") << "/covers/a.png"
                                             << ""
                                             << "/covers/a.png";
    QTest::newRow("the first one's cover wins") << "/covers/a.png"
                                                << "/covers/b.png"
                                                << "/covers/a.png";
}

void TestHighlightsScreen::bookHeaderFollowsTheFirstHighlight() {
    QFETCH(QString, firstCover);
    QFETCH(QString, laterCover);
    QFETCH(QString, shown);
    // Same book id, but another title and cover. One header must come out, since highlights are
    // grouped by the id, and it must carry the first highlight's title.
    QJsonObject later = highlight("A", "a2", {}, "4", laterCover);
    later.insert("book_title", "Another title");
    HighlightsPage page(listOf({highlight("A", "a1", {}, "3", firstCover), later}));
    QCOMPARE(page.screen->headers().size(), 1);
    const HighlightBookHeader* header = page.screen->headers().first();
    QCOMPARE(header->title()->text(), QStringLiteral("Book A"));
    QVERIFY(header->title()->isHeading());
    QVERIFY(header->count()->isHeading());
    if (shown.isEmpty()) {
        QVERIFY(header->coverUrl().isEmpty());
    } else {
        // The service sends a path without a host, which the client resolves against its base
        // address. The next check makes sure that this is the local fake.
        QCOMPARE(header->coverUrl(), page.fixture.api.resolve(shown));
        QVERIFY(header->coverUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
    }
    page.settleLoads(); // the cover's request, which the fake refuses
}

void TestHighlightsScreen::failedLoadThenRetry() {
    HighlightsPage page(paths::failure(500));
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::error);
    QVERIFY(page.screen->notice()->isError());
    QCOMPARE(page.screen->retryLink()->label(), page.text("tryAgain"));
    // value(0) gives null for an empty list, so a notice without text fails here before first() is
    // called on it.
    QVERIFY(page.screen->notice()->findChildren<DirectedText*>().value(0));
    QCOMPARE(page.screen->notice()->findChildren<DirectedText*>().first()->text(),
             page.text("unexpectedError"));

    // Try again: the spinner while the request runs, then the list.
    page.fake.set("GET", annotationsPath, listOf({highlight("A", "a1")}).parked());
    press(page.screen->retryLink());
    // Once the fake holds the request, the load is known to be running and cannot finish, so the
    // spinner can be checked without a race.
    settle([&] { return page.fake.heldCount() == 1; }, "the second request");
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::loading);
    QVERIFY(!page.screen->notice());
    page.fake.releaseHeld();
    page.settleLoads();
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::content);
    QCOMPARE(page.quotes(), QStringList{"a1"});
    // The failed first load and the retry.
    QCOMPARE(page.requests(), 2);
}

void TestHighlightsScreen::failedRefreshHidesTheListUntilTryAgain() {
    HighlightsPage page(listOf({highlight("A", "a1"), highlight("B", "b1")}));
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::content);

    // A refresh keeps the list on screen while it runs; its failure hides it behind the notice.
    page.fake.set("GET", annotationsPath, paths::failure(503).parked());
    QCOMPARE(page.screen->refreshButton()->label(), page.text("refresh"));
    press(page.screen->refreshButton());
    settle([&] { return page.fake.heldCount() == 1; }, "the refresh");
    // The request is still held here, so these are the old cards, shown during the refresh.
    QCOMPARE(page.quotes(), (QStringList{"a1", "b1"}));
    page.fake.releaseHeld();
    page.settleLoads();
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::error);
    QVERIFY(page.screen->cards().isEmpty());
    QVERIFY(page.screen->highlights().has_value()); // kept, only hidden

    // Try again shows the old list at once, while the new request runs.
    page.fake.set("GET", annotationsPath, listOf({highlight("C", "c1")}).parked());
    press(page.screen->retryLink());
    // Checked straight after the click, before the request is waited for. The earlier highlights
    // were kept, so the page returns to its content. In failedLoadThenRetry nothing had been
    // loaded, and the same click leads to the spinner.
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::content);
    QCOMPARE(page.quotes(), (QStringList{"a1", "b1"}));
    settle([&] { return page.fake.heldCount() == 1; }, "the retry");
    page.fake.releaseHeld();
    page.settleLoads();
    QCOMPARE(page.quotes(), QStringList{"c1"});
}

void TestHighlightsScreen::refreshAndSessionChanges() {
    HighlightsPage page(listOf({highlight("A", "a1")}));
    QCOMPARE(page.requests(), 1);
    // Kept to compare addresses later: a rebuilt list would have a different card object, even
    // with the same text.
    const HighlightCard* card = page.screen->cards().first();

    // Session and address changes rebuild the page but neither load nor rebuild the list.
    emit page.fixture.session->changed();
    page.fixture.router->replace(MivoLinks::highlights() + QStringLiteral("?x=1"));
    // Gives an unwanted load the chance to reach the fake before the requests are counted.
    page.settleLoads();
    QCOMPARE(page.requests(), 1);
    QCOMPARE(page.screen->cards().first(), card);

    // Refreshing while a load runs starts another; each reply is applied as it arrives.
    page.fake.set("GET", annotationsPath, listOf({highlight("B", "b1")}).parked());
    press(page.screen->refreshButton());
    press(page.screen->refreshButton());
    // Both requests must be held together, which shows that the second click was not swallowed
    // while the first load ran. With the page's first load that makes 3 requests.
    settle([&] { return page.fake.heldCount() == 2; }, "two loads");
    QCOMPARE(page.requests(), 3);
    page.fake.releaseHeld();
    page.settleLoads();
    QCOMPARE(page.quotes(), QStringList{"b1"});
    QCOMPARE(page.screen->frame()->options().title, page.text("highlightsAll"));
}

void TestHighlightsScreen::replyAfterThePageWentIsDropped() {
    HighlightsPage page(listOf({highlight("A", "a1")}).parked());
    settle([&] { return page.fake.heldCount() == 1; }, "the first load");
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::loading);
    // The request is still running at this point. From here on only the fixture and the fake may
    // be used, as page.screen no longer points to a live object.
    delete page.screen;
    page.fake.releaseHeld();
    page.settleLoads(); // nothing is applied to the page that went
    QVERIFY(page.fixture.window.findChildren<HighlightsScreen*>().isEmpty());
}

void TestHighlightsScreen::emptyListShowsTheEmptyCard() {
    HighlightsPage page(listOf({}));
    QCOMPARE(page.screen->body(), HighlightsScreen::Body::empty);
    QVERIFY(page.screen->emptyCard());
    QVERIFY(page.screen->figures().isEmpty());
    QStringList texts;
    for (const DirectedText* text : page.screen->emptyCard()->findChildren<DirectedText*>())
        texts << text->text();
    QVERIFY(texts.contains(page.text("highlightsAll")));
    QVERIFY(texts.contains(page.text("highlightsAllEmpty")));

    // The four colours faded over the card, in the editor's order from the start side (the
    // right under the Persian interface).
    QWidget* samples = page.screen->colorSamples();
    QVERIFY(samples);
    // Grabbing paints the card with its children, so the samples are seen as blended over the
    // card's surface. Widget positions serve as image positions below, which holds at a device
    // pixel ratio of 1.
    const QImage image = page.screen->emptyCard()->grab().toImage();
    const QPoint origin = samples->mapTo(page.screen->emptyCard(), QPoint());
    const QStringList& names = highlightColorNames();
    QCOMPARE(names.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Samples are 44 wide with a gap of 8, so they repeat every 52, and 22 more reaches the
        // middle: 22, 74, 126 and 178 from the start side.
        const int fromStart = i * (44 + 8) + 22;
        // The page runs right to left by default, so the distance is taken off the right edge. The
        // -1 is there because the last pixel column is width - 1.
        const QColor shown =
            image.pixelColor(origin.x() + samples->width() - 1 - fromStart, origin.y() + 6);
        const QColor expected =
            over(mivoFaded(highlightColor(names.at(i)), 0.35), MivoColors::surface);
        QVERIFY2(near(shown, expected), qPrintable(names.at(i) + " " + shown.name()));
    }

    QCOMPARE(page.screen->goReadButton()->label(), page.text("highlightsGoRead"));
    press(page.screen->goReadButton());
    QCOMPARE(page.fixture.uri(), MivoLinks::library());
}

void TestHighlightsScreen::cardDirectionAndColour_data() {
    // The direction is stored as a plain int and cast back in the test.
    QTest::addColumn<int>("interface"); // Qt::LayoutDirection
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QColor>("bar");
    QTest::newRow("Persian quote in the English interface")
        << int(Qt::LeftToRight) << "پول رایج سوئد کرون است"
        << "Swedish krona"
        << "پیش از سفر"
        << "pink" << mivoArgb(0xFFE86A60);
    QTest::newRow("English quote in the Persian interface")
        << int(Qt::RightToLeft) << "varsågod – here you are"
        << "یعنی بفرمایید"
        << "Ordlista"
        << "green" << mivoArgb(0xFF4CC4C4);
    // "purple" is not a known colour name, so the bar must be the yellow one. The empty note and
    // chapter must give no widgets at all.
    QTest::newRow("unknown colour: yellow; no chapter, no note")
        << int(Qt::RightToLeft) << "Moses är nyfiken."
        << ""
        << ""
        << "purple" << mivoArgb(0xFFF6C873);
}

void TestHighlightsScreen::cardDirectionAndColour() {
    QFETCH(int, interface);
    QFETCH(QString, quote);
    QFETCH(QString, note);
    QFETCH(QString, chapter);
    QFETCH(QString, color);
    QFETCH(QColor, bar);
    const auto direction = Qt::LayoutDirection(interface);
    // One character from U+0600 to U+06FF anywhere makes the text right to left, and text without
    // one is left to right. The rows mix languages so that the expected direction often differs
    // from the interface's, which shows that each text uses its own.
    const auto own = [](const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
                return Qt::RightToLeft;
        }
        return Qt::LeftToRight;
    };
    HighlightsPage page(listOf({highlight("A", quote, note, "3", {}, color, chapter)}), direction);
    const HighlightCard* card = page.screen->cards().value(0);
    QVERIFY(card);
    QCOMPARE(card->label(), quote);
    QCOMPARE(card->quote()->textDirection(), own(quote));
    // The note's widget exists exactly when there is a note, so its direction is checked only
    // then. The chapter below follows the same rule.
    QCOMPARE(card->note() != nullptr, !note.isEmpty());
    if (card->note())
        QCOMPARE(card->note()->textDirection(), own(note));
    QCOMPARE(card->chapter() != nullptr, !chapter.isEmpty());
    if (card->chapter())
        QCOMPARE(card->chapter()->textDirection(), own(chapter));
    QCOMPARE(card->barColor(), bar);
    // The chapter and the note are painted inside the card: a screen reader hears them with the
    // quote.
    QAccessibleInterface* node =
        QAccessible::queryAccessibleInterface(const_cast<HighlightCard*>(card));
    QVERIFY(node);
    const QString description = node->text(QAccessible::Description);
    // An empty string is contained in any text, so the row without chapter and note passes these
    // two checks whatever the description says.
    QVERIFY2(description.contains(chapter), qPrintable(description));
    QVERIFY2(description.contains(note), qPrintable(description));

    // The bar stands at the interface's start side, and is painted in its colour.
    const int barCentre = card->bar()->mapTo(card, card->bar()->rect().center()).x();
    // Both sides are booleans: left to right needs the bar's centre in the left half of the card,
    // right to left needs it outside that half.
    QCOMPARE(barCentre < card->width() / 2, direction == Qt::LeftToRight);
    const QImage image = card->bar()->grab().toImage();
    QVERIFY(near(image.pixelColor(2, 24), bar));
}

void TestHighlightsScreen::tapOpensTheReaderAtTheHighlight_data() {
    QTest::addColumn<QString>("bookId");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("format");
    // The format is not sent by the service but follows from the locator: this lower-case
    // "epubcfi(" form opens as epub, and the other locators in the table open as pdf.
    QTest::newRow("EPUB range") << "bk-1"
                                << "epubcfi(/6/4!/4/2/4,/1:0,/1:78)"
                                << "epub";
    QTest::newRow("PDF page") << "bk-1"
                              << "12"
                              << "pdf";
    QTest::newRow("PDF page with offset") << "bk-1"
                                          << "3.05"
                                          << "pdf";
    QTest::newRow("capitalised CFI is not one") << "bk-1"
                                                << "EPUBCFI(/6/4)"
                                                << "pdf";
    // These characters have a meaning in an address: "&" would start another parameter, "#" a
    // fragment, and the "/" in the book's id another path segment. Encoded, the id "a/b c" becomes
    // "a%2Fb%20c" and the path "/library/a%2Fb%20c/read".
    QTest::newRow("any other text, reaches the route unchanged") << "a/b c"
                                                                 << "x&at=1+2 #frag ٪?"
                                                                 << "pdf";
}

void TestHighlightsScreen::tapOpensTheReaderAtTheHighlight() {
    QFETCH(QString, bookId);
    QFETCH(QString, locator);
    QFETCH(QString, format);
    HighlightsPage page(listOf({highlight(bookId, "q", {}, locator)}));
    // value(0) gives null if there is no card, which press() reports as a failed check.
    press(page.screen->cards().value(0));
    const QUrl uri = page.fixture.router->currentUri();
    QCOMPARE(uri, QUrl(MivoLinks::bookReader(bookId, format, locator)));
    // The book's id is one segment of the path.
    QCOMPARE(uri.path(QUrl::FullyEncoded),
             "/library/" + QString::fromLatin1(QUrl::toPercentEncoding(bookId)) + "/read");
    // Read back from the address, both values must equal what went in, so nothing is lost or
    // encoded twice on the way.
    QCOMPARE(MivoLinks::queryValue(uri, MivoQueryName::format), format);
    QCOMPARE(MivoLinks::queryValue(uri, MivoQueryName::at), locator);
}

// The moc output is included after this line because the Q_OBJECT class is declared in a .cpp file
// and not in a header.
MIVO_GUARDED_TEST_MAIN(TestHighlightsScreen)
#include "tst_highlights_screen.moc"
