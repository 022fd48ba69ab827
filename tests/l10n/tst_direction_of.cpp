#include "l10n/app_strings.h"
#include "l10n/direction_of.h"

#include <QGlyphRun>
#include <QJsonObject>
#include <QTest>
#include <QTextLayout>

using namespace mivo;
using namespace Qt::StringLiterals;

class TestDirectionOf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void direction_data();
    void direction();
    void mixedSentenceOrder_data();
    void mixedSentenceOrder();
    void titleOrder_data();
    void titleOrder();
};

namespace {

// Where the character at `index` stands on a line laid out by Qt: the middle of its glyphs (the
// cursor positions on both sides of a character are no guide at the edge of an isolate).
qreal xOf(const QTextLine& line, int index) {
    QRectF box;
    for (const QGlyphRun& run : line.glyphRuns(index, 1))
        box |= run.boundingRect();
    return box.center().x();
}

// `left` (its first occurrence) is drawn to the left of `right` (its last one) when Qt lays the
// text out in the direction.
void verifyDrawnInOrder(const QString& text, Qt::LayoutDirection direction, const QString& left,
                        const QString& right) {
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();

    QVERIFY2(text.contains(left) && text.contains(right), qPrintable(text));
    const qreal leftX = xOf(line, int(text.indexOf(left)));
    const qreal rightX = xOf(line, int(text.lastIndexOf(right)));
    QVERIFY2(leftX < rightX, qPrintable(QStringLiteral("%1 drawn at %2, %3 at %4 in %5")
                                            .arg(left)
                                            .arg(leftX)
                                            .arg(right)
                                            .arg(rightX)
                                            .arg(text)));
}

} // namespace

void TestDirectionOf::initTestCase() {
    Q_INIT_RESOURCE(mivo_assets);
}

void TestDirectionOf::direction_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("expected");
    QTest::newRow("english word") << "Svenska" << Qt::LeftToRight;
    QTest::newRow("empty") << "" << Qt::LeftToRight;
    QTest::newRow("one persian letter among latin")
        << QStringLiteral("Grammar \u06A9 handbook") << Qt::RightToLeft;
    QTest::newRow("western year") << "1403" << Qt::LeftToRight;
    QTest::newRow("persian year") << QStringLiteral("\u06F1\u06F4\u06F0\u06F3") << Qt::RightToLeft;
    QTest::newRow("arabic comma only") << QStringLiteral("a\u060Cb") << Qt::RightToLeft;
    QTest::newRow("hebrew is outside the block")
        << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << Qt::LeftToRight;
    QTest::newRow("presentation forms are outside the block")
        << QStringLiteral("\uFEFB") << Qt::LeftToRight;
    QTest::newRow("an isolated persian value does not count")
        << QStringLiteral("Hej, \u2068\u0633\u0627\u0631\u0627\u2069") << Qt::LeftToRight;
    QTest::newRow("persian around an isolated latin value")
        << QStringLiteral("\u2068Hej\u2069 \u0633\u0627\u0631\u0627") << Qt::RightToLeft;
}

void TestDirectionOf::direction() {
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, expected);
    QCOMPARE(directionOf(text), expected);
}

// A translated sentence with a value from the service or the lesson, filled in by the table and
// laid out by Qt in the direction a text element gives it in the interface: the sentence reads
// in the interface's direction and the value keeps its own word order. `left` is drawn to the
// left of `right`. A sentence that is only "{v}" stands for a title shown by itself (a roadmap
// row), laid out as such a title is (displayTitle).
void TestDirectionOf::mixedSentenceOrder_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("english greeting, persian name")
        << "en"
        << "Hej, {v}!" << u"سارا"_s << "Hej" << u"سارا"_s;
    QTest::newRow("english greeting, persian name: the mark ends the line")
        << "en"
        << "Hej, {v}!" << u"سارا"_s << u"سارا"_s << "!";
    QTest::newRow("persian greeting, swedish word")
        << "fa" << u"{v}، سارا"_s << "Hej" << u"سارا"_s << "Hej";
    QTest::newRow("english quotes around a persian title")
        << "en" << u"More like “{v}”"_s << u"کتاب خوب"_s << u"“"_s << u"کتاب"_s;
    QTest::newRow("english quotes around a persian title: closing quote")
        << "en" << u"More like “{v}”"_s << u"کتاب خوب"_s << u"خوب"_s << u"”"_s;
    QTest::newRow("persian label, mixed title keeps its order")
        << "fa" << u"درس بعدی: {v}"_s << u"Siffror: اعداد ۱ تا ۱۰"_s << "Siffror" << u"اعداد"_s;
    QTest::newRow("persian label, mixed title on its left")
        << "fa" << u"درس بعدی: {v}"_s << u"Siffror: اعداد ۱ تا ۱۰"_s << u"اعداد"_s << u"بعدی"_s;
    QTest::newRow("english label, persian section title")
        << "en"
        << "Section 1: {v}" << u"آشنایی و سلام"_s << "Section" << u"آشنایی"_s;
    QTest::newRow("persian label, latin answer words in order")
        << "fa" << u"پاسخ: {v}"_s << u"mår, tack"_s << u"år"_s << "ack";
    QTest::newRow("persian label, latin answer on its left")
        << "fa" << u"پاسخ: {v}"_s << u"mår, tack"_s << "tack" << u"پاسخ"_s;
    QTest::newRow("persian title opening with a swedish greeting: the mark stays after it")
        << "fa"
        << "{v}" << u"Hej! سلام کردن"_s << "Hej"
        << "!";
    QTest::newRow("persian title opening with a swedish greeting: the greeting on the right")
        << "fa"
        << "{v}" << u"Hej! سلام کردن"_s << u"سلام"_s << "!";
    QTest::newRow("persian title ending with a swedish question")
        << "fa"
        << "{v}" << u"درس ۲: Hur mår du?"_s << "du"
        << "?";
    QTest::newRow("persian quotes around a latin title")
        << "fa" << u"«{v}» آماده است"_s << "Hej Sara"
        << "Sara" << u"«"_s;
}

void TestDirectionOf::mixedSentenceOrder() {
    QFETCH(QString, language);
    QFETCH(QString, sentence);
    QFETCH(QString, value);
    QFETCH(QString, left);
    QFETCH(QString, right);
    const bool persian = language == u"fa";
    const AppStrings strings(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                     : QLocale(QLocale::English),
                             QJsonObject{{"sentence", sentence}});
    const Qt::LayoutDirection interface = persian ? Qt::RightToLeft : Qt::LeftToRight;
    const QString text = sentence == u"{v}" ? displayTitle(value, interface)
                                            : strings.text("sentence", {{"v", value}});
    verifyDrawnInOrder(text, directionOf(text, interface), left, right);
}

// A lesson or course title made of a Swedish and a Persian part, as the screens show it: alone
// (the lesson's heading, a course row, a roadmap row, the hero) or inside one of their sentences.
// Its parts follow each other in the interface's reading order everywhere, each keeping its own.
void TestDirectionOf::titleOrder_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key"); // the sentence's key, or none for the title alone
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    const QString hej = u"Hej! سلام کردن"_s;
    const QString jag = u"Jag heter … خودتان را معرفی کنید"_s;
    const QString siffror = u"Siffror: اعداد ۱ تا ۱۰"_s;
    const QString kafe = u"På kaféet: در کافه"_s;
    const QString hur = u"درس ۲: Hur mår du?"_s;
    for (const QString& key : {QString(), u"homeNextLesson"_s, u"youFinished"_s}) {
        const QString place = key.isEmpty() ? u"alone"_s : key;
        QTest::addRow("fa %s: the greeting's mark after it", qPrintable(place))
            << "fa" << key << hej << "Hej"
            << "!";
        QTest::addRow("fa %s: the Swedish part read first", qPrintable(place))
            << "fa" << key << hej << u"سلام"_s << "!";
        QTest::addRow("fa %s: the ellipsis after the words", qPrintable(place))
            << "fa" << key << jag << "heter" << u"…"_s;
        QTest::addRow("fa %s: the Persian part after the ellipsis", qPrintable(place))
            << "fa" << key << jag << u"خودتان"_s << u"…"_s;
        QTest::addRow("fa %s: a colon after the Swedish", qPrintable(place))
            << "fa" << key << siffror << "Siffror"
            << ":";
        QTest::addRow("fa %s: the Persian part on the left", qPrintable(place))
            << "fa" << key << siffror << u"اعداد"_s << "Siffror";
        QTest::addRow("fa %s: a title in Swedish alone", qPrintable(place))
            << "fa" << key << u"Jag heter …"_s << "heter" << u"…"_s;
        QTest::addRow("en %s: the Swedish part read first", qPrintable(place))
            << "en" << key << kafe << u"kaféet"_s << u"در"_s;
        QTest::addRow("en %s: a colon after the Swedish", qPrintable(place))
            << "en" << key << kafe << u"kaféet"_s << ":";
        QTest::addRow("en %s: the Persian part read first", qPrintable(place))
            << "en" << key << hur << u"درس"_s << "Hur";
        QTest::addRow("en %s: the question mark after the question", qPrintable(place))
            << "en" << key << hur << "du"
            << "?";
    }
    QTest::newRow("en courseHeroSection: the label before the title")
        << "en"
        << "courseHeroSection" << kafe << "Section" << u"kaféet"_s;
    QTest::newRow("fa courseHeroExam: the label before the title")
        << "fa"
        << "courseHeroExam" << siffror << "Siffror" << u"آزمون"_s;
}

void TestDirectionOf::titleOrder() {
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(QString, left);
    QFETCH(QString, right);
    const bool persian = language == u"fa";
    const AppStrings strings = AppStrings::load(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                                        : QLocale(QLocale::English));
    const Qt::LayoutDirection interface = persian ? Qt::RightToLeft : Qt::LeftToRight;
    const QString text =
        key.isEmpty() ? displayTitle(title, strings)
                      : strings.text(key, {{"title", displayTitle(title, strings)}, {"n", 1}});
    // Laid out as the screens' text elements lay it out (DirectedText, the rows' painters).
    verifyDrawnInOrder(text, directionOf(text, interface), left, right);
}

QTEST_MAIN(TestDirectionOf)
#include "tst_direction_of.moc"
