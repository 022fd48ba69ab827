/*
 * Pins the exact order that stableShuffle() gives for a seed and a list, so that a change to the
 * hash or the generator shows up as a failed row. The same items come out differently under
 * another seed, and a seed may be empty or hold characters beyond ASCII.
 */
#include "models/stable_shuffle.h"

#include <QTest>

using namespace mivo;

class TestStableShuffle : public QObject {
    Q_OBJECT

private slots:
    void givesFixedOrders_data();
    void givesFixedOrders();
};

// Expected orders worked out apart from the code, from the FNV-1a hash and the generator.
void TestStableShuffle::givesFixedOrders_data() {
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("expected");

    const QStringList six = {"a", "b", "c", "d", "e", "f"};
    QTest::newRow("abc") << "abc" << QStringList{"one", "two", "three", "four"}
                         << QStringList{"two", "one", "four", "three"};
    QTest::newRow("empty seed") << "" << six << QStringList{"b", "a", "d", "e", "f", "c"};
    QTest::newRow("block key") << "b1" << six << QStringList{"e", "d", "c", "b", "a", "f"};
    QTest::newRow("same items, other seed")
        << "abc" << six << QStringList{"c", "e", "b", "f", "d", "a"};
    QTest::newRow("Persian seed") << "تمرین" << six << QStringList{"e", "d", "a", "f", "b", "c"};
    QTest::newRow("seed with a surrogate pair")
        << "Å😀" << six << QStringList{"b", "d", "f", "c", "e", "a"};
    // A shuffle that ends in the order it began with is rotated by one place, so x y z becomes y z
    // x. With two equal items even that changes nothing.
    QTest::newRow("unchanged order is rotated")
        << "k3" << QStringList{"x", "y", "z"} << QStringList{"y", "z", "x"};
    QTest::newRow("equal items") << "k1" << QStringList{"a", "a", "b"}
                                 << QStringList{"a", "b", "a"};
    QTest::newRow("two items swapped") << "x" << QStringList{"a", "b"} << QStringList{"b", "a"};
    QTest::newRow("two items rotated") << "y" << QStringList{"a", "b"} << QStringList{"b", "a"};
    QTest::newRow("two equal items") << "x" << QStringList{"a", "a"} << QStringList{"a", "a"};
    QTest::newRow("one item") << "x" << QStringList{"a"} << QStringList{"a"};
    QTest::newRow("none") << "x" << QStringList() << QStringList();
}

void TestStableShuffle::givesFixedOrders() {
    QFETCH(QString, seed);
    QFETCH(QStringList, items);
    QFETCH(QStringList, expected);

    // The call must leave its argument as it was, so the items are copied first and compared
    // afterwards.
    const QStringList before = items;
    QCOMPARE(stableShuffle(seed, items), expected);
    QCOMPARE(items, before);
}

QTEST_GUILESS_MAIN(TestStableShuffle)
#include "tst_stable_shuffle.moc"
