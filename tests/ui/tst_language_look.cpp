#include "ui/language_look.h"

#include <QTest>

using namespace mivo;

class TestLanguageLook : public QObject {
    Q_OBJECT

private slots:
    void lookOfHints_data();
    void lookOfHints();
};

void TestLanguageLook::lookOfHints_data() {
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QString>("name"); // empty: the default look
    QTest::addColumn<QRgb>("color");

    QTest::newRow("code in capitals") << QStringList{"SV"} << "Svenska" << 0xFFF6DCC6u;
    QTest::newRow("empty hint, then a title")
        << QStringList{"", "Svenska för nybörjare"} << "Svenska" << 0xFFF6DCC6u;
    QTest::newRow("code with region") << QStringList{"sv-SE"} << "Svenska" << 0xFFF6DCC6u;
    QTest::newRow("underscore splits") << QStringList{"swedish_course"} << "Svenska" << 0xFFF6DCC6u;
    QTest::newRow("run together does not") << QStringList{"swedishcourse"} << "" << 0xFFF6DCC6u;
    QTest::newRow("first match wins across hints")
        << QStringList{"english", "svenska"} << "English" << 0xFFD3E8DBu;
    QTest::newRow("middle dot and slash")
        << QStringList{"A1·deutsch/B2"} << "Deutsch" << 0xFFE4DAF6u;
    QTest::newRow("norwegian bokmal") << QStringList{"Kurs nb"} << "Norsk" << 0xFFD5DCF9u;
    QTest::newRow("persian name") << QStringList{QStringLiteral("زبان نروژی")} << "Norsk"
                                  << 0xFFD5DCF9u;
    QTest::newRow("korean with non-joiner")
        << QStringList{QStringLiteral("\u06A9\u0631\u0647\u200C\u0627\u06CC")}
        << QStringLiteral("\uD55C\uAD6D\uC5B4") << 0xFFF5D6DEu;
    QTest::newRow("korean without non-joiner")
        << QStringList{QStringLiteral("\u06A9\u0631\u0647\u0627\u06CC")}
        << QStringLiteral("\uD55C\uAD6D\uC5B4") << 0xFFF5D6DEu;
    QTest::newRow("nothing known") << QStringList{"esperanto", ""} << "" << 0xFFF6DCC6u;
    QTest::newRow("no hints") << QStringList{} << "" << 0xFFF6DCC6u;
}

void TestLanguageLook::lookOfHints() {
    QFETCH(QStringList, hints);
    QFETCH(QString, name);
    QFETCH(QRgb, color);
    const LanguageLook look = LanguageLook::of(hints);
    QCOMPARE(look.name().value_or(QString()), name);
    QCOMPARE(look.name().has_value(), !name.isEmpty());
    QCOMPARE(look.color().rgba(), color);
}

QTEST_MAIN(TestLanguageLook)
#include "tst_language_look.moc"
