/*
 * Tests textDirectionOf(), which weighs the right-to-left letters of a text against all the
 * characters that count for a direction. From a share of 40 % the text runs right to left, below
 * it left to right, and where nothing counts the caller's fallback decides.
 */
#include "models/text_direction.h"

#include <QTest>

using namespace mivo;

class TestTextDirection : public QObject {
    Q_OBJECT

private slots:
    void decidesByTheShareOfRightToLeftLetters_data();
    void decidesByTheShareOfRightToLeftLetters();
};

void TestTextDirection::decidesByTheShareOfRightToLeftLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("fallback");
    QTest::addColumn<Qt::LayoutDirection>("expected");

    const auto ltr = Qt::LeftToRight;
    const auto rtl = Qt::RightToLeft;
    QTest::newRow("Persian word") << "سلام" << ltr << rtl;
    QTest::newRow("Swedish word") << "Hej" << rtl << ltr;
    // Two of five letters are 40 %, so the limit itself belongs to right to left; one more Latin
    // letter makes it two of six, about 33 %.
    QTest::newRow("exactly 40 %") << "سل abc" << ltr << rtl;
    QTest::newRow("just under 40 %") << "سل abcd" << ltr << ltr;
    QTest::newRow("Persian name in a Swedish sentence") << "Jag heter سارا" << ltr << ltr;
    QTest::newRow("Swedish word in a Persian sentence") << "معنی «tack» چیست" << ltr << rtl;
    QTest::newRow("Hebrew") << "שלום" << ltr << rtl;
    QTest::newRow("Arabic presentation forms") << "ﻻ" << ltr << rtl;
    // The fallback is the opposite of the expected result, which shows that these letters were
    // counted.
    QTest::newRow("Swedish letters beyond ASCII") << "åäö" << rtl << ltr;
    QTest::newRow("Greek and Cyrillic") << "Γειά Привет" << rtl << ltr;
    QTest::newRow("Korean, kana and Han") << "한 か 中" << rtl << ltr;
    QTest::newRow("Persian digits count as right to left") << "۱۲۳" << ltr << rtl;
    QTest::newRow("digits and punctuation: fallback ltr") << "12, 3.5!?" << ltr << ltr;
    QTest::newRow("digits and punctuation: fallback rtl") << "12, 3.5!?" << rtl << rtl;
    QTest::newRow("empty: fallback") << "" << rtl << rtl;
    QTest::newRow("zero-width non-joiner counts for neither") << "\u200C" << rtl << rtl;
    // If the three letters beyond U+FFFF counted, the share would be one in four and the result
    // left to right.
    QTest::newRow("letters beyond U+FFFF count for neither") << "𝒜𝒜𝒜 س" << ltr << rtl;
    QTest::newRow("lone surrogate counts for neither")
        << QString(QChar(0xD835)) + "س" << ltr << rtl;
}

void TestTextDirection::decidesByTheShareOfRightToLeftLetters() {
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, fallback);
    QFETCH(Qt::LayoutDirection, expected);
    QCOMPARE(textDirectionOf(text, fallback), expected);
}

QTEST_GUILESS_MAIN(TestTextDirection)
#include "tst_text_direction.moc"
