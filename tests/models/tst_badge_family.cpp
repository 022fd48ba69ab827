// How badge levels group into families, and what a family shows of itself.

#include "models/badge_family.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;

namespace {

// A level; `earned` gives it an earning time.
BadgeItem level(const QString& code, const QString& family, bool earned = false,
                bool hidden = false, const QString& category = QStringLiteral("progress")) {
    QJsonObject json{{"code", code},     {"family", family}, {"category", category},
                     {"hidden", hidden}, {"threshold", 5},   {"progress", earned ? 5 : 2}};
    if (earned)
        json.insert("earned_at", "2026-03-01T10:00:00Z");
    return BadgeItem::fromJson(json);
}

QStringList codesOf(const QList<BadgeItem>& items) {
    QStringList codes;
    for (const BadgeItem& item : items)
        codes << item.code();
    return codes;
}

// Levels of one family from a pattern: "E" earned, "e" earned and hidden, "." open, "h" hidden.
BadgeFamily familyOf(const QString& pattern) {
    QList<BadgeItem> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar mark = pattern.at(i);
        items << level(QStringLiteral("l%1").arg(i + 1), QStringLiteral("f"),
                       mark == u'E' || mark == u'e', mark == u'h' || mark == u'e');
    }
    return BadgeFamily::of(BadgeCollection(items)).first();
}

} // namespace

class TestBadgeFamily : public QObject {
    Q_OBJECT

private slots:
    void groupsByFamilyInFirstSeenOrder();
    void levelsWithoutFamilyFormOneFamily();
    void emptyCollectionHasNoFamilies();
    void whatAFamilyShows_data();
    void whatAFamilyShows();
};

void TestBadgeFamily::groupsByFamilyInFirstSeenOrder() {
    // Levels of two families interleaved, and a family text that differs only in case.
    const BadgeCollection badges({level("s1", "streak"),
                                  level("r1", "reader", false, false, QStringLiteral("reading")),
                                  level("s2", "streak"), level("S1", "Streak"),
                                  level("r2", "reader"), level("s3", "streak")});
    const QList<BadgeFamily> families = BadgeFamily::of(badges);
    QCOMPARE(families.size(), 3);
    QCOMPARE(families[0].family(), QStringLiteral("streak"));
    QCOMPARE(codesOf(families[0].levels()), (QStringList{"s1", "s2", "s3"}));
    QCOMPARE(families[1].family(), QStringLiteral("reader"));
    QCOMPARE(codesOf(families[1].levels()), (QStringList{"r1", "r2"}));
    // The category is the first level's, whatever the later ones say.
    QCOMPARE(families[1].category(), QStringLiteral("reading"));
    QCOMPARE(codesOf(families[2].levels()), QStringList{"S1"});
}

void TestBadgeFamily::levelsWithoutFamilyFormOneFamily() {
    const QList<BadgeFamily> families =
        BadgeFamily::of(BadgeCollection({level("a", ""), level("b", "x"), level("c", "")}));
    QCOMPARE(families.size(), 2);
    QCOMPARE(codesOf(families[0].levels()), (QStringList{"a", "c"}));
    QCOMPARE(codesOf(families[1].levels()), QStringList{"b"});
}

void TestBadgeFamily::emptyCollectionHasNoFamilies() {
    QVERIFY(BadgeFamily::of(BadgeCollection()).isEmpty());
}

void TestBadgeFamily::whatAFamilyShows_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("earned");
    QTest::addColumn<QString>("next"); // empty: none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("secret");

    QTest::newRow("nothing earned") << "..." << 0 << "l1"
                                    << "l1" << false;
    QTest::newRow("first two of three") << "EE." << 2 << "l3"
                                        << "l2" << false;
    QTest::newRow("all earned") << "EEE" << 3 << ""
                                << "l3" << false;
    // The shown level is the last earned one in order, even past an open one.
    QTest::newRow("gap") << "E.E" << 2 << "l2"
                         << "l3" << false;
    QTest::newRow("single open") << "." << 0 << "l1"
                                 << "l1" << false;
    QTest::newRow("single earned") << "E" << 1 << ""
                                   << "l1" << false;
    // Secret: nothing earned and the first level hidden.
    QTest::newRow("hidden first, none earned") << "h.." << 0 << "l1"
                                               << "l1" << true;
    QTest::newRow("single hidden") << "h" << 0 << "l1"
                                   << "l1" << true;
    // A hidden later level does not make the family secret.
    QTest::newRow("hidden later, none earned") << ".h" << 0 << "l1"
                                               << "l1" << false;
    QTest::newRow("earned then hidden") << "Eh" << 1 << "l2"
                                        << "l1" << false;
    // A hidden level once earned is shown like any other.
    QTest::newRow("hidden and earned") << "e." << 1 << "l2"
                                       << "l1" << false;
}

void TestBadgeFamily::whatAFamilyShows() {
    QFETCH(QString, pattern);
    QFETCH(int, earned);
    QFETCH(QString, next);
    QFETCH(QString, shown);
    QFETCH(bool, secret);
    const BadgeFamily family = familyOf(pattern);
    QCOMPARE(family.levels().size(), pattern.size());
    QCOMPARE(family.earned(), earned);
    QCOMPARE(family.next() ? family.next()->code() : QString(), next);
    QCOMPARE(family.shown().code(), shown);
    QCOMPARE(family.secret(), secret);
}

QTEST_GUILESS_MAIN(TestBadgeFamily)
#include "tst_badge_family.moc"
