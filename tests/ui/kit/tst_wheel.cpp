#include "kit_rendering.h"
#include "ui/kit/mivo_wheel.h"
#include "ui/motion.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

// A wheel of 20 items at item 5, shown 180 high as in the date picker.
struct Wheel {
    Wheel() {
        QStringList labels;
        for (int i = 0; i < 20; ++i)
            labels.append(QStringLiteral("88"));
        wheel.setItems(labels);
        wheel.resize(120, 180);
        wheel.show();
        wheel.jumpToItem(5);
    }

    // One report of a wheel or trackpad: pixels when given, else eighths of a degree.
    void turn(int delta, bool pixels) {
        const QPointF at(60, 90);
        QWheelEvent event(at, wheel.mapToGlobal(at), pixels ? QPoint(0, delta) : QPoint(),
                          pixels ? QPoint(0, delta * 3) : QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&wheel, &event);
    }

    MivoWheel wheel;
};

// The rows of the image that hold text: a pixel much lighter than the background.
QList<bool> inkRows(const QImage& image) {
    QList<bool> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixelColor(x, y).lightness() > 90;
        rows.append(ink);
    }
    return rows;
}

// The height of the run of ink rows around the row.
int inkHeightAround(const QList<bool>& rows, int around) {
    int top = around;
    while (top > 0 && rows[top - 1])
        --top;
    int bottom = around;
    while (bottom + 1 < rows.size() && rows[bottom + 1])
        ++bottom;
    return rows[around] ? bottom - top + 1 : 0;
}

} // namespace

class TestWheel : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void smallStepsAddUp_data();
    void smallStepsAddUp();
    void quickStepsCountFromTheTarget();
    void rowsCurveAwayAtTheEdges();
};

void TestWheel::smallStepsAddUp_data() {
    QTest::addColumn<bool>("pixels");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("item");
    // A notch is 120 eighths of a degree; a trackpad moves one item per 44 pixels. Turning away
    // (negative deltas) goes on to later items.
    QTest::newRow("one notch") << false << QList<int>{-120} << 6;
    QTest::newRow("two half notches") << false << QList<int>{-60, -60} << 6;
    QTest::newRow("eight fifteenths")
        << false << QList<int>{-15, -15, -15, -15, -15, -15, -15, -15} << 6;
    QTest::newRow("short of a notch") << false << QList<int>{-60, -50} << 5;
    QTest::newRow("thirds towards the start") << false << QList<int>{40, 40, 40} << 4;
    QTest::newRow("the rest of a notch and a half counts") << false << QList<int>{-180, -60} << 7;
    QTest::newRow("a turn back starts afresh") << false << QList<int>{-100, 60, 60} << 4;
    QTest::newRow("pixels halves") << true << QList<int>{-22, -22} << 6;
    QTest::newRow("pixels short of an item") << true << QList<int>{-20, -23} << 5;
    QTest::newRow("pixels of two items and some") << true << QList<int>{-100} << 7;
    QTest::newRow("pixels many small") << true << QList<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4} << 4;
}

void TestWheel::smallStepsAddUp() {
    QFETCH(bool, pixels);
    QFETCH(QList<int>, deltas);
    QFETCH(int, item);
    Wheel w;
    for (const int delta : deltas)
        w.turn(delta, pixels);
    QCOMPARE(w.wheel.selectedItem(), item);
}

void TestWheel::quickStepsCountFromTheTarget() {
    MivoMotion::setReduced(false);
    Wheel w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.wheel));
    // The second notch arrives while the wheel still glides towards the first.
    w.turn(-120, false);
    w.turn(-120, false);
    QTRY_COMPARE(w.wheel.selectedItem(), 7);
    QTest::qWait(250);
    QCOMPARE(w.wheel.selectedItem(), 7);
}

void TestWheel::rowsCurveAwayAtTheEdges() {
    // Five rows fit the 180 high wheel: the centred one and two on each side, the outer ones
    // on the part of the drum that turns away.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Wheel w;
        const QList<bool> rows = inkRows(paintedIn(w.wheel, direction, QSize(120, 180)));
        const int centre = inkHeightAround(rows, 90);
        const int top = inkHeightAround(rows, int(rows.indexOf(true)));
        const int bottom = inkHeightAround(rows, int(rows.lastIndexOf(true)));
        // The outer rows are shown whole near the wheel's edges, alike above and below, rather
        // than cut in half by an edge...
        QVERIFY(rows.mid(0, 20).contains(true));
        QVERIFY(rows.mid(160, 20).contains(true));
        QVERIFY2(std::abs(top - bottom) <= 2, qPrintable(u"%1 %2"_s.arg(top).arg(bottom)));
        // ... and squeezed by the turn of the drum: lower than the centred row.
        QVERIFY2(top < centre - 2 && bottom < centre - 2, qPrintable(QString::number(centre)));
    }
}

QTEST_MAIN(TestWheel)
#include "tst_wheel.moc"
