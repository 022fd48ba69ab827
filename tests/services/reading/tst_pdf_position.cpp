/*
 * Checks how a PDF reading position, a page number plus a fraction of that page's height, is
 * converted. PdfPosition turns it into text and back, and into progress through the book. The
 * pdfview functions map it to and from a scrolled view, or from a fraction of the book. QTest runs
 * a _data slot before the slot it is named after and calls that slot once per row, so the tables
 * hold the cases and the slots compare. No state passes between tests.
 */
#include "services/reading/pdf_position.h"

#include <QTest>

#include <optional>

using namespace mivo;

// Makes the optional known to Qt's meta-type system, through which QTest columns and QFETCH carry
// their values.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestPdfPosition : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void locator_data();
    void locator();
    void progress_data();
    void progress();
    void equalityFollowsTheLocator();
    void viewPosition_data();
    void viewPosition();
    void viewTarget();
    void fractionOfTheBook_data();
    void fractionOfTheBook();
};

void TestPdfPosition::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("totalPages");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("locator");

    // An empty optional means that the caller gives no page count, so the page has no upper bound
    // other than the 64-bit range.
    const std::optional<qint64> any;
    QTest::newRow("page alone") << "7" << any << true << qint64(7) << 0.0 << "7";
    QTest::newRow("one digit after the stop is tens of hundredths")
        << " 7.5 " << any << true << qint64(7) << 0.5 << "7.50";
    QTest::newRow("3.5 is half way down page 3")
        << "3.5" << any << true << qint64(3) << 0.5 << "3.50";
    QTest::newRow("two digits") << "12.05" << any << true << qint64(12) << 0.05 << "12.05";
    QTest::newRow("leading zeros") << "007.99" << any << true << qint64(7) << 0.99 << "7.99";
    QTest::newRow("page 0 becomes 1") << "0" << any << true << qint64(1) << 0.0 << "1";
    // A page past the end is cut to the last page instead of being refused: 12 of 10 gives 10.
    QTest::newRow("beyond the book")
        << "12" << std::optional<qint64>(10) << true << qint64(10) << 0.0 << "10";
    // A count of 0 sets no bound, just like an absent one. Clamping to it would leave no valid
    // page, as pages start at 1.
    QTest::newRow("no page count")
        << "12" << std::optional<qint64>(0) << true << qint64(12) << 0.0 << "12";
    // The page number has 30 digits, so a plain 64-bit conversion would fail on it. It still
    // counts as a very large page and is cut to 300, and the .25 behind it is kept.
    QTest::newRow("longer than 64 bits is clamped to the book")
        << "123456789012345678901234567890.25" << std::optional<qint64>(300) << true << qint64(300)
        << 0.25 << "300.25";
    QTest::newRow("longer than 64 bits saturates")
        << "99999999999999999999999" << any << true << std::numeric_limits<qint64>::max() << 0.0
        << QString::number(std::numeric_limits<qint64>::max());
    QTest::newRow("largest 64-bit page")
        << "9223372036854775807" << any << true << std::numeric_limits<qint64>::max() << 0.0
        << "9223372036854775807";
    // Refused are three decimals, a missing side of the stop, signs, a decimal comma, a second
    // stop, a space inside, blank text and a digit outside ASCII. Spaces around the number are
    // accepted, as the " 7.5 " row shows.
    for (const char* bad :
         {"3.123", "3.", ".5", "-3", "3,5", "abc", "", " ", "+3", "3.5.1", "\u06F3", "3 .5"})
        QTest::newRow(qPrintable(QStringLiteral("refused: \"%1\"").arg(QString::fromUtf8(bad))))
            << QString::fromUtf8(bad) << any << false << qint64(0) << 0.0 << QString();
    QTest::newRow("no text") << QString() << any << false << qint64(0) << 0.0 << QString();
}

void TestPdfPosition::parse() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, totalPages);
    QFETCH(bool, valid);
    const std::optional<PdfPosition> position = PdfPosition::parse(text, totalPages);
    QCOMPARE(position.has_value(), valid);
    // A refused row ends here. The optional is empty then, and reading through it would be
    // undefined.
    if (!valid)
        return;
    QFETCH(qint64, page);
    QFETCH(double, offset);
    QFETCH(QString, locator);
    QCOMPARE(position->page(), page);
    // QCOMPARE allows doubles a relative tolerance, so an expected 0.0 is met by exact zero alone.
    QCOMPARE(position->offset(), offset);
    QCOMPARE(position->locator(), locator);
}

void TestPdfPosition::locator_data() {
    QTest::addColumn<qint64>("page");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("locator");

    QTest::newRow("top of the page") << qint64(4) << 0.0 << "4";
    QTest::newRow("below half a hundredth") << qint64(4) << 0.004 << "4";
    QTest::newRow("half a hundredth rounds up") << qint64(4) << 0.005 << "4.01";
    // 0.125 is exact in binary, so this row really tests a tie: 12.5 hundredths become 13, where
    // rounding to even would give 12.
    QTest::newRow("12.5 hundredths rounds away from zero") << qint64(4) << 0.125 << "4.13";
    QTest::newRow("one digit padded") << qint64(4) << 0.05 << "4.05";
    // The fraction stops at 99 hundredths. Rounding 1.5 or 0.999 up to a whole page would need a
    // third digit, which parse() refuses.
    QTest::newRow("past the page") << qint64(4) << 1.5 << "4.99";
    QTest::newRow("above the page") << qint64(4) << -0.3 << "4";
    QTest::newRow("not a number") << qint64(4) << std::nan("") << "4";
    QTest::newRow("just under the bound") << qint64(2) << 0.994 << "2.99";
}

// The second comparison holds even for rows such as 0.004 or not-a-number because positions are
// equal when their locators are: both sides write "4".
void TestPdfPosition::locator() {
    QFETCH(qint64, page);
    QFETCH(double, offset);
    QFETCH(QString, locator);
    QCOMPARE(PdfPosition(page, offset).locator(), locator);
    // What is written reads back as the same position.
    QCOMPARE(PdfPosition::parse(locator), std::optional(PdfPosition(page, offset)));
}

void TestPdfPosition::progress_data() {
    QTest::addColumn<qint64>("page");
    QTest::addColumn<double>("offset");
    QTest::addColumn<qint64>("totalPages");
    QTest::addColumn<double>("progress");

    QTest::newRow("first page") << qint64(1) << 0.0 << qint64(10) << 0.0;
    // Where the learner is: on the last page the book is read.
    QTest::newRow("end of the last page") << qint64(10) << 0.99 << qint64(10) << 1.0;
    // The last page counts as fully read from its top, whatever the offset. Page 10 of 10 at 0.0
    // would otherwise give 9 / 10 = 0.9.
    QTest::newRow("top of the last page") << qint64(10) << 0.0 << qint64(10) << 1.0;
    QTest::newRow("the only page") << qint64(1) << 0.0 << qint64(1) << 1.0;
    // Before the last page, progress is the pages above plus the offset, over the count: (9 - 1 +
    // 0.5) / 10 = 0.85.
    QTest::newRow("end of the page before the last") << qint64(9) << 0.5 << qint64(10) << 0.85;
    // Without pages the result is 0.0, which keeps the division by the count from being reached
    // with zero.
    QTest::newRow("no pages") << qint64(5) << 0.5 << qint64(0) << 0.0;
    QTest::newRow("beyond the book") << qint64(12) << 0.0 << qint64(10) << 1.0;
    QTest::newRow("half way") << qint64(6) << 0.0 << qint64(10) << 0.5;
}

void TestPdfPosition::progress() {
    QFETCH(qint64, page);
    QFETCH(double, offset);
    QFETCH(qint64, totalPages);
    QFETCH(double, progress);
    QCOMPARE(PdfPosition(page, offset).progress(totalPages), progress);
}

void TestPdfPosition::equalityFollowsTheLocator() {
    QCOMPARE(PdfPosition(3, 0.501), PdfPosition(3, 0.5));
    // Equal positions must hash alike, or a QHash or QSet would treat 0.501 and 0.5 as two keys.
    // Both write "3.50".
    QCOMPARE(qHash(PdfPosition(3, 0.501)), qHash(PdfPosition(3, 0.5)));
    QVERIFY(PdfPosition(3, 0.5) != PdfPosition(3, 0.51));
    QVERIFY(PdfPosition(3, 0.5) != PdfPosition(4, 0.5));
}

void TestPdfPosition::viewPosition_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("height");

    QTest::newRow("top of the book") << 0.0 << 2 << qint64(1) << 0.0 << 600.0;
    QTest::newRow("in the gap above page 2") << 1005.0 << 2 << qint64(2) << 0.0 << 600.0;
    // The view ends at 1512 + 600 = 2112, past the book's end at 2012, yet the offset is (1512 -
    // 1012) / 1000 = 0.5. The rule for the end of the book applies only while the view's top is
    // above the last page.
    QTest::newRow("half way down page 2") << 1512.0 << 2 << qint64(2) << 0.5 << 600.0;
    QTest::newRow("at the bottom edge of page 1") << 1000.0 << 2 << qint64(2) << 0.0 << 600.0;
    // 999 / 1000 would round to 100 hundredths, so the offset is held at 0.99 and the page stays
    // 1.
    QTest::newRow("near the end of page 1") << 999.0 << 2 << qint64(1) << 0.99 << 600.0;
    QTest::newRow("past the last page") << 5000.0 << 2 << qint64(2) << 0.0 << 600.0;
    // A view taller than what is left of the book cannot bring the last page to its top: with
    // the end of the book in sight, the learner is on the last page.
    QTest::newRow("the last page wholly in sight") << 990.0 << 2 << qint64(2) << 0.0 << 1100.0;
    QTest::newRow("the whole book in sight") << 0.0 << 2 << qint64(2) << 0.0 << 2100.0;
    // This view ends at 990 + 1000 = 1990, 22 short of the book's end, so the page at its top
    // counts. With a height of 1100 it ends at 2090 and page 2 counts.
    QTest::newRow("the end just out of sight") << 990.0 << 2 << qint64(1) << 0.99 << 1000.0;
}

void TestPdfPosition::viewPosition() {
    QFETCH(double, top);
    QFETCH(int, pageCount);
    QFETCH(qint64, page);
    QFETCH(double, offset);
    QFETCH(double, height);
    // Two pages of height 1000 with a gap of 12 between them: page 1 covers 0 to 1000 and page 2
    // covers 1012 to 2012.
    const QList<QRectF> pages{QRectF(0, 0, 800, 1000), QRectF(0, 1012, 800, 1000)};
    const std::optional<PdfPosition> position =
        pdfview::positionOf(pages.mid(0, pageCount), QRectF(0, top, 800, height));
    QVERIFY(position);
    QCOMPARE(position->page(), page);
    QCOMPARE(position->offset(), offset);
    QVERIFY(!pdfview::positionOf({}, QRectF(0, 0, 800, 600)));
}

void TestPdfPosition::viewTarget() {
    const QList<QRectF> pages{QRectF(0, 0, 800, 1000), QRectF(0, 1012, 800, 1000)};
    const QRectF visible(100, 300, 600, 400);

    // At offset 0 there is no centre, only a page to go to.
    const auto top = pdfview::targetOf(pages, visible, PdfPosition(2, 0));
    QVERIFY(top && !top->centre);
    QCOMPARE(top->page, qint64(2));

    // The view's top lands half way down page 2; the horizontal scroll stays.
    const auto half = pdfview::targetOf(pages, visible, PdfPosition(2, 0.5));
    QVERIFY(half && half->centre);
    // The centre lies half the view's height, 200, below the wanted top at 1012 + 500. Its x is
    // that of the present view: 100 + 600 / 2 = 400.
    QCOMPARE(*half->centre, QPointF(400, 1012 + 500 + 200));
    QCOMPARE(pdfview::positionOf(pages, QRectF(100, half->centre->y() - 200, 600, 400)),
             std::optional(PdfPosition(2, 0.5)));

    // Page 9 is cut to the last page, 2, while its offset of 0.25 is kept and measured on that
    // page.
    const auto beyond = pdfview::targetOf(pages, visible, PdfPosition(9, 0.25));
    QVERIFY(beyond && beyond->centre);
    QCOMPARE(beyond->page, qint64(2));
    QCOMPARE(beyond->centre->y(), 1012.0 + 250 + 200);

    // An offset that is not a number is handled as the top of the page, so no such value reaches
    // the view's coordinates.
    const auto broken = pdfview::targetOf(pages, visible, PdfPosition(1, std::nan("")));
    QVERIFY(broken && !broken->centre);
    QVERIFY(!pdfview::targetOf({}, visible, PdfPosition(1, 0.5)));
}

void TestPdfPosition::fractionOfTheBook_data() {
    QTest::addColumn<qint64>("pageCount");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("locator");

    QTest::newRow("the end") << qint64(10) << 1.0 << "10.99";
    // A quarter of 10 pages is 2.5 pages: two whole ones are passed, which puts the place half way
    // down page 3.
    QTest::newRow("a quarter") << qint64(10) << 0.25 << "3.50";
    QTest::newRow("before the start") << qint64(10) << -1.0 << "1";
    QTest::newRow("past the end") << qint64(10) << 4.0 << "10.99";
    QTest::newRow("no pages") << qint64(0) << 0.5 << "1";
}

void TestPdfPosition::fractionOfTheBook() {
    QFETCH(qint64, pageCount);
    QFETCH(double, fraction);
    QFETCH(QString, locator);
    QCOMPARE(pdfview::positionAt(pageCount, fraction).locator(), locator);
}

// Runs the test with a core application and no window system. The .moc include below is needed
// because a class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestPdfPosition)
#include "tst_pdf_position.moc"
