#include "kit/kit_input.h"
#include "kit/kit_rendering.h"
#include "ui/bell_button.h"
#include "ui/motion.h"

#include <QTest>

using namespace mivo;

namespace {

// Light text, muted text and the page's ink told apart by lightness.
bool isLight(const QColor& color) {
    return color.lightness() > 200;
}
bool isMuted(const QColor& color) {
    return color.lightness() > 110 && color.lightness() < 190;
}

} // namespace

class TestBellButton : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void counts_data();
    void counts();
    void circleShowsOnlyUnderTheMouse();
};

void TestBellButton::counts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("persian");
    QTest::newRow("nothing unread") << 0 << ""
                                    << "";
    QTest::newRow("a count below zero") << -3 << ""
                                        << "";
    QTest::newRow("seven") << 7 << "7"
                           << "۷";
    QTest::newRow("ninety-nine") << 99 << "99"
                                 << "۹۹";
    QTest::newRow("a hundred") << 100 << "99+"
                               << "۹۹+";
    QTest::newRow("thousands") << 4321 << "99+"
                               << "۹۹+";
}

void TestBellButton::counts() {
    QFETCH(int, count);
    QFETCH(QString, english);
    QFETCH(QString, persian);
    BellButton bell(count, QStringLiteral("Notifications"));
    QCOMPARE(bell.size(), QSize(44, 44));
    bell.setLocale(QLocale(QLocale::English));
    QCOMPARE(bell.countText(), english);
    bell.setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    QCOMPARE(bell.countText(), persian);

    const QImage ltr = paintedIn(bell, Qt::LeftToRight);
    if (count > 0) {
        // An amber pill 18 high and at least as wide, in the top end corner.
        const QRectF pill = bell.pillRect();
        QCOMPARE(pill.top(), 0.0);
        QCOMPARE(pill.height(), 18.0);
        QVERIFY(pill.width() >= 18.0);
        QCOMPARE(pill.right(), 44.0);
        QCOMPARE(ltr.pixelColor(int(pill.right()) - 4, 9), QColor(MivoColors::gold));
        const QImage rtl = paintedIn(bell, Qt::RightToLeft);
        QCOMPARE(bell.pillRect().left(), 0.0);
        QCOMPARE(rtl.pixelColor(4, 9), QColor(MivoColors::gold));
    } else {
        QVERIFY(bell.pillRect().isEmpty());
        QCOMPARE(ltr.pixelColor(40, 9), QColor(MivoColors::ink));
    }

    // The bell's rim (a line 14 wide, 4.5 below the centre), its knob above the body and the
    // bottom of the clapper below the rim: light while something is unread, muted otherwise.
    const auto drawn = count > 0 ? isLight : isMuted;
    for (int x = 16; x <= 28; ++x)
        QVERIFY2(drawn(ltr.pixelColor(x, 26)), qPrintable(QStringLiteral("rim at %1").arg(x)));
    // The knob, unless a wide pill covers it.
    if (!bell.pillRect().contains(QPointF(21.5, 14.5)))
        QVERIFY(drawn(ltr.pixelColor(21, 14)));
    QVERIFY(drawn(ltr.pixelColor(21, 30)) || drawn(ltr.pixelColor(22, 30)));
    // Nothing between the rim's ends and the circle's edge.
    QCOMPARE(ltr.pixelColor(6, 26), QColor(MivoColors::ink));
}

void TestBellButton::circleShowsOnlyUnderTheMouse() {
    QWidget window;
    window.resize(100, 100);
    auto* bell = new BellButton(0, QStringLiteral("Notifications"), &window);
    window.show();
    // Inside the circle, clear of the bell.
    const QPoint inCircle(22, 40);
    const QPoint outsideCircle(2, 42);
    QImage idle = paintedIn(*bell, Qt::LeftToRight);
    QCOMPARE(idle.pixelColor(inCircle), QColor(MivoColors::ink));

    hoverOver(bell);
    QImage hovered = paintedIn(*bell, Qt::LeftToRight);
    QCOMPARE(hovered.pixelColor(inCircle), QColor(MivoColors::raised));
    QCOMPARE(hovered.pixelColor(outsideCircle), QColor(MivoColors::ink));

    hoverOver(bell, false);
    QCOMPARE(paintedIn(*bell, Qt::LeftToRight).pixelColor(inCircle), QColor(MivoColors::ink));
}

QTEST_MAIN(TestBellButton)
#include "tst_bell_button.moc"
