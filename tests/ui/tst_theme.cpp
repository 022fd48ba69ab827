/*
 * Checks the shared look of the interface: colours against literal values, the contrast of colour
 * pairs, and text styles and icons against the fonts that draw them. The colour tests read values
 * only, while the font and icon tests lay out text or paint into images and examine the glyph runs
 * or pixels. Display styles take their fonts from the locale of a widget, so those tests build
 * widgets with a set locale.
 */
#include "contrast_ratio.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_fonts.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

using namespace mivo;
using namespace Qt::StringLiterals;

// Lets a style be a column of test data, whose values are kept by their meta type.
Q_DECLARE_METATYPE(MivoTextStyle)

namespace {

// The family of the font that draws the text's first glyph.
QString drawingFamily(const QString& text, const MivoTextStyle& style) {
    // Glyph runs exist only once a line has been laid out. Their raw font is the one picked after
    // fallback, which can differ from the first family the style asks for.
    QTextLayout layout(text, style.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

QImage paintedIcon(MivoIcon icon) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, two paintings of the same icon
    // could compare as different.
    image.fill(Qt::black);
    QPainter painter(&image);
    MivoIconPainter::paint(painter, QRectF(0, 0, 32, 32), icon, 24, Qt::white);
    return image;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void palette_data();
    void palette();
    void pairsReachTheirContrast_data();
    void pairsReachTheirContrast();
    void bodyStrongIsBodyInBold();
    void fractionalSizesKeepTheirFraction();
    void displayFollowsTheInterfaceLanguage_data();
    void displayFollowsTheInterfaceLanguage();
    void assetFontsDrawTheStyles_data();
    void assetFontsDrawTheStyles();
    void iconFontHoldsEveryGlyph();
    void missingGlyphPaintsNothing();
};

void TestTheme::palette_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QRgb>("argb");
    QTest::newRow("ink") << MivoColors::ink << 0xFF0E0D0Cu;
    QTest::newRow("surface") << MivoColors::surface << 0xFF22201Eu;
    QTest::newRow("raised") << MivoColors::raised << 0xFF2C2A27u;
    QTest::newRow("line") << MivoColors::line << 0xFF78736Cu;
    QTest::newRow("text") << MivoColors::text << 0xFFF5F3F0u;
    QTest::newRow("muted") << MivoColors::muted << 0xFFA9A5A0u;
    QTest::newRow("onPastel") << MivoColors::onPastel << 0xFF141210u;
    QTest::newRow("blue") << MivoColors::blue << 0xFF1C39BBu;
    QTest::newRow("blueHover") << MivoColors::blueHover << 0xFF2B4BD3u;
    QTest::newRow("blueDeep") << MivoColors::blueDeep << 0xFF1A2554u;
    QTest::newRow("blueLight") << MivoColors::blueLight << 0xFF9FB0F5u;
    QTest::newRow("progress") << MivoColors::progress << 0xFF7489DAu;
    QTest::newRow("gold") << MivoColors::gold << 0xFFEBA53Bu;
    QTest::newRow("onGold") << MivoColors::onGold << 0xFF1A1408u;
    QTest::newRow("danger") << MivoColors::danger << 0xFFF0857Cu;
    QTest::newRow("dangerFill") << MivoColors::dangerFill << 0xFF3D1F1Cu;
    QTest::newRow("peach") << MivoColors::peach << 0xFFF6DCC6u;
    QTest::newRow("divider") << MivoColors::divider << 0xFF34312Du;
    QTest::newRow("field") << MivoColors::field << 0xFF181715u;
    QTest::newRow("fieldError") << MivoColors::fieldError << 0xFFE86A60u;
    // From here on the colours are white with a low alpha, so they tint what lies beneath: 0x24 is
    // 36 of 255, about 14 %.
    QTest::newRow("selectedEntry") << MivoColors::selectedEntry << 0x24FFFFFFu;
    QTest::newRow("hoveredEntry") << MivoColors::hoveredEntry << 0x12FFFFFFu;
    QTest::newRow("hoveredOutline") << MivoColors::hoveredOutline << 0x14FFFFFFu;
    QTest::newRow("hoveredCard") << MivoColors::hoveredCard << 0x0DFFFFFFu;
}

void TestTheme::palette() {
    QFETCH(QColor, color);
    QFETCH(QRgb, argb);
    // Compared as hex text so that a failure shows readable values. rgba() includes the alpha, and
    // leading zeros drop on both sides alike: 0x0DFFFFFF becomes DFFFFFF.
    QCOMPARE(QString::number(color.rgba(), 16).toUpper(), QString::number(argb, 16).toUpper());
}

void TestTheme::pairsReachTheirContrast_data() {
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<qreal>("least");
    // Text 4.5:1; the border that shows where a field or a control is 3:1, on every fill it
    // sits on (idle field, secondary button, disabled or hovered fill).
    QTest::newRow("text on ink") << MivoColors::text << MivoColors::ink << 4.5;
    QTest::newRow("muted on ink") << MivoColors::muted << MivoColors::ink << 4.5;
    QTest::newRow("muted on surface") << MivoColors::muted << MivoColors::surface << 4.5;
    QTest::newRow("line on field") << MivoColors::line << MivoColors::field << 3.0;
    QTest::newRow("line on surface") << MivoColors::line << MivoColors::surface << 3.0;
    QTest::newRow("line on raised") << MivoColors::line << MivoColors::raised << 3.0;
    QTest::newRow("line on ink") << MivoColors::line << MivoColors::ink << 3.0;
}

void TestTheme::pairsReachTheirContrast() {
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(qreal, least);
    const qreal ratio = mivo::test::contrastRatio(foreground, background);
    QVERIFY2(ratio >= least, qPrintable(QString::number(ratio, 'f', 2)));
}

void TestTheme::bodyStrongIsBodyInBold() {
    QCOMPARE(MivoText::bodyStrong().weight(), QFont::Bold);
    // The expected style is derived from body and not spelled out, so the test still holds when
    // body itself is changed.
    QCOMPARE(MivoText::bodyStrong(), MivoText::body().withWeight(QFont::Bold));
}

// Measures one sentence at 18 and at 18.48, both as laid out and as painted. The widths must grow
// by 18.48 / 18, about 1.027; a size cut down to 18 would give 1, which misses by far more than
// the tolerance of 0.005.
void TestTheme::fractionalSizesKeepTheirFraction() {
    const QString text = u"Jag lär mig svenska varje dag, steg för steg."_s;
    // Returns the laid out width and the rightmost bright column. The sentence must stay on one
    // row within the 800 px, because a wrapped one would report the place of the wrap instead.
    const auto inkWidth = [&](qreal size) {
        MivoTextPainter painter(text, MivoText::body().withSize(size), Qt::LeftToRight);
        QImage image(800, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        painter.layout(image.width());
        {
            // The block ends the QPainter before the pixels are read.
            QPainter onto(&image);
            painter.paint(onto, QPointF(0, 0));
        }
        // Since x only grows, this ends as the last column with a bright pixel. The threshold of
        // 128 leaves out the faint edge of antialiased glyphs.
        int right = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) > 128)
                    right = x;
        return std::pair(painter.naturalWidth(), right);
    };
    const auto [laidWhole, paintedWhole] = inkWidth(18);
    const auto [laidFraction, paintedFraction] = inkWidth(18.48);
    const qreal ratio = 18.48 / 18;
    QVERIFY2(qAbs(laidFraction / laidWhole - ratio) < 0.005,
             qPrintable(QString::number(laidFraction)));
    // Painted widths are whole columns: on a text 400 px wide, one column is 0.0025 of the width.
    // A much shorter sentence would make this check too coarse for its tolerance.
    QVERIFY2(qAbs(qreal(paintedFraction) / paintedWhole - ratio) < 0.005,
             qPrintable(QString::number(paintedFraction)));
}

void TestTheme::displayFollowsTheInterfaceLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("lineHeight");
    QTest::newRow("fa") << QLocale(QLocale::Persian, QLocale::Iran) << MivoFonts::persianDisplay
                        << 1.5;
    QTest::newRow("en") << QLocale(QLocale::English) << MivoFonts::notoSerif << 1.2;
    QTest::newRow("de") << QLocale(QLocale::German) << MivoFonts::notoSerif << 1.2;
}

void TestTheme::displayFollowsTheInterfaceLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(QString, family);
    QFETCH(qreal, lineHeight);
    QWidget root;
    QWidget context(&root);
    // Set on the parent after the child exists: the context has no locale of its own and must take
    // on the one passed down by QWidget.
    root.setLocale(locale);
    // Both are taken before the display style is made, to be compared with fresh ones after it.
    const MivoTextStyle body = MivoText::body();
    const MivoTextStyle target = mivoTarget(22);

    const MivoTextStyle display = mivoDisplay(&context, 30, MivoColors::gold);
    // In English and German the list holds notoSerif twice, once as the language's family and once
    // as the fallback.
    QCOMPARE(display.families(), QStringList({family, MivoFonts::notoSerif, MivoFonts::vazirmatn}));
    QCOMPARE(display.lineHeight(), lineHeight);
    QCOMPARE(display.weight(), QFont::Medium);
    QCOMPARE(display.size(), 30.0);
    QCOMPARE(display.color(), MivoColors::gold);
    // The fixed styles and the target style do not follow the language.
    QCOMPARE(MivoText::body(), body);
    QCOMPARE(mivoTarget(22), target);
    QCOMPARE(target.families(),
             QStringList({MivoFonts::notoSerif, MivoFonts::notoSerifKorean, MivoFonts::vazirmatn}));
}

void TestTheme::assetFontsDrawTheStyles_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<MivoTextStyle>("style");
    QTest::addColumn<QString>("family");
    // This widget is gone when the rows run, so a style must carry its families itself and not
    // look them up later.
    QWidget persian;
    persian.setLocale(QLocale(QLocale::Persian));
    QTest::newRow("body latin") << "Mivo" << MivoText::body() << MivoFonts::vazirmatn;
    QTest::newRow("caption persian") << u"درس"_s << MivoText::caption() << MivoFonts::vazirmatn;
    QTest::newRow("display persian")
        << u"درس"_s << mivoDisplay(&persian, 28) << MivoFonts::persianDisplay;
    // The Persian display family comes first but does not draw these Latin letters, so the next
    // family in the list does.
    QTest::newRow("display latin in the persian interface falls back")
        << "Mivo" << mivoDisplay(&persian, 28) << MivoFonts::notoSerif;
    QTest::newRow("target swedish") << u"Hej på dig"_s << mivoTarget(22) << MivoFonts::notoSerif;
    // Neither serif family at the head of the target style draws this script, which leaves it to
    // vazirmatn, the last in the list.
    QTest::newRow("target persian falls back")
        << u"سلام"_s << mivoTarget(22) << MivoFonts::vazirmatn;
}

void TestTheme::assetFontsDrawTheStyles() {
    QFETCH(QString, text);
    QFETCH(MivoTextStyle, style);
    QFETCH(QString, family);
    QCOMPARE(drawingFamily(text, style), family);
}

void TestTheme::iconFontHoldsEveryGlyph() {
    for (MivoIcon icon : allMivoIcons) {
        QVERIFY2(MivoIconPainter::has(icon), qPrintable(QString::number(uint(icon), 16)));
        // Having a glyph is not enough, it must also paint something of its own. No icon in the
        // list may use 0xE000 itself, or it would be compared with its own picture.
        QVERIFY(paintedIcon(icon) != paintedIcon(MivoIcon(0xE000)));
    }
}

void TestTheme::missingGlyphPaintsNothing() {
    // A letter every system font has: the icon font lacks it and must not fall back.
    QVERIFY(!MivoIconPainter::has(MivoIcon(U'A')));
    // Size, format and fill must match those in paintedIcon, because images that differ in any of
    // them are not equal.
    QImage blank(32, 32, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);
    QCOMPARE(paintedIcon(MivoIcon(U'A')), blank);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
