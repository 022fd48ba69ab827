/*
 * Checks how the progress bar, progress ring and spinner draw their values, and what the bar tells
 * assistive tools. Data rows give a value and a layout direction; the widget is painted into an
 * image, and pixels chosen by geometry are compared with the fill and track colours. Ring and
 * spinner share one helper that turns a clock angle into a pixel. The spinner is also followed
 * through showing, hiding and changes of the reduced-motion setting, which is global and is reset
 * after each test.
 */
#include "kit_rendering.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_progress_ring.h"
#include "ui/kit/mivo_spinner.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QTest>

#include <cmath>

using namespace mivo;

namespace {

// A point on the ring's centre line, at an angle clockwise from 12 o'clock.
QPoint onRing(int diameter, qreal stroke, qreal degrees) {
    // The centre line runs half a stroke inside the edge. For 92 and 9 the radius is 41.5, so 30
    // degrees gives (66.75, 10.06), rounded to (67, 10). Sine goes with x and cosine is subtracted
    // from y because angles start at the top and y grows downwards.
    const qreal radius = (diameter - stroke) / 2;
    const qreal radians = qDegreesToRadians(degrees);
    return QPointF(diameter / 2.0 + radius * std::sin(radians),
                   diameter / 2.0 - radius * std::cos(radians))
        .toPoint();
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT

private slots:
    // The setting outlives a test, so without this a spinner in a later test could stand still.
    void cleanup() { MivoMotion::setReduced(false); }

    void barGrowsFromTheStartSide_data();
    void barGrowsFromTheStartSide();
    void barAnnouncesWholePercent_data();
    void barAnnouncesWholePercent();
    void ringSweepsByDirection_data();
    void ringSweepsByDirection();
    void spinnerStroke_data();
    void spinnerStroke();
    void spinnerStandsStillUnderReducedMotion();
};

void TestProgress::barGrowsFromTheStartSide_data() {
    QTest::addColumn<qreal>("value");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("leftFilled");
    QTest::addColumn<bool>("rightFilled");
    QTest::newRow("quarter ltr") << 0.25 << Qt::LeftToRight << true << false;
    QTest::newRow("quarter rtl") << 0.25 << Qt::RightToLeft << false << true;
    QTest::newRow("above one is full") << 1.4 << Qt::RightToLeft << true << true;
    QTest::newRow("below zero is empty") << -0.2 << Qt::LeftToRight << false << false;
}

void TestProgress::barGrowsFromTheStartSide() {
    QFETCH(qreal, value);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, leftFilled);
    QFETCH(bool, rightFilled);
    MivoProgressBar bar(value, 10);
    const QImage image = paintedIn(bar, direction, QSize(200, 10));
    const QColor fill = MivoColors::progress;
    const QColor track = MivoColors::raised;
    // The samples lie 20 px from either end. A quarter of 200 px is 50 px: it covers x = 20 from
    // the left, or x = 180 from the right, but never both.
    QCOMPARE(image.pixelColor(20, 5), leftFilled ? fill : track);
    QCOMPARE(image.pixelColor(180, 5), rightFilled ? fill : track);
}

void TestProgress::barAnnouncesWholePercent_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<QString>("text");
    // Qt Test reads a plain literal for a QString column as UTF-8, which the Persian rows need.
    QTest::newRow("0.42") << QLocale::English << 0.42 << "42%";
    QTest::newRow("above one") << QLocale::English << 1.4 << "100%";
    QTest::newRow("below zero") << QLocale::English << -0.2 << "0%";
    QTest::newRow("rounds to nearest") << QLocale::English << 0.426 << "43%";
    // 0.125 has an exact binary form, so this is a true tie at 12.5.
    QTest::newRow("half rounds up") << QLocale::English << 0.125 << "13%";
    // The Persian interface hears Persian digits and its own percent sign.
    QTest::newRow("Persian") << QLocale::Persian << 0.426 << "۴۳٪";
    QTest::newRow("Persian, full") << QLocale::Persian << 1.0 << "۱۰۰٪";
}

void TestProgress::barAnnouncesWholePercent() {
    QFETCH(QLocale::Language, language);
    QFETCH(qreal, value);
    QFETCH(QString, text);
    MivoProgressBar bar(0, 6);
    bar.setLocale(QLocale(language));
    bar.setLabel(QStringLiteral("Course progress"));
    // The value arrives after construction, as do locale and label, so the node must report what
    // was set last and not the initial 0.
    bar.setValue(value);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(node->role(), QAccessible::ProgressBar);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Course progress"));
    QCOMPARE(node->text(QAccessible::Value), text);
}

// A quarter is 90 degrees: 0 to 90 from left to right, 270 to 360 from right to left. The samples
// keep 30 degrees away from both ends of the arc, so rounding and the shape of its ends do not
// matter.
void TestProgress::ringSweepsByDirection_data() {
    QTest::addColumn<qreal>("value");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QList<qreal>>("filledAngles");
    QTest::addColumn<QList<qreal>>("trackAngles");
    // Angles clockwise from 12 o'clock.
    QTest::newRow("quarter ltr ends at 3 o'clock")
        << 0.25 << Qt::LeftToRight << QList<qreal>{30, 60} << QList<qreal>{120, 240, 330};
    QTest::newRow("quarter rtl ends at 9 o'clock")
        << 0.25 << Qt::RightToLeft << QList<qreal>{300, 330} << QList<qreal>{30, 120, 240};
    // With no filled angles the first loop of the test does nothing, and any trace of an arc at
    // the sampled points fails the second.
    QTest::newRow("zero shows the track alone")
        << 0.0 << Qt::LeftToRight << QList<qreal>{} << QList<qreal>{30, 180, 330};
}

void TestProgress::ringSweepsByDirection() {
    QFETCH(qreal, value);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QList<qreal>, filledAngles);
    QFETCH(QList<qreal>, trackAngles);
    // The diameter and stroke must match those given to onRing() below, or the samples leave the
    // band.
    MivoProgressRing ring(value, 92, 9);
    const QImage image = paintedIn(ring, direction);
    for (qreal angle : filledAngles)
        QCOMPARE(image.pixelColor(onRing(92, 9, angle)), QColor(MivoColors::progress));
    for (qreal angle : trackAngles)
        QCOMPARE(image.pixelColor(onRing(92, 9, angle)), QColor(MivoColors::raised));
}

void TestProgress::spinnerStroke_data() {
    QTest::addColumn<int>("diameter");
    QTest::addColumn<int>("stroke");
    QTest::newRow("10 px strokes the minimum 2") << 10 << 2;
    QTest::newRow("40 px strokes 4") << 40 << 4;
}

void TestProgress::spinnerStroke() {
    QFETCH(int, diameter);
    QFETCH(int, stroke);
    // Set before the spinner is made, so that its arc rests at 12 o'clock, where the column below
    // is sampled.
    MivoMotion::setReduced(true);
    MivoSpinner spinner(diameter, Qt::white);
    const QImage image = paintedIn(spinner, Qt::LeftToRight);
    // The arc starts at 12 o'clock: the stroke is solid down to its width, and nothing below.
    const int x = diameter / 2;
    // For a stroke of 4, row 3 must be solid and row 5 clear. Row 4 is left out, as it borders the
    // curved inner edge and may be blended.
    QCOMPARE(image.pixelColor(x, stroke - 1), QColor(Qt::white));
    QVERIFY(image.pixelColor(x, stroke + 1) != QColor(Qt::white));
}

void TestProgress::spinnerStandsStillUnderReducedMotion() {
    MivoSpinner spinner(40, Qt::white);
    QCOMPARE(spinner.accessibleName(), QStringLiteral("Loading"));
    spinner.show();
    QVERIFY(spinner.isTurning());

    // Set while the spinner is on show: it must react to the change itself, not just read the
    // setting when shown.
    MivoMotion::setReduced(true);
    QVERIFY(!spinner.isTurning());
    // A still arc from 12 o'clock over 0.31 of a turn: 3 o'clock is on it, 6 and 9 o'clock on
    // the faint circle only.
    const QImage image = spinner.grab().toImage();
    // 0.31 of 360 degrees is 111.6, so 45 and 100 are on the arc, while 180 and 270 are well past
    // its end.
    QCOMPARE(image.pixelColor(onRing(40, 4, 45)), QColor(Qt::white));
    QCOMPARE(image.pixelColor(onRing(40, 4, 100)), QColor(Qt::white));
    QVERIFY(image.pixelColor(onRing(40, 4, 180)) != QColor(Qt::white));
    QVERIFY(image.pixelColor(onRing(40, 4, 270)) != QColor(Qt::white));

    // Turning needs both motion allowed and the spinner visible: allowing motion starts it again
    // without a new show(), and hiding it stops it.
    MivoMotion::setReduced(false);
    QVERIFY(spinner.isTurning());
    spinner.hide();
    QVERIFY(!spinner.isTurning());
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
