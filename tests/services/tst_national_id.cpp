/*
 * Checks the clean-up of typed identity numbers and two validators, one for Iranian national codes
 * and one for document numbers. The national code accepts the spellings that the clean-up can turn
 * into ten ASCII digits. Document numbers follow other rules: spaces at the ends are trimmed, but
 * inner spaces and Persian digits are refused.
 */
#include "services/national_id.h"

#include <QTest>

using namespace mivo;

class TestNationalId : public QObject {
    Q_OBJECT

private slots:
    void normalize_data();
    void normalize();
    void nationalCode_data();
    void nationalCode();
    void documentNumber_data();
    void documentNumber();
};

void TestNationalId::normalize_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("Persian digits") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << "0123456789";
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << "0123456789";
    QTest::newRow("mixed scripts") << QStringLiteral("0۱٢3") << "0123";
    QTest::newRow("space, hyphen, no-break space dropped")
        << QStringLiteral(" 12-3\u00A04 ") << "1234";
    // What is not dropped stays in the text, so a validator can still refuse it.
    QTest::newRow("en dash, tab, line break kept")
        << QStringLiteral("1\u20132\t3\n") << QStringLiteral("1\u20132\t3\n");
    QTest::newRow("other digits and letters kept")
        << QStringLiteral("a\u0967Z") << QStringLiteral("a\u0967Z"); // Devanagari one
    // This character takes two UTF-16 units, and neither may be lost or changed on its own.
    QTest::newRow("surrogate pair kept whole")
        << QStringLiteral("1\U0001D7D82") << QStringLiteral("1\U0001D7D82"); // math bold zero
}

void TestNationalId::normalize() {
    QFETCH(QString, input);
    QFETCH(QString, normalized);
    QCOMPARE(normalizeNationalId(input), normalized);
}

// The first nine digits are weighted 10 down to 2 and summed, modulo 11. For 123456789 the sum is
// 210 = 19 * 11 + 1. A remainder below 2 is the check digit itself; from 2 up it is 11 minus the
// remainder.
void TestNationalId::nationalCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // Check digits: first nine 1..9 give remainder 1 (check 1); 000000001 gives 2 (check 9);
    // 100000000 gives 10 (check 1); 010000001 gives 0 (check 0); 000000010 gives 3 (check 8).
    QTest::newRow("remainder 1, check 1") << "1234567891" << true;
    QTest::newRow("remainder 1, check 0") << "1234567890" << false;
    QTest::newRow("remainder 1, check 10-1") << "1234567899" << false;
    QTest::newRow("remainder 2 needs 9") << "0000000019" << true;
    QTest::newRow("remainder 2, check 2") << "0000000012" << false;
    QTest::newRow("remainder 10 needs 1") << "1000000001" << true;
    QTest::newRow("remainder 10, check 0") << "1000000000" << false;
    QTest::newRow("remainder 0 needs 0") << "0100000010" << true;
    QTest::newRow("remainder 0, check 1") << "0100000011" << false;
    QTest::newRow("remainder 3 needs 8") << "0000000108" << true;
    QTest::newRow("Persian digits") << QStringLiteral("۱۲۳۴۵۶۷۸۹۱") << true;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣٤٥٦٧٨٩١") << true;
    QTest::newRow("three scripts mixed") << QStringLiteral("12۳۴٥٦7891") << true;
    QTest::newRow("hyphens 3-6-1") << "123-456789-1" << true;
    QTest::newRow("spaces and no-break space") << QStringLiteral(" 123 456\u00A0789 1 ") << true;
    // The en dash survives the clean-up, so eleven characters remain instead of ten digits.
    QTest::newRow("en dash") << QStringLiteral("123\u20134567891") << false;
    QTest::newRow("tab") << "123456789\t1" << false;
    QTest::newRow("trailing line break") << "1234567891\n" << false;
    QTest::newRow("letter") << "123456789a" << false;
    // Unicode counts this character as a decimal digit, so a test such as QChar::isDigit would let
    // it through.
    QTest::newRow("other script's digit") << QStringLiteral("123456789\u0967") << false;
    QTest::newRow("nine digits") << "123456789" << false;
    QTest::newRow("eleven digits") << "12345678910" << false;
    QTest::newRow("empty") << "" << false;
    // Ten equal digits satisfy the checksum, so they need a rule of their own. For ten ones the
    // sum is 54, the remainder 10 and the check digit 11 - 10 = 1.
    for (char digit = '0'; digit <= '9'; ++digit)
        QTest::addRow("ten %c", digit) << QString(10, QLatin1Char(digit)) << false;
}

void TestNationalId::nationalCode() {
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(isValidIranianNationalCode(code), valid);
}

void TestNationalId::documentNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("3 characters") << "AB1" << false;
    QTest::newRow("4 characters") << "AB12" << true;
    QTest::newRow("20 characters") << QString(20, u'X') << true;
    QTest::newRow("21 characters") << QString(21, u'X') << false;
    QTest::newRow("lower case and hyphen") << "ab-123" << true;
    QTest::newRow("surrounding spaces") << "  X1234567 " << true;
    // Seven characters as typed but three once trimmed, which is below the minimum of four.
    QTest::newRow("surrounding spaces do not count") << QStringLiteral("  AB1  ") << false;
    // Unlike in a national code, a line break at the end is accepted here.
    QTest::newRow("trailing line break trimmed") << "X1234567\n" << true;
    QTest::newRow("inner space") << "AB 1234" << false;
    QTest::newRow("underscore") << "AB_1234" << false;
    QTest::newRow("dot") << "AB.1234" << false;
    QTest::newRow("Persian digit") << QStringLiteral("AB12۳") << false;
    QTest::newRow("inner line break") << "AB12\nCD" << false;
    QTest::newRow("empty") << "" << false;
}

void TestNationalId::documentNumber() {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(isValidDocumentNumber(number), valid);
}

QTEST_GUILESS_MAIN(TestNationalId)
#include "tst_national_id.moc"
