#include "ui/mivo_fonts.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

using namespace mivo;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(MivoTextStyle)

namespace {

// The family of the font that draws the text's first glyph.
QString drawingFamily(const QString& text, const MivoTextStyle& style) {
    QTextLayout layout(text, style.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

QImage paintedIcon(MivoIcon icon) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    MivoIconPainter::paint(painter, QRectF(0, 0, 32, 32), icon, 24, Qt::white);
    return image;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void bodyStrongIsBodyInBold();
    void displayFollowsTheInterfaceLanguage_data();
    void displayFollowsTheInterfaceLanguage();
    void assetFontsDrawTheStyles_data();
    void assetFontsDrawTheStyles();
    void iconFontHoldsEveryGlyph();
    void missingGlyphPaintsNothing();
};

void TestTheme::bodyStrongIsBodyInBold() {
    QCOMPARE(MivoText::bodyStrong().weight(), QFont::Bold);
    QCOMPARE(MivoText::bodyStrong(), MivoText::body().withWeight(QFont::Bold));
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
    root.setLocale(locale);
    const MivoTextStyle body = MivoText::body();
    const MivoTextStyle target = mivoTarget(22);

    const MivoTextStyle display = mivoDisplay(&context, 30, MivoColors::gold);
    QCOMPARE(display.families(), QStringList({family, MivoFonts::notoSerif, MivoFonts::vazirmatn}));
    QCOMPARE(display.lineHeight(), lineHeight);
    QCOMPARE(display.weight(), QFont::Medium);
    QCOMPARE(display.size(), 30);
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
    QWidget persian;
    persian.setLocale(QLocale(QLocale::Persian));
    QTest::newRow("body latin") << "Mivo" << MivoText::body() << MivoFonts::vazirmatn;
    QTest::newRow("caption persian") << u"درس"_s << MivoText::caption() << MivoFonts::vazirmatn;
    QTest::newRow("display persian")
        << u"درس"_s << mivoDisplay(&persian, 28) << MivoFonts::persianDisplay;
    QTest::newRow("display latin in the persian interface falls back")
        << "Mivo" << mivoDisplay(&persian, 28) << MivoFonts::notoSerif;
    QTest::newRow("target swedish") << u"Hej på dig"_s << mivoTarget(22) << MivoFonts::notoSerif;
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
        QVERIFY(paintedIcon(icon) != paintedIcon(MivoIcon(0xE000)));
    }
}

void TestTheme::missingGlyphPaintsNothing() {
    // A letter every system font has: the icon font lacks it and must not fall back.
    QVERIFY(!MivoIconPainter::has(MivoIcon(U'A')));
    QImage blank(32, 32, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);
    QCOMPARE(paintedIcon(MivoIcon(U'A')), blank);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
