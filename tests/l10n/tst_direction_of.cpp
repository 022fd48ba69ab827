#include "l10n/direction_of.h"

#include <QTest>

using namespace mivo;

class TestDirectionOf : public QObject {
    Q_OBJECT

private slots:
    void direction_data();
    void direction();
};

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
}

void TestDirectionOf::direction() {
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, expected);
    QCOMPARE(directionOf(text), expected);
}

QTEST_MAIN(TestDirectionOf)
#include "tst_direction_of.moc"
