#include "epub_maker.h"
#include "epub_test_main.h"
#include "screen_fixture.h"
#include "settle.h"

#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "screens/epub_reader_screen.h"
#include "services/memory_preferences.h"
#include "services/reading/reading_sync.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>

using namespace mivo;
using namespace mivo::test;

namespace {

QString paragraphs(const QString& sentence, int count) {
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<p>%1</p>").arg(sentence);
    return body;
}

// Swedish short stories, long enough for a few pages.
QByteArray stories() {
    return makeEpub(
        QStringLiteral("Noveller"),
        {{QStringLiteral("Vykortet"),
          QStringLiteral("<h1>Vykortet</h1>") +
              paragraphs(QStringLiteral("Hej Mina! Nu är jag i Stockholm. Vi bor nära Gamla stan "
                                        "och äter kanelbullar varje morgon."),
                         40),
          QStringLiteral("sv")},
         {QStringLiteral("Tåget"),
          QStringLiteral("<h1>Tåget</h1>") +
              paragraphs(QStringLiteral("Tåget går klockan sju."), 20),
          QStringLiteral("sv")}},
        QStringLiteral("sv"));
}

LibraryBook storiesBook() {
    return LibraryBook::fromJson(
        QJsonObject{{"id", "bk-stories"}, {"title", "Noveller"}, {"formats", QJsonArray{"epub"}}});
}

// The learner's highlight of the first sentence of the first story, kept from an earlier reading.
void keepHighlight(PreferenceStore& preferences) {
    const QJsonObject highlight{{"id", "hl-1"},
                                {"locator", "epubcfi(/6/2!/4/4,/1:0,/1:32)"},
                                {"quote", "Hej Mina! Nu är jag i Stockholm."},
                                {"color", "yellow"},
                                {"chapter", "Vykortet"}};
    preferences.setText(
        ReadingSync::documentKey(QStringLiteral("u1"), QStringLiteral("bk-stories"),
                                 QStringLiteral("epub")),
        QString::fromUtf8(QJsonDocument(QJsonObject{{"annotations", QJsonArray{highlight}}})
                              .toJson(QJsonDocument::Compact)));
}

// The reader over its real page in a window of its own, opened as the learner opens it: the
// window active, the keyboard where the screen puts it.
struct Reader {
    // Every widget that took the keyboard, in order (kept until the window has gone).
    QList<QPointer<QWidget>> focused;
    ScreenFixture fixture;
    QPointer<EpubReaderScreen> screen;

    // Without `opened` the reader is left as it is made, its book still on its way.
    Reader(Qt::LayoutDirection direction, QSize size, bool highlighted = false,
           bool opened = true) {
        fixture.setDirection(direction);
        fixture.session->seed(CannedState());
        EpubReaderScreen::Environment environment;
        environment.preferences = std::make_shared<MemoryPreferences>();
        if (highlighted)
            keepHighlight(*environment.preferences);
        // The web engine starts with the first book of a run, slowly under the sanitizers.
        environment.openTimeout = std::chrono::seconds(120);
        // The window runs, active, before the book opens in it.
        fixture.show(size);
        fixture.window.activateWindow();
        settle([this] { return QApplication::activeWindow() == &fixture.window; },
               "the window to be active");
        screen = fixture.make<EpubReaderScreen>(std::nullopt, storiesBook(), stories(),
                                                std::move(environment));
        QObject::connect(qApp, &QApplication::focusChanged, screen,
                         [this](QWidget*, QWidget* now) { focused.append(now); });
        screen->setGeometry(fixture.window.rect());
        screen->show();
        if (opened)
            open();
    }

    void open() const {
        settle([this] { return screen->isReady() && !screen->cfi().isEmpty(); }, "the book",
               std::chrono::seconds(120));
    }
    // The window at another size, the screen filling it, as the window's layout places it.
    void resize(QSize size) {
        fixture.window.resize(size);
        screen->setGeometry(fixture.window.rect());
    }

    [[nodiscard]] QWidget* page() const { return screen->bridge()->view(); }
    [[nodiscard]] QWidget* pageSurface() const {
        QWidget* surface = page()->findChild<QWebEngineView*>()->focusProxy();
        return surface ? surface : page();
    }
    // What the page's script answers to `expression` (a text).
    [[nodiscard]] QString ask(const QString& expression) const {
        QString answer;
        bool answered = false;
        page()->findChild<QWebEngineView*>()->page()->runJavaScript(expression,
                                                                    [&](const QVariant& value) {
                                                                        answer = value.toString();
                                                                        answered = true;
                                                                    });
        static_cast<void>(QTest::qWaitFor([&] { return answered; }, 10000));
        return answer;
    }
    // Where the page's keyboard is: "mark", "section" (the book's frame), "body" or another tag.
    [[nodiscard]] QString inPage() const {
        return ask(QStringLiteral(
            "(() => { const a = document.activeElement;"
            " return a?.closest?.('#marks') ? 'mark' : a?.tagName === 'FOLIATE-VIEW' ?"
            " 'section' : (a?.tagName ?? 'none').toLowerCase() })()"));
    }
    [[nodiscard]] int marks() const {
        return ask(QStringLiteral("String(document.querySelectorAll('#marks button').length)"))
            .toInt();
    }
    [[nodiscard]] QWidget* back() const {
        return screen->frame()->findChild<MivoTopBar*>()->backButton();
    }
    [[nodiscard]] static QWidget* focus() { return QApplication::focusWidget(); }
    [[nodiscard]] bool inBook() const {
        QWidget* now = focus();
        return now && (now == screen->readerFocus() || now == page() || page()->isAncestorOf(now));
    }
    [[nodiscard]] bool inTopBar() const {
        auto* bar = screen->frame()->findChild<MivoTopBar*>();
        return focus() && bar->isAncestorOf(focus());
    }

    // Presses the key as the keyboard does, through the window, until `reached` holds; each
    // press waits for its effect (the focus moving) for a while before the next one goes.
    template <typename Condition>
    bool pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers, Condition reached, int presses) {
        for (int press = 0; press < presses && !reached(); ++press) {
            const qsizetype before = focused.size();
            QTest::keyClick(fixture.window.windowHandle(), key, modifiers);
            // A press the page keeps moves nothing that Qt sees: the next one follows then.
            static_cast<void>(
                QTest::qWaitFor([&] { return focused.size() != before || reached(); }, 3000));
        }
        return reached();
    }
};

} // namespace

// The EPUB reader with the keyboard alone, on the real reader page, the way a learner opens a book:
// the keyboard goes out of the book to the bars and back in, and Shift with an arrow selects.
class TestEpubReaderKeyboard : public QObject {
    Q_OBJECT

private slots:
    void theKeyboardStaysInTheBookAsTheWidthChanges_data();
    void theKeyboardStaysInTheBookAsTheWidthChanges();
    void aPanelOpenedByItsKeyTakesTheKeyboard_data();
    void aPanelOpenedByItsKeyTakesTheKeyboard();
    void tabLeadsOutOfTheBookAndBack_data();
    void tabLeadsOutOfTheBookAndBack();
    void tabLeadsOutFromInsideThePage_data();
    void tabLeadsOutFromInsideThePage();
    void aCoveredPageTakesNoKeyboard_data();
    void aCoveredPageTakesNoKeyboard();
    void shiftWithAnArrowSelects_data();
    void shiftWithAnArrowSelects();
    void theBookAndTheWayOutAreOneStopEach_data();
    void theBookAndTheWayOutAreOneStopEach();
};

void TestEpubReaderKeyboard::theKeyboardStaysInTheBookAsTheWidthChanges_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    const QSize wide(1200, 800);
    const QSize narrow(420, 800);
    // The first row opens the first book of the run: the web engine starts with it, and the
    // window is made anew for the web view as the reader comes.
    QTest::newRow("first book, Persian, wide first") << Qt::RightToLeft << wide << narrow;
    QTest::newRow("English, wide first") << Qt::LeftToRight << wide << narrow;
    QTest::newRow("Persian, narrow first") << Qt::RightToLeft << narrow << wide;
    QTest::newRow("English, narrow first") << Qt::LeftToRight << narrow << wide;
}

// The window made narrower and wider again, from the moment the reader comes into it (its book
// still opening) to after the book has opened: the keyboard stays in the book all the while, on
// the reader's own stop, and Space there adds no bookmark.
void TestEpubReaderKeyboard::theKeyboardStaysInTheBookAsTheWidthChanges() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    Reader reader(direction, first, false, false);
    QWidget& window = reader.fixture.window;
    // The window's keyboard: where it is, or where it goes back to while the window made anew
    // for the web view waits to be active again.
    const auto stays = [&](const char* when) {
        // However long a layout for the other width takes.
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
            QVERIFY2(window.focusWidget() == reader.screen->readerFocus(),
                     qPrintable(QStringLiteral("%1, turn %2: %3")
                                    .arg(QLatin1String(when))
                                    .arg(turn)
                                    .arg(FocusGuard::describe(window.focusWidget()))));
        }
    };
    // As the reader has just come, the first resize of the run among them.
    for (int round = 0; round < 4; ++round) {
        reader.resize(round % 2 == 0 ? second : first);
        stays("the book opening");
        if (QTest::currentTestFailed())
            return;
    }
    reader.open();
    stays("the book opened");
    if (QTest::currentTestFailed())
        return;
    for (int round = 0; round < 4; ++round) {
        reader.resize(round % 2 == 0 ? second : first);
        stays("the book open");
        if (QTest::currentTestFailed())
            return;
    }
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QTRY_COMPARE(Reader::focus(), reader.screen->readerFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    QTest::qWait(200);
    QVERIFY(reader.screen->sync()->bookmarks().isEmpty());
    QVERIFY(reader.inBook());
}

void TestEpubReaderKeyboard::tabLeadsOutOfTheBookAndBack_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    // The first row opens the first book of the run: the web engine starts with it.
    QTest::newRow("first book, Persian, wide") << Qt::RightToLeft << QSize(1200, 800);
    QTest::newRow("English, wide") << Qt::LeftToRight << QSize(1200, 800);
    QTest::newRow("Persian, narrow") << Qt::RightToLeft << QSize(420, 800);
    QTest::newRow("English, narrow") << Qt::LeftToRight << QSize(420, 800);
}

void TestEpubReaderKeyboard::tabLeadsOutOfTheBookAndBack() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    Reader reader(direction, size);
    // The window keeps the keyboard as the book comes in, on the column the screen gave it to.
    QTRY_COMPARE(QApplication::activeWindow(), &reader.fixture.window);
    QTRY_COMPARE(Reader::focus(), reader.screen->readerFocus());

    // Forward: through the book and the bottom bar, round to the top bar's Back.
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Tab, Qt::NoModifier, [&] { return Reader::focus() == reader.back(); }, 12),
             "Tab never reached Back");
    // On into the book again.
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Tab, Qt::NoModifier, [&] { return reader.inBook(); }, 12),
             "Tab never came back into the book");
    // Backward, from inside the page, out to the top bar.
    QVERIFY(reader.pressUntil(
        Qt::Key_Tab, Qt::NoModifier, [&] { return reader.page()->isAncestorOf(Reader::focus()); },
        12));
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Backtab, Qt::ShiftModifier, [&] { return reader.inTopBar(); }, 12),
             "Shift+Tab never left the book for the top bar");
}

void TestEpubReaderKeyboard::aPanelOpenedByItsKeyTakesTheKeyboard_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("key");
    QTest::newRow("highlights, Persian, wide")
        << Qt::RightToLeft << QSize(1200, 800) << int(Qt::Key_H);
    QTest::newRow("highlights, English, narrow")
        << Qt::LeftToRight << QSize(420, 800) << int(Qt::Key_H);
    QTest::newRow("contents, English, wide")
        << Qt::LeftToRight << QSize(1200, 800) << int(Qt::Key_C);
}

// The panel a key opens from the book takes the keyboard, so that the arrows and Tab go through
// it; Escape closes it and the keyboard is back in the book.
void TestEpubReaderKeyboard::aPanelOpenedByItsKeyTakesTheKeyboard() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    QFETCH(int, key);
    Reader reader(direction, size, true);
    QTRY_COMPARE(Reader::focus(), reader.screen->readerFocus());
    QTest::keyClick(Reader::focus(), Qt::Key(key));
    QTRY_VERIFY(reader.screen->panelWidget());
    QTRY_VERIFY(Reader::focus() && reader.screen->panelWidget()->isAncestorOf(Reader::focus()));
    QTest::keyClick(Reader::focus(), Qt::Key_Escape);
    QTRY_VERIFY(reader.inBook());
}

void TestEpubReaderKeyboard::tabLeadsOutFromInsideThePage_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("start");
    // Where the page holds the keyboard as the learner starts: the book's text, after a click in
    // it, or the highlight's mark, one Tab on.
    QTest::newRow("Persian, wide, the text")
        << Qt::RightToLeft << QSize(1200, 800) << QStringLiteral("section");
    QTest::newRow("English, wide, the highlight")
        << Qt::LeftToRight << QSize(1200, 800) << QStringLiteral("mark");
    QTest::newRow("Persian, narrow, the highlight")
        << Qt::RightToLeft << QSize(420, 800) << QStringLiteral("mark");
    QTest::newRow("English, narrow, the text")
        << Qt::LeftToRight << QSize(420, 800) << QStringLiteral("section");
}

// A book with a highlight on its page, the keyboard inside the page as the web engine puts it:
// Tab and Shift+Tab still lead out to the top bar, and Tab comes back into the book.
void TestEpubReaderKeyboard::tabLeadsOutFromInsideThePage() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    QFETCH(QString, start);
    Reader reader(direction, size, true);
    QTRY_VERIFY_WITH_TIMEOUT(reader.marks() == 1, 20000);

    const auto enter = [&] {
        // A click on the text gives the page the keyboard, on the book's section.
        const QPoint at = reader.pageSurface()->mapTo(
            &reader.fixture.window,
            QPoint(reader.pageSurface()->width() / 2, reader.pageSurface()->height() / 3));
        QTest::mouseClick(reader.fixture.window.windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(reader.page()->isAncestorOf(Reader::focus()));
        QTRY_COMPARE(reader.inPage(), QStringLiteral("section"));
        if (start == QLatin1String("mark")) {
            QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key_Tab);
            QTRY_COMPARE(reader.inPage(), QStringLiteral("mark"));
        }
    };

    enter();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Tab, Qt::NoModifier, [&] { return Reader::focus() == reader.back(); }, 16),
             "Tab never reached Back");
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Tab, Qt::NoModifier, [&] { return reader.inBook(); }, 16),
             "Tab never came back into the book");
    // The book is its page: the engine gives the page the keyboard a moment after the window
    // does, and a click before then may be overruled by it.
    QTRY_COMPARE(reader.ask(QStringLiteral("String(document.hasFocus())")), QStringLiteral("true"));

    enter();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Backtab, Qt::ShiftModifier, [&] { return reader.inTopBar(); }, 16),
             "Shift+Tab never left the book for the top bar");
    QVERIFY2(reader.pressUntil(
                 Qt::Key_Backtab, Qt::ShiftModifier,
                 [&] { return Reader::focus() == reader.back(); }, 16),
             "Shift+Tab never reached Back");
}

void TestEpubReaderKeyboard::aCoveredPageTakesNoKeyboard_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("Persian") << Qt::RightToLeft;
    QTest::newRow("English") << Qt::LeftToRight;
}

// On a narrow window the contents panel covers the whole book, whose page goes out of sight: a
// round of Tab through the screen never enters that page or its highlight's mark.
void TestEpubReaderKeyboard::aCoveredPageTakesNoKeyboard() {
    QFETCH(Qt::LayoutDirection, direction);
    Reader reader(direction, QSize(420, 800), true);
    QTRY_VERIFY_WITH_TIMEOUT(reader.marks() == 1, 20000);
    QTRY_COMPARE(Reader::focus(), reader.screen->readerFocus());

    QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key_C);
    QTRY_COMPARE(reader.screen->openPanel(), EpubReaderScreen::Panel::contents);
    QVERIFY(!reader.screen->isWebViewShown());
    for (int press = 0; press < 24; ++press) {
        QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key_Tab);
        QVERIFY2(!reader.page()->isAncestorOf(Reader::focus()),
                 qPrintable(QStringLiteral("Tab %1 went into the covered page").arg(press + 1)));
    }
}

void TestEpubReaderKeyboard::shiftWithAnArrowSelects_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("key");
    QTest::newRow("Persian, right") << Qt::RightToLeft << int(Qt::Key_Right);
    QTest::newRow("English, down") << Qt::LeftToRight << int(Qt::Key_Down);
}

void TestEpubReaderKeyboard::shiftWithAnArrowSelects() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, key);
    Reader reader(direction, QSize(1200, 800));
    QTRY_COMPARE(Reader::focus(), reader.screen->readerFocus());
    const QString at = reader.screen->cfi();

    for (int press = 0; press < 3; ++press)
        QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key(key), Qt::ShiftModifier);
    // The page reports the words selected; the place in the book stays.
    QTRY_VERIFY_WITH_TIMEOUT(reader.screen->popup() && reader.screen->popup()->selection, 10000);
    QVERIFY(!reader.screen->popup()->selection->text.trimmed().isEmpty());
    QCOMPARE(reader.screen->cfi(), at);
    QVERIFY(reader.inBook());
}

void TestEpubReaderKeyboard::theBookAndTheWayOutAreOneStopEach_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Persian, wide") << Qt::RightToLeft << QSize(1200, 800);
    QTest::newRow("English, narrow") << Qt::LeftToRight << QSize(420, 800);
}

// Tab meets the book once in a round, and in focus mode one way out of it: the window's, never
// the page's own as well.
void TestEpubReaderKeyboard::theBookAndTheWayOutAreOneStopEach() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QSize, size);
    Reader reader(direction, size);
    QTRY_COMPARE(Reader::focus(), reader.screen->readerFocus());
    const auto inTheBook = [&](const QWidget* stop) {
        return stop == reader.screen->readerFocus() || reader.page()->isAncestorOf(stop);
    };
    const QList<QWidget*> stops = mivoTabStops(&reader.fixture.window);
    QCOMPARE(std::count_if(stops.begin(), stops.end(), inTheBook), 1);
    // From the column the screen gives the keyboard to, Tab goes on as from the book: back to the
    // stop before it, and into the page.
    QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(Reader::focus(), static_cast<QWidget*>(reader.screen->zenButton()));
    reader.screen->readerFocus()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key_Tab);
    QTRY_VERIFY(reader.page()->isAncestorOf(Reader::focus()));

    // Where each Tab lands: a control of the window, or an element inside the page.
    const auto where = [&]() -> QString {
        QWidget* now = Reader::focus();
        if (now && reader.page()->isAncestorOf(now))
            return reader.ask(QStringLiteral("'page ' + (document.activeElement?.id || "
                                             "document.activeElement?.tagName)"));
        return now ? QAccessible::queryAccessibleInterface(now)->text(QAccessible::Name)
                   : QString();
    };
    QTest::keyClick(Reader::focus(), Qt::Key_Z);
    QTRY_VERIFY(reader.screen->zenExit()->isVisible());
    const QString exit =
        QAccessible::queryAccessibleInterface(reader.screen->zenExit())->text(QAccessible::Name);
    QStringList landed;
    for (int press = 0; press < 6; ++press) {
        const QString before = where();
        QTest::keyClick(reader.fixture.window.windowHandle(), Qt::Key_Tab);
        static_cast<void>(QTest::qWaitFor([&] { return where() != before; }, 3000));
        landed << where();
    }
    QVERIFY2(landed.contains(exit), qPrintable(landed.join(QStringLiteral(", "))));
    QVERIFY2(!landed.contains(QStringLiteral("page zen-exit")),
             qPrintable(landed.join(QStringLiteral(", "))));
}

MIVO_EPUB_TEST_MAIN(TestEpubReaderKeyboard)

#include "tst_epub_reader_keyboard.moc"
