/*
 * Checks heading detection on made-up pages and the text form in which headings are stored.
 * Helpers build pages from runs of text with exact tops and heights, and detectHeadings() judges a
 * line by its height against the body text, its wording and the room around it. The later tests
 * cover what happens across a page or a whole book: joining, repeats, crowding, levels and the cap
 * on the count. Their pages carry enough body lines to keep the body height at 10, so a line's
 * height divided by 10 is its size factor. The last tests feed good and damaged text to the
 * decoder.
 */
#include "services/reading/detect_headings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mivo;

namespace {

// A top of 500 on this height comes back as a y of 0.5, because headings give their place as a
// share of the page.
constexpr double pageHeight = 1000;
constexpr double body = 10;
// Long enough to count towards the body height, which lines of 7 characters or fewer do not.
const QString bodyText = QStringLiteral("This is ordinary body text of the book.");

TextRun run(const QString& text, double top, double height) {
    return TextRun{text, 50, top, 500, top + height};
}

// A page of body lines from `from`, 12 apart, `count` of them.
QList<TextRun> bodyLines(double from, int count) {
    QList<TextRun> runs;
    for (int i = 0; i < count; ++i)
        runs.append(run(bodyText, from + i * 12, body));
    return runs;
}

PageText page(int number, QList<TextRun> runs) {
    return PageText{number, pageHeight, std::move(runs)};
}

// One page: body lines above and below a line of `text` at 500 of the given height, set tight
// between them or with room around it.
PageText pageWith(const QString& text, double height, bool isolated) {
    const double above = isolated ? 2 * height : 2;
    const double below = isolated ? height : 2;
    // Counts back from the gap: the tenth line starts 12 * 9 after the first and is 10 high, so it
    // ends exactly `above` before 500.
    QList<TextRun> runs = bodyLines(500 - above - body - 12 * 9, 10);
    runs.append(run(text, 500, height));
    runs += bodyLines(500 + height + below, 10);
    return page(1, runs);
}

QStringList textsOf(const QList<Heading>& headings) {
    QStringList texts;
    for (const Heading& heading : headings)
        texts.append(heading.text());
    return texts;
}

// A distinct word for each number, made of letters only, so that headings do not fold together.
QString wordFor(int number) {
    // Writes the number in base 26 with a to z as digits: 0 is "A", 25 is "Z" and 26 is "Ba". The
    // loop body runs before the test so that 0 still gives a letter. Digits would not do, as texts
    // that differ only in their numbers count as the same heading.
    QString word;
    do {
        word.prepend(QChar(u'a' + number % 26));
        number /= 26;
    } while (number > 0);
    word[0] = word[0].toUpper();
    return word;
}

} // namespace

class TestHeadingDetection : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row of the slot with the same name and _data at its end,
    // and finds both by name.
    void candidates_data();
    void candidates();
    void shortLinesGiveNoBodyHeight();
    void runsOnOneLineJoin();
    void bodyHeightIsWeightedByCharacters();
    void repeatLimit_data();
    void repeatLimit();
    void wrappedHeadingsMerge();
    void crowdedPagesKeepNothing();
    void levelsBySizeTiers();
    void countCap_data();
    void countCap();
    void codecRoundTrip();
    void corruptCache_data();
    void corruptCache();
};

void TestHeadingDetection::candidates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("isolated");
    QTest::addColumn<bool>("found");

    // The rows up to the Persian ones try sizes near the limits, where the wording or the room
    // around a line decides. "Results" passes at 1.25 even when tight, at 1.12 only when isolated,
    // and not at 1.08; a numbered line or a chapter word passes at 1.08.
    QTest::newRow("1.25 on size alone") << "Results" << 1.25 << false << true;
    QTest::newRow("1.08 numbered") << "3.2 Results" << 1.08 << false << true;
    QTest::newRow("1.08 unnumbered") << "Results" << 1.08 << false << false;
    QTest::newRow("1.08 numbered with a bracket") << "4) Method" << 1.08 << false << true;
    QTest::newRow("1.08 outline number without text") << "4.2" << 1.08 << false << false;
    QTest::newRow("1.12 numbered") << "Chapter 4" << 1.12 << false << true;
    QTest::newRow("1.12 isolated") << "Results" << 1.12 << true << true;
    QTest::newRow("1.12 tight and unnumbered") << "Results" << 1.12 << false << false;
    QTest::newRow("1.12 isolated but long")
        << "Results of the long and careful study of many things over years" << 1.12 << true
        << false;
    QTest::newRow("1.08 chapter in any case") << "CHAPTER 2 Basics" << 1.08 << false << true;
    QTest::newRow("1.08 part in Roman numbers") << "Part IV" << 1.08 << false << true;
    QTest::newRow("1.08 appendix") << "Appendix B" << 1.08 << false << true;
    QTest::newRow("1.08 appendixes is no appendix") << "Appendixes" << 1.08 << false << false;
    QTest::newRow("1.08 Persian chapter") << "فصل دوم" << 1.08 << false << true;
    QTest::newRow("1.08 Persian part") << "بخش سوم" << 1.08 << false << true;
    QTest::newRow("1.08 Persian introduction") << "مقدمه" << 1.08 << false << true;
    QTest::newRow("1.08 Persian preface") << "پیشگفتار" << 1.08 << false << true;
    QTest::newRow("1.08 Persian contents") << "فهرست مطالب" << 1.08 << false << true;
    QTest::newRow("1.08 Persian digits are not outline numbers")
        << "۳ نتیجه" << 1.08 << false << false;
    QTest::newRow("1.5 Persian heading") << "نتیجه‌گیری" << 1.5 << false << true;

    // From here on the size of 1.5 would be enough by itself, so a refusal comes from the text.
    QTest::newRow("starts lower-case") << "results" << 1.5 << false << false;
    QTest::newRow("starts with a Greek small letter") << "αβγ Results" << 1.5 << false << false;
    QTest::newRow("ends with a comma") << "Results," << 1.5 << false << false;
    QTest::newRow("ends with a Persian semicolon") << "نتایج؛" << 1.5 << false << false;
    QTest::newRow("only digits and punctuation") << "12.5 – 13" << 1.5 << false << false;
    QTest::newRow("one character") << "A" << 1.5 << false << false;
    QTest::newRow("eleven words") << "One two three four five six seven eight nine ten eleven"
                                  << 1.5 << false << false;
    QTest::newRow("ten words") << "One two three four five six seven eight nine ten" << 1.5 << false
                               << true;
    QTest::newRow("a long sentence")
        << "This line is large but it reads like a sentence of the body text." << 1.5 << false
        << false;
    // The closing stop alone does not make a line a sentence: this one has a number in front and
    // few words.
    QTest::newRow("a long numbered heading ending with a stop")
        << "1. Incomprehensibilities and counterrevolutionaries reconsidered." << 1.5 << false
        << true;
    // 2 + 50 + 1 + 50 makes 103 characters in only three words, so the limit on words is not what
    // refuses it.
    QTest::newRow("more than 100 characters")
        << "1 " + QString(50, u'x') + u' ' + QString(50, u'y') << 1.5 << false << false;
}

void TestHeadingDetection::candidates() {
    QFETCH(QString, text);
    QFETCH(double, factor);
    QFETCH(bool, isolated);
    QFETCH(bool, found);
    const QList<Heading> headings = detectHeadings({pageWith(text, body * factor, isolated)});
    QCOMPARE(textsOf(headings), found ? QStringList{text} : QStringList());
    if (found) {
        QCOMPARE(headings.first().page(), 1);
        QCOMPARE(headings.first().y(), 0.5);
        // The only heading size in the document is its largest, so the level is 1 whatever the
        // factor.
        QCOMPARE(headings.first().level(), 1);
    }
}

void TestHeadingDetection::shortLinesGiveNoBodyHeight() {
    // Every line has at most 7 characters: no body text to compare with.
    const QList<PageText> pages{
        page(1, {run("Title", 300, 30), run("1234567", 400, 10), run("Words", 412, 10)})};
    // The title is three times as high as the other lines and still not reported, since size means
    // nothing without a body height.
    QVERIFY(detectHeadings(pages).isEmpty());
    QVERIFY(detectHeadings({}).isEmpty());
    QVERIFY(detectHeadings({page(1, {})}).isEmpty());
}

void TestHeadingDetection::runsOnOneLineJoin() {
    QList<TextRun> runs = bodyLines(100, 10);
    runs.append(run("  Chapter ", 500, 20));
    // Its middle is 512, inside the line from 500 to 520, though its top and bottom are both off
    // by a little.
    runs.append(TextRun{"One", 200, 503, 300, 521});   // its middle lies within the line
    runs.append(TextRun{"   ", 300, 500, 350, 520});   // blank: skipped
    runs.append(TextRun{"Ghost", 300, 510, 350, 510}); // no height: skipped
    runs += bodyLines(600, 10);
    const QList<Heading> headings = detectHeadings({page(1, runs)});
    // The blanks around "Chapter" are gone and a single space joins the two runs.
    QCOMPARE(textsOf(headings), QStringList{"Chapter One"});
}

void TestHeadingDetection::bodyHeightIsWeightedByCharacters() {
    // Few long lines at 10 outweigh many short lines at 14: the body is 10 high and a line of
    // 14 is a heading; the short lines (8 characters) count with their few characters only.
    QList<TextRun> runs;
    // 6 * 200 gives 1200 characters at 10 against 8 * 8 = 64 in the short lines at 14. Counting
    // lines instead would make 14 the body height and leave "Big Title" no larger than the body.
    for (int i = 0; i < 6; ++i)
        runs.append(run(QString(200, u'w'), 100 + i * 12, 10));
    for (int i = 0; i < 8; ++i)
        runs.append(run("notelets", 200 + i * 30, 14)); // lower-case: never headings
    runs.append(run("Big Title", 600, 14));
    QCOMPARE(detectHeadings({page(1, runs)}).size(), 1);
}

void TestHeadingDetection::repeatLimit_data() {
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("found");

    // The rows fit a limit of 8 per cent of the pages, rounded, but never under 3: 8 for 100
    // pages, 4 for 50, and 3 for 20, where 1.6 rounds to 2. A title over the limit is dropped from
    // all its pages, as running headers are, so the result is either every repeat or 0.
    QTest::newRow("100 pages, on 8") << 100 << 8 << 8;
    QTest::newRow("100 pages, on 9") << 100 << 9 << 0;
    QTest::newRow("20 pages, on 3") << 20 << 3 << 3;
    QTest::newRow("20 pages, on 4") << 20 << 4 << 0;
    QTest::newRow("19 pages round 1.52 to 2, at least 3") << 19 << 4 << 0;
    QTest::newRow("50 pages: 4 exactly") << 50 << 4 << 4;
}

void TestHeadingDetection::repeatLimit() {
    QFETCH(int, pageCount);
    QFETCH(int, repeats);
    QFETCH(int, found);
    QList<PageText> pages;
    for (int number = 1; number <= pageCount; ++number) {
        QList<TextRun> runs = bodyLines(100, 20);
        // The page numbers fold together: "Running Title 3" is "running title #".
        if (number <= repeats)
            runs.append(run(QStringLiteral("Running Title %1").arg(number), 600, 15));
        pages.append(page(number, runs));
    }
    QCOMPARE(detectHeadings(pages).size(), found);
}

void TestHeadingDetection::wrappedHeadingsMerge() {
    QList<TextRun> runs = bodyLines(100, 10);
    runs.append(run("The First Part", 400, 15));
    // The first line ends at 415, which leaves a gap of 2; the third starts 38 below the end of
    // this one.
    runs.append(run("Of A Long Title", 417, 15)); // right under it
    runs.append(run("Not Merged", 470, 15));      // too far below the merged pair
    runs += bodyLines(600, 10);
    const QList<Heading> headings = detectHeadings({page(1, runs)});
    QCOMPARE(textsOf(headings), (QStringList{"The First Part Of A Long Title", "Not Merged"}));
    // A merged heading keeps the place of its first line, 400 of 1000.
    QCOMPARE(headings.first().y(), 0.4);
}

void TestHeadingDetection::crowdedPagesKeepNothing() {
    const auto headingsOn = [](int count) {
        QList<TextRun> runs = bodyLines(100, 10);
        for (int i = 0; i < count; ++i)
            runs.append(run(QStringLiteral("Entry %1").arg(wordFor(i)), 300 + i * 100, 15));
        return detectHeadings({page(1, runs)}).size();
    };
    // Three headings on a page are kept, but a fourth empties the page instead of being cut off,
    // as on a contents page.
    QCOMPARE(headingsOn(3), 3);
    QCOMPARE(headingsOn(4), 0);

    // The same heading twice on a page is kept once.
    QList<TextRun> runs = bodyLines(100, 10);
    // Both fold to the same text once the numbers are left out, and the upper one stays.
    runs.append(run("Summary 1", 300, 15));
    runs.append(run("Summary 2", 500, 15));
    QCOMPARE(textsOf(detectHeadings({page(1, runs)})), QStringList{"Summary 1"});
}

void TestHeadingDetection::levelsBySizeTiers() {
    QList<PageText> pages;
    // 19 is close enough to 20 to share its level, while 16 and 12 each open a new one. Each
    // heading has its own page, so crowding plays no part.
    const QList<double> heights{20, 19, 16, 12};
    for (int i = 0; i < heights.size(); ++i) {
        QList<TextRun> runs = bodyLines(100, 10);
        runs.append(run(QStringLiteral("Heading %1").arg(wordFor(i)), 500, heights[i]));
        pages.append(page(i + 1, runs));
    }
    QList<int> levels;
    for (const Heading& heading : detectHeadings(pages))
        levels.append(heading.level());
    // Compared in order, so this also checks that headings come back in page order.
    QCOMPARE(levels, (QList<int>{1, 1, 2, 3}));
}

void TestHeadingDetection::countCap_data() {
    QTest::addColumn<int>("large");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("lowestLevel");

    // Too many headings cost whole levels, the deepest first: 450 lose the 300 of level 3 and
    // leave 150, and 420 lose level 2 and leave 210. Exactly 400 are still allowed.
    QTest::newRow("450, of which 300 level 3") << 75 << 75 << 300 << 150 << 2;
    QTest::newRow("420 of levels 1 and 2") << 210 << 210 << 0 << 210 << 1;
    QTest::newRow("400 stay") << 100 << 100 << 200 << 400 << 3;
}

void TestHeadingDetection::countCap() {
    QFETCH(int, large);
    QFETCH(int, middle);
    QFETCH(int, small);
    QFETCH(int, kept);
    QFETCH(int, lowestLevel);
    QList<double> heights;
    // Heights 20, 16 and 12 are the three sizes that levelsBySizeTiers() finds at levels 1, 2 and
    // 3.
    heights.fill(20, large);
    heights += QList<double>(middle, 16);
    heights += QList<double>(small, 12);
    // Three headings a page, far apart, each with a text of its own.
    QList<PageText> pages;
    // Three is the most that a page may hold before crowding empties it, so only the cap can
    // remove headings here.
    for (int i = 0; i < heights.size(); i += 3) {
        QList<TextRun> runs = bodyLines(80, 5);
        // The last page may be short: 400 headings fill 133 pages and leave one for the next.
        for (int j = i; j < std::min<int>(i + 3, heights.size()); ++j)
            runs.append(
                run(QStringLiteral("Topic %1").arg(wordFor(j)), 300 + (j - i) * 200, heights[j]));
        pages.append(page(int(pages.size()) + 1, runs));
    }
    const QList<Heading> headings = detectHeadings(pages);
    QCOMPARE(headings.size(), kept);
    int lowest = 1;
    // Lowest in rank means the greatest level number, hence the maximum.
    for (const Heading& heading : headings)
        lowest = std::max(lowest, heading.level());
    QCOMPARE(lowest, lowestLevel);
}

void TestHeadingDetection::codecRoundTrip() {
    const QList<Heading> headings{Heading("مقدمه", 3, 0.123456, 1),
                                  Heading("2.1 \"Quoted\" title", 12, 0.5, 3)};
    const QString text = Heading::encodeAll(headings);
    const QList<Heading> decoded = Heading::decodeAll(text);
    QCOMPARE(decoded.size(), 2);
    // The place is written with three decimals, so 0.123456 comes back as 0.123, while 0.5 below
    // survives unchanged and the whole heading compares equal.
    QCOMPARE(decoded[0], Heading("مقدمه", 3, 0.123, 1));
    QCOMPARE(decoded[1], headings[1]);
    QCOMPARE(Heading("A", 1, 0.123456, 2).toJson().value("y").toDouble(), 0.123);
    QVERIFY(Heading::decodeAll(Heading::encodeAll({})).isEmpty());
}

void TestHeadingDetection::corruptCache_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("headings"); // text|page|y|level

    // Text and page are required; a missing place becomes 0 and a missing level 1.
    QTest::newRow("text and page only") << R"([{"t":"A","p":3}])" << QStringList{"A|3|0|1"};
    QTest::newRow("a fractional page is skipped")
        << R"([{"t":"A","p":3.5},{"t":"B","p":4}])" << QStringList{"B|4|0|1"};
    // The fraction is cut before the range is applied: 7.9 becomes 7 and then 3, 2.7 becomes 2,
    // and -2 is raised to 1.
    QTest::newRow("levels cut and kept within 1..3")
        << R"([{"t":"A","p":1,"l":7.9},{"t":"B","p":1,"l":-2},{"t":"C","p":1,"l":2.7}])"
        << QStringList{"A|1|0|3", "B|1|0|1", "C|1|0|2"};
    // A wrong type in the text or page drops the entry, but a wrong place only falls back to 0,
    // and bad entries do not stop the good one after them.
    QTest::newRow("wrong types")
        << R"([{"t":5,"p":1},{"t":"A","p":"1"},3,null,"x",{"t":"B","p":2,"y":"top"}])"
        << QStringList{"B|2|0|1"};
    // Converting such a double to int is undefined in C++, so the range has to be checked before
    // the conversion.
    QTest::newRow("a page beyond any integer is skipped")
        << R"([{"t":"A","p":1e300}])" << QStringList();
    // Text that is no JSON array at all gives an empty list, just as an empty array does.
    QTest::newRow("not JSON") << "[{\"t\":" << QStringList();
    QTest::newRow("an object") << R"({"t":"A","p":3})" << QStringList();
    QTest::newRow("empty text") << "" << QStringList();
}

void TestHeadingDetection::corruptCache() {
    QFETCH(QString, text);
    QFETCH(QStringList, headings);
    QStringList decoded;
    // Writes each heading in one line of text, so that a failed comparison shows all four values
    // at once.
    for (const Heading& heading : Heading::decodeAll(text))
        decoded.append(QStringLiteral("%1|%2|%3|%4")
                           .arg(heading.text())
                           .arg(heading.page())
                           .arg(heading.y())
                           .arg(heading.level()));
    QCOMPARE(decoded, headings);
}

// Runs the tests without a GUI application. The include below brings in the moc code that Q_OBJECT
// needs, because the class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestHeadingDetection)
#include "tst_heading_detection.moc"
