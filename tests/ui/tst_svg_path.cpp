/*
 * Feeds SVG path strings to mivoSvgPath and checks the QPainterPath that comes back. Lines and
 * curves are compared element by element with a path that built() assembles from absolute
 * commands. Arcs are checked only by their bounding box and end point, since the curves that make
 * them up are left to the parser. A new case needs only a row in the matching data method.
 */
#include "ui/svg_path.h"

#include <QTest>

using namespace mivo;

namespace {

// A path from its elements: "M x y", "L x y", "C x1 y1 x2 y2 x y", "Q x1 y1 x y", "Z".
QPainterPath built(const QStringList& commands) {
    QPainterPath path;
    for (const QString& command : commands) {
        // Splits at every single space: a doubled space would add an empty part that reads as 0
        // and shifts the numbers after it.
        const QStringList parts = command.split(u' ');
        QList<qreal> n;
        for (qsizetype i = 1; i < parts.size(); ++i)
            n.append(parts[i].toDouble());
        // Only these absolute letters are known; another letter adds nothing, and too few numbers
        // would index past the end of n.
        switch (parts[0][0].toLatin1()) {
        case 'M':
            path.moveTo(n[0], n[1]);
            break;
        case 'L':
            path.lineTo(n[0], n[1]);
            break;
        case 'C':
            path.cubicTo(n[0], n[1], n[2], n[3], n[4], n[5]);
            break;
        case 'Q':
            path.quadTo(n[0], n[1], n[2], n[3]);
            break;
        case 'Z':
            path.closeSubpath();
            break;
        }
    }
    return path;
}

} // namespace

class TestSvgPath : public QObject {
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void arcs_data();
    void arcs();
};

void TestSvgPath::commands_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("absolute lines") << "M1 2L3 4" << QStringList{"M 1 2", "L 3 4"};
    QTest::newRow("relative lines") << "m1 2l2 2" << QStringList{"M 1 2", "L 3 4"};
    QTest::newRow("a move's extra pairs are lines")
        << "M1 2 3 4 5 6" << QStringList{"M 1 2", "L 3 4", "L 5 6"};
    QTest::newRow("relative move's extra pairs are relative lines")
        << "m1 2 2 2" << QStringList{"M 1 2", "L 3 4"};
    // The second m counts from the current point 12,7 and not from the first move: 12 - 4 = 8 and
    // 7 - 3 = 4.
    QTest::newRow("later relative move starts from the current point")
        << "M12 4v3m-4 -3v6" << QStringList{"M 12 4", "L 12 7", "M 8 4", "L 8 10"};
    QTest::newRow("horizontal and vertical")
        << "M1 1h4v3H0V0" << QStringList{"M 1 1", "L 5 1", "L 5 4", "L 0 4", "L 0 0"};
    QTest::newRow("compact numbers")
        << "M0-1.5.5.5l1e1,2E-1" << QStringList{"M 0 -1.5", "L 0.5 0.5", "L 10.5 0.7"};
    // Closing puts the current point back at 1,1, so the last relative line ends at 2,1.
    QTest::newRow("close returns to the start")
        << "M1 1l2 0l0 2zl1 0" << QStringList{"M 1 1", "L 3 1", "L 3 3", "Z", "L 2 1"};
    // The control point 1,1 mirrored through the curve's end 1,0 gives 1,-1, the first control
    // point of the second curve.
    QTest::newRow("smooth cubic reflects the control point")
        << "M0 0C0 1 1 1 1 0s1 -1 1 0" << QStringList{"M 0 0", "C 0 1 1 1 1 0", "C 1 -1 2 -1 2 0"};
    QTest::newRow("smooth cubic after a line has no reflection")
        << "M0 0L1 0S2 1 3 0" << QStringList{"M 0 0", "L 1 0", "C 1 0 2 1 3 0"};
    QTest::newRow("smooth quadratic reflects the control point")
        << "M0 0Q1 1 2 0T4 0" << QStringList{"M 0 0", "Q 1 1 2 0", "Q 3 -1 4 0"};
    QTest::newRow("zero radius arc is a line")
        << "M0 0A0 5 0 0 1 4 0" << QStringList{"M 0 0", "L 4 0"};
    QTest::newRow("an error keeps what came before")
        << "M1 1L2 2L3" << QStringList{"M 1 1", "L 2 2"};
    QTest::newRow("an unknown command ends the path") << "M1 1X2 2L3 3" << QStringList{"M 1 1"};
    QTest::newRow("data must start with a move") << "L1 1" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestSvgPath::commands() {
    QFETCH(QString, data);
    QFETCH(QStringList, expected);
    QCOMPARE(mivoSvgPath(data), built(expected));
}

void TestSvgPath::arcs_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("full circle of two halves")
        << "M0 12a12 12 0 1 0 24 0a12 12 0 1 0 -24 0" << QRectF(0, 0, 24, 24) << QPointF(0, 12);
    QTest::newRow("clockwise half goes over the top")
        << "M0 0a5 5 0 0 1 10 0" << QRectF(0, -5, 10, 5) << QPointF(10, 0);
    QTest::newRow("counter-clockwise half goes under")
        << "M0 0a5 5 0 0 0 10 0" << QRectF(0, 0, 10, 5) << QPointF(10, 0);
    // The arc flags are single digits that need no separator: "0110" is flag 0, flag 1, then x =
    // 10.
    QTest::newRow("compact flags") << "M0 0a5 5 0 0110 0" << QRectF(0, -5, 10, 5) << QPointF(10, 0);
    // End points 10 apart need a radius of at least 5, so 1 grows to 5 and the box is that of the
    // clockwise half above.
    QTest::newRow("radii too small are scaled up")
        << "M0 0A1 1 0 0 1 10 0" << QRectF(0, -5, 10, 5) << QPointF(10, 0);
    QTest::newRow("quarter of a rounded corner")
        << "M7 20a2 2 0 0 1 -2 -2" << QRectF(5, 18, 2, 2) << QPointF(5, 18);
    // The long axis turned upright; clockwise from the top runs to the right.
    QTest::newRow("rotated ellipse")
        << "M0 0a10 5 90 0 1 0 20" << QRectF(0, 0, 5, 20) << QPointF(0, 20);
}

void TestSvgPath::arcs() {
    QFETCH(QString, data);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, end);
    const QPainterPath path = mivoSvgPath(data);
    const QRectF found = path.boundingRect();
    // Curves only approximate an arc, so the edges of the box may be off by a hundredth.
    const auto close = [](qreal a, qreal b) { return std::abs(a - b) < 0.01; };
    QVERIFY2(close(found.left(), bounds.left()) && close(found.top(), bounds.top()) &&
                 close(found.right(), bounds.right()) && close(found.bottom(), bounds.bottom()),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(found.left())
                            .arg(found.top())
                            .arg(found.right())
                            .arg(found.bottom())));
    QCOMPARE(path.currentPosition(), end);
}

QTEST_MAIN(TestSvgPath)
#include "tst_svg_path.moc"
