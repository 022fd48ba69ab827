/*
 * Tests a text label by painting it and by asking its heights. The painting tests compare pixels:
 * which side the text stands on under each layout direction, and which end is lost when one line
 * is too narrow. The measuring tests ask a height for some widths, change the text, line limit or
 * style, and ask again, so that a height kept from before the change would show. An English and a
 * Persian sentence, one for each writing direction, serve as the material.
 */
#include "kit_rendering.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"

#include <QTest>

using namespace mivo;

namespace {

const QString english = QStringLiteral("The Little Prince and the Grammar Handbook");
const QString persian = QStringLiteral("شازده کوچولو و کتاب دستور زبان سوئدی");

// The columns in which anything but the background is painted.
std::pair<int, int> inkColumns(const QImage& image) {
    // An image with no ink gives {width, -1}, a first column beyond the last.
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Whatever differs from this colour counts as ink, so the image must have been painted
            // on a background of exactly MivoColors::ink.
            if (image.pixelColor(x, y) != QColor(MivoColors::ink)) {
                first = std::min(first, x);
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// The strip must lie inside the image: QImage::copy fills what lies beyond the edge with zero
// pixels rather than failing.
QImage columns(const QImage& image, int from, int width) {
    return image.copy(from, 0, width, image.height());
}

} // namespace

class TestDirectedText : public QObject {
    Q_OBJECT

private slots:
    void standsAtTheStartSide_data();
    void standsAtTheStartSide();
    void ellipsisCutsAtTheTextsOwnEnd_data();
    void ellipsisCutsAtTheTextsOwnEnd();
    void aChangeIsMeasuredAgain_data();
    void aChangeIsMeasuredAgain();
    void noWidthKeepsItsHeightFromBeforeAChange();
};

// The side follows the surrounding direction and not the script: both sentences stand left in a
// left-to-right layout and right in a right-to-left one.
void TestDirectedText::standsAtTheStartSide_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("surrounding");
    QTest::addColumn<bool>("atTheLeft");
    QTest::newRow("english in ltr") << english << Qt::LeftToRight << true;
    QTest::newRow("english in rtl") << english << Qt::RightToLeft << false;
    QTest::newRow("persian in ltr") << persian << Qt::LeftToRight << true;
    QTest::newRow("persian in rtl") << persian << Qt::RightToLeft << false;
}

void TestDirectedText::standsAtTheStartSide() {
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, surrounding);
    QFETCH(bool, atTheLeft);
    DirectedText label(text, MivoText::body());
    const int width = label.sizeHint().width();
    // The image is 200 pixels wider than the text, so the two sides are far apart: ink starts near
    // column 0 or near column 200, with a few pixels allowed for glyph edges.
    const QImage image =
        paintedIn(label, surrounding, QSize(width + 200, label.sizeHint().height()));
    const auto [first, last] = inkColumns(image);
    if (atTheLeft)
        QVERIFY2(first < 4 && last < width + 4, qPrintable(QString::number(first)));
    else
        QVERIFY2(first > 196 && last > image.width() - 5, qPrintable(QString::number(first)));
}

void TestDirectedText::ellipsisCutsAtTheTextsOwnEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("surrounding");
    // The text's start is kept: its left end for English, its right end for Persian.
    QTest::newRow("english") << english << Qt::LeftToRight;
    QTest::newRow("persian") << persian << Qt::RightToLeft;
}

void TestDirectedText::ellipsisCutsAtTheTextsOwnEnd() {
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, surrounding);
    DirectedText whole(text, MivoText::body());
    DirectedText cut(text, MivoText::body());
    cut.setMaxLines(1);
    cut.setEllipsis(true);
    const int height = whole.sizeHint().height();
    const int width = whole.sizeHint().width();
    // Both stand at the start side, so the text's start lies at the same edge in both.
    const QImage full = paintedIn(whole, surrounding, QSize(width, height));
    const QImage shortened = paintedIn(cut, surrounding, QSize(width / 2, height));
    // Half the width would wrap the whole text, so equal heights show that the limit of one line
    // holds.
    QCOMPARE(cut.heightForWidth(width / 2), height);
    // Strips are taken from the edge where the text starts. With a width of 300 the cut image is
    // 150 wide, and for Persian the kept strips begin at 90 and 240, both 60 from the right edge.
    // The cut end is compared at the same distance from the start: columns 0 and 150.
    const bool keepsLeft = text == english;
    const int kept = 60;
    QCOMPARE(columns(shortened, keepsLeft ? 0 : width / 2 - kept, kept),
             columns(full, keepsLeft ? 0 : width - kept, kept));
    // The other end differs: the ellipsis stands there.
    QVERIFY(columns(shortened, keepsLeft ? width / 2 - 12 : 0, 12) !=
            columns(full, keepsLeft ? width / 2 - 12 : width - width / 2, 12));
}

void TestDirectedText::aChangeIsMeasuredAgain_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("text") << "text";
    QTest::newRow("line limit") << "line limit";
    QTest::newRow("style") << "style";
}

// The heights given are kept by width while the text stays as it is; whatever changes its
// measure asks the layout for them again.
void TestDirectedText::aChangeIsMeasuredAgain() {
    QFETCH(QString, change);
    QWidget holder;
    auto* text = new DirectedText(english, MivoText::body(), &holder);
    // A third of the one-line width forces several lines, so a longer text, a limit of one line
    // and another style can each alter the height.
    const int width = text->sizeHint().width() / 3;
    const int before = text->heightForWidth(width);
    // Asked twice, so that the height for this width has been given and repeated before the
    // change.
    QCOMPARE(text->heightForWidth(width), before);
    // The last branch takes any other name as the style change, so a new row needs a branch of its
    // own.
    if (change == u"text")
        text->setText(english + QLatin1Char(' ') + english);
    else if (change == u"line limit")
        text->setMaxLines(1);
    else
        text->setStyle(mivoDisplay(text, 32));
    const int after = text->heightForWidth(width);
    QVERIFY2(after != before,
             qPrintable(QStringLiteral("%1 stayed at %2").arg(change).arg(before)));
}

// Widths asked before a change are asked again after it, among others: each gets the height of the
// text as it now is.
void TestDirectedText::noWidthKeepsItsHeightFromBeforeAChange() {
    QWidget holder;
    auto* text = new DirectedText(english, MivoText::body(), &holder);
    const int width = text->sizeHint().width() / 3;
    // The results are dropped; the calls are there so that three widths have been measured with
    // the old text.
    for (const int asked : {width, width * 2, width * 3})
        text->heightForWidth(asked);
    text->setText(english + QLatin1Char(' ') + english);
    // A label that has never been asked a height with the old text gives the expected values.
    DirectedText fresh(text->text(), MivoText::body());
    // The width not asked before comes first. If that call alone renewed the measure, the three
    // older widths after it would still answer with the old text's heights.
    for (const int asked : {width * 4, width, width * 2, width * 3})
        QCOMPARE(text->heightForWidth(asked), fresh.heightForWidth(asked));
}

QTEST_MAIN(TestDirectedText)
#include "tst_directed_text.moc"
