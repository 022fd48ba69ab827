/*
 * Checks which language name and colour LanguageLook::of finds in a list of free-text hints. One
 * test body runs once for each data row, so a new case needs only a row with its hints, expected
 * name and expected colour.
 */
#include "ui/language_look.h"
#include "ui/mivo_colors.h"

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

    QTest::newRow("code in capitals") << QStringList{"SV"} << "Svenska" << MivoColors::peach.rgba();
    QTest::newRow("empty hint, then a title")
        << QStringList{"", "Svenska för nybörjare"} << "Svenska" << MivoColors::peach.rgba();
    QTest::newRow("code with region")
        << QStringList{"sv-SE"} << "Svenska" << MivoColors::peach.rgba();
    QTest::newRow("underscore splits")
        << QStringList{"swedish_course"} << "Svenska" << MivoColors::peach.rgba();
    // Swedish has the same peach as the default look, so the colour cannot tell them apart: the
    // empty name alone shows that nothing matched.
    QTest::newRow("run together does not")
        << QStringList{"swedishcourse"} << "" << MivoColors::peach.rgba();
    QTest::newRow("first match wins across hints")
        << QStringList{"english", "svenska"} << "English" << 0xFFD3E8DBu;
    // The separators leave "A1", "deutsch" and "B2", and the pieces around the language must not
    // get in its way.
    QTest::newRow("middle dot and slash")
        << QStringList{"A1·deutsch/B2"} << "Deutsch" << 0xFFE4DAF6u;
    QTest::newRow("norwegian bokmal") << QStringList{"Kurs nb"} << "Norsk" << 0xFFD5DCF9u;
    QTest::newRow("persian name") << QStringList{QStringLiteral("زبان نروژی")} << "Norsk"
                                  << 0xFFD5DCF9u;
    // The fourth character is the invisible U+200C; the next row has the same letters without it
    // and must give the same look.
    QTest::newRow("korean with non-joiner")
        << QStringList{QStringLiteral("\u06A9\u0631\u0647\u200C\u0627\u06CC")}
        << QStringLiteral("\uD55C\uAD6D\uC5B4") << 0xFFF5D6DEu;
    QTest::newRow("korean without non-joiner")
        << QStringList{QStringLiteral("\u06A9\u0631\u0647\u0627\u06CC")}
        << QStringLiteral("\uD55C\uAD6D\uC5B4") << 0xFFF5D6DEu;
    QTest::newRow("nothing known")
        << QStringList{"esperanto", ""} << "" << MivoColors::peach.rgba();
    QTest::newRow("no hints") << QStringList{} << "" << MivoColors::peach.rgba();
}

void TestLanguageLook::lookOfHints() {
    QFETCH(QStringList, hints);
    QFETCH(QString, name);
    QFETCH(QRgb, color);
    const LanguageLook look = LanguageLook::of(hints);
    // A missing name turns into an empty string here, so the check after it tells a missing name
    // from one that is present but empty.
    QCOMPARE(look.name().value_or(QString()), name);
    QCOMPARE(look.name().has_value(), !name.isEmpty());
    QCOMPARE(look.color().rgba(), color);
}

QTEST_MAIN(TestLanguageLook)
#include "tst_language_look.moc"
