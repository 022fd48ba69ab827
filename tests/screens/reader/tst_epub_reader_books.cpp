#include "epub_maker.h"
#include "epub_test_main.h"
#include "screen_fixture.h"
#include "settle.h"

#include "l10n/app_strings.h"
#include "screens/epub_reader_screen.h"
#include "services/memory_preferences.h"
#include "ui/epub/epub_bridge.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_notice.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

using namespace mivo;
using namespace mivo::test;

namespace {

LibraryBook epubBook() {
    return LibraryBook::fromJson(
        QJsonObject{{"id", "bk-hostile"}, {"title", "Hostile"}, {"formats", QJsonArray{"epub"}}});
}

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(41);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QList<ZipEntry> smallBookEntries() {
    return epubEntries(QStringLiteral("Hostile"),
                       {{QStringLiteral("One"), QStringLiteral("<h1>One</h1><p>Hello.</p>")}});
}

// A book whose first chapter inflates to `inflated` bytes of blank space from a few kilobytes;
// `claimed`, when given, is the size the archive admits to.
QByteArray bomb(qsizetype inflated, std::optional<std::uint32_t> claimed = std::nullopt) {
    QList<ZipEntry> entries = smallBookEntries();
    for (ZipEntry& entry : entries)
        if (entry.name.endsWith("c1.xhtml")) {
            entry.data.insert(entry.data.indexOf("<body>") + 6, QByteArray(inflated, ' '));
            entry.deflate = true;
            entry.declaredSize = claimed;
        }
    return zip(entries);
}

// The longest the interface may stand still while a book opens. Unloaded it stays near 100 ms,
// the web engine's own page start included; the bound leaves room for the sanitizers on two
// busy cores and still tells the fault apart (handing the book over as one text stood it still
// for 13 s).
constexpr qint64 allowedPause = 1000;

// The longest pause of the event loop while `until` does not hold, from a timer ticking every
// 10 ms; gives up after `limit`.
template <typename Condition>
qint64 longestPause(Condition until, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    if (!QTest::qWaitFor(until, int(limit.count())))
        qWarning("the opening did not end");
    return std::max(longest, clock.elapsed() - last);
}

// One reader over the real reader page.
struct Reader {
    ScreenFixture fixture;
    QPointer<EpubReaderScreen> screen;

    Reader(const QByteArray& book, qint64 inflateLimit, std::chrono::milliseconds timeout,
           EpubReaderScreen::BridgeFactory bridge = {}) {
        fixture.setDirection(Qt::LeftToRight);
        fixture.session->seed(CannedState());
        EpubReaderScreen::Environment environment;
        environment.bridge = std::move(bridge);
        environment.preferences = std::make_shared<MemoryPreferences>();
        environment.openTimeout = timeout;
        environment.inflateLimit = inflateLimit;
        screen =
            fixture.make<EpubReaderScreen>(std::nullopt, epubBook(), book, std::move(environment));
        fixture.show(QSize(900, 700));
    }

    [[nodiscard]] bool ended() const { return screen->isOpened() || screen->isFailed(); }
    [[nodiscard]] QString notice() const {
        auto* notice = screen->failureCover()->findChild<MivoNotice*>();
        auto* text = notice ? notice->findChild<DirectedText*>() : nullptr;
        return text ? text->text() : QString();
    }
};

} // namespace

// The EPUB reader over its real page with books that are large, hostile or not books at all:
// opening ends within its bounds, with a message that says what happened, and the interface
// keeps running meanwhile.
class TestEpubReaderBooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aLargeBookOpensWithoutStoppingTheInterface();
    void aBookThatIsNoBookFailsWithItsReason_data();
    void aBookThatIsNoBookFailsWithItsReason();
    void withoutItsEngineTheReaderSaysTheBookIsNotAvailable();
};

void TestEpubReaderBooks::initTestCase() {
    // The application's code does not link the web engine: it comes with the first reader.
    void* engine = dlopen("libQt6WebEngineCore.so.6", RTLD_LAZY | RTLD_NOLOAD);
    QVERIFY(!engine);
    // The web engine starts once for the whole run; that start is not a book's opening.
    Reader warm(makeEpub(QStringLiteral("Warm"), {{QStringLiteral("One"), QStringLiteral("<p/>")}}),
                64 << 20, std::chrono::seconds(60));
    settle([&] { return warm.ended(); }, "the first book");
    QVERIFY(warm.screen->isOpened());
}

void TestEpubReaderBooks::aLargeBookOpensWithoutStoppingTheInterface() {
    QList<ZipEntry> entries = smallBookEntries();
    entries.append(ZipEntry{"OEBPS/archive.bin", randomBytes(48 << 20)});
    const QByteArray book = zip(entries);
    Reader reader(book, 512 << 20, std::chrono::seconds(120));
    const qint64 pause = longestPause([&] { return reader.ended(); }, std::chrono::seconds(120));
    QVERIFY(reader.screen->isOpened());
    QVERIFY(!reader.screen->isFailed());
    QVERIFY2(pause <= allowedPause,
             qPrintable(QStringLiteral("the interface stopped for %1 ms").arg(pause)));
}

void TestEpubReaderBooks::aBookThatIsNoBookFailsWithItsReason_data() {
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("message");
    // The limit on what a book may inflate to is 8 MiB in these rows.
    QTest::newRow("random bytes") << randomBytes(256 << 10) << QStringLiteral("bookUnreadable");
    QTest::newRow("a zip without a book") << zip({ZipEntry{"notes.txt", "no package here", true}})
                                          << QStringLiteral("bookUnreadable");
    QTest::newRow("inflates past the limit") << bomb(64 << 20) << QStringLiteral("bookTooLarge");
    QTest::newRow("inflates past what it claims")
        << bomb(64 << 20, 2048) << QStringLiteral("bookUnreadable");
}

void TestEpubReaderBooks::aBookThatIsNoBookFailsWithItsReason() {
    QFETCH(QByteArray, book);
    QFETCH(QString, message);
    Reader reader(book, 8 << 20, std::chrono::seconds(20));
    QElapsedTimer clock;
    clock.start();
    const qint64 pause = longestPause([&] { return reader.ended(); }, std::chrono::seconds(25));
    QVERIFY(reader.screen->isFailed());
    // Refused on its own, well before the time-out would have ended the opening.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reader.notice(), AppStrings::of(reader.screen).text(message));
    QVERIFY2(pause <= allowedPause,
             qPrintable(QStringLiteral("the interface stopped for %1 ms").arg(pause)));
}

void TestEpubReaderBooks::withoutItsEngineTheReaderSaysTheBookIsNotAvailable() {
    Reader reader(
        makeEpub(QStringLiteral("Fine"), {{QStringLiteral("One"), QStringLiteral("<p/>")}}),
        8 << 20, std::chrono::seconds(45),
        [] { return createEpubBridge(QStringLiteral("mivo_no_such_engine")); });
    QElapsedTimer clock;
    clock.start();
    settle([&] { return reader.ended(); }, "the opening");
    QVERIFY(reader.screen->isFailed());
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reader.notice(),
             AppStrings::of(reader.screen).text(QStringLiteral("bookNotAvailable")));
}

MIVO_EPUB_TEST_MAIN(TestEpubReaderBooks)

#include "tst_epub_reader_books.moc"
