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
    void direction_data();
    void direction();
    void mixedSentenceOrder_data();
    void mixedSentenceOrder();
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

} // namespace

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
// row), laid out as such a title is (withLatinPhrasesSetApart).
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
    const QString text = sentence == u"{v}" ? withLatinPhrasesSetApart(value)
                                            : strings.text("sentence", {{"v", value}});

    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(directionOf(text, interface));
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();

    QVERIFY(text.contains(left) && text.contains(right));
    const qreal leftX = xOf(line, int(text.indexOf(left)));
    const qreal rightX = xOf(line, int(text.indexOf(right)));
    QVERIFY2(leftX < rightX, qPrintable(QStringLiteral("%1 drawn at %2, %3 at %4")
                                            .arg(left)
                                            .arg(leftX)
                                            .arg(right)
                                            .arg(rightX)));
}

QTEST_MAIN(TestDirectionOf)
#include "tst_direction_of.moc"
