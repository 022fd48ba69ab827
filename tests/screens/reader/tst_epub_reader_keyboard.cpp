#include "epub_maker.h"
#include "epub_test_main.h"
#include "screen_fixture.h"
#include "settle.h"

#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "screens/epub_reader_screen.h"
#include "services/memory_preferences.h"
#include "ui/kit/mivo_icon_button.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <QWindow>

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

// The reader over its real page in a window of its own, opened as the learner opens it: the
// window active, the keyboard where the screen puts it.
struct Reader {
    // Every widget that took the keyboard, in order (kept until the window has gone).
    QList<QPointer<QWidget>> focused;
    ScreenFixture fixture;
    QPointer<EpubReaderScreen> screen;

    Reader(Qt::LayoutDirection direction, QSize size) {
        fixture.setDirection(direction);
        fixture.session->seed(CannedState());
        EpubReaderScreen::Environment environment;
        environment.preferences = std::make_shared<MemoryPreferences>();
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
        settle([this] { return screen->isReady() && !screen->cfi().isEmpty(); }, "the book",
               std::chrono::seconds(120));
    }

    [[nodiscard]] QWidget* page() const { return screen->bridge()->view(); }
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
    void tabLeadsOutOfTheBookAndBack_data();
    void tabLeadsOutOfTheBookAndBack();
    void shiftWithAnArrowSelects_data();
    void shiftWithAnArrowSelects();
};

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

MIVO_EPUB_TEST_MAIN(TestEpubReaderKeyboard)

#include "tst_epub_reader_keyboard.moc"
