/*
 * Checks how the bytes of a reply become text and how that text becomes a JSON value, both from
 * tables of cases. Qt Test calls the slot ending in _data first, then runs its partner once per
 * row, where QFETCH reads the columns by name. Both functions under test return an optional, so a
 * reply that cannot be read stays distinct from one that reads as null or empty.
 */
#include "services/reply_decoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;

class TestReplyDecoding : public QObject {
    Q_OBJECT

private slots:
    void charsetDecidesTheText_data();
    void charsetDecidesTheText();
    void anyJsonValueParses_data();
    void anyJsonValueParses();
};

void TestReplyDecoding::charsetDecidesTheText_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected"); // null: unreadable

    const QByteArray utf8 = QStringLiteral("شما ä").toUtf8();
    // Latin-1 turns each byte into one character: the 5 characters take 9 bytes in UTF-8, so this
    // text has 9 characters.
    const QString asLatin1 = QString::fromLatin1(utf8);
    QTest::newRow("json without charset is UTF-8")
        << QByteArray("application/json") << utf8 << QStringLiteral("شما ä");
    QTest::newRow("json type case and spaces")
        << QByteArray(" Application/JSON ") << utf8 << QStringLiteral("شما ä");
    QTest::newRow("named UTF-8") << QByteArray("text/plain; charset=UTF-8") << utf8
                                 << QStringLiteral("شما ä");
    QTest::newRow("quoted charset")
        << QByteArray("application/json; charset=\"utf-8\"") << utf8 << QStringLiteral("شما ä");
    QTest::newRow("named Latin-1") << QByteArray("application/json; charset=iso-8859-1")
                                   << QByteArray("\xE4") << QStringLiteral("ä");
    QTest::newRow("text without charset is UTF-8")
        << QByteArray("text/plain") << utf8 << QStringLiteral("شما ä");
    QTest::newRow("no header is UTF-8") << QByteArray() << utf8 << QStringLiteral("شما ä");
    // A lone E4 byte opens a three-byte UTF-8 sequence that never follows. Without a named charset
    // there is no second attempt as Latin-1, so the text is unreadable.
    QTest::newRow("no charset, not UTF-8")
        << QByteArray("text/plain") << QByteArray("\xE4") << QString();
    QTest::newRow("unknown charset is Latin-1")
        << QByteArray("application/json; charset=koi8-r") << utf8 << asLatin1;
    QTest::newRow("ASCII") << QByteArray("application/json; charset=us-ascii")
                           << QByteArray("{\"a\":1}") << QStringLiteral("{\"a\":1}");
    // ASCII ends at 7F, so E4 makes the reply unreadable instead of turning into ä.
    QTest::newRow("ASCII with a high byte")
        << QByteArray("application/json; charset=ascii") << QByteArray("\xE4") << QString();
    // C3 needs a following byte from 80 to BF, and 28 is a plain bracket.
    QTest::newRow("broken UTF-8") << QByteArray("application/json") << QByteArray("\"\xC3\x28\"")
                                  << QString();
}

void TestReplyDecoding::charsetDecidesTheText() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    const std::optional<QString> text = decodeReplyText(body, contentType);
    // isNull rather than isEmpty: an expected text that is empty but not null would still count as
    // readable.
    QCOMPARE(text.has_value(), !expected.isNull());
    if (text)
        QCOMPARE(*text, expected);
}

void TestReplyDecoding::anyJsonValueParses_data() {
    QTest::addColumn<QString>("text");
    // Needed beside the expected value, because QJsonValue() is itself null and would equal the
    // result of the "null" row.
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QJsonValue>("expected");

    QTest::newRow("empty text") << QString() << true << QJsonValue(QJsonObject());
    QTest::newRow("object") << QStringLiteral("{\"a\": [1]}") << true
                            << QJsonValue(QJsonObject{{"a", QJsonArray{1}}});
    QTest::newRow("list") << QStringLiteral(" [1, 2] ") << true << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("number") << QStringLiteral("3") << true << QJsonValue(3);
    QTest::newRow("text") << QStringLiteral("\"x\"") << true << QJsonValue("x");
    QTest::newRow("null") << QStringLiteral("null") << true << QJsonValue(QJsonValue::Null);
    QTest::newRow("false") << QStringLiteral("false") << true << QJsonValue(false);
    // In brackets this would be [1,2], a valid list, so parsing must also insist on exactly one
    // value.
    QTest::newRow("two values") << QStringLiteral("1,2") << false << QJsonValue();
    QTest::newRow("breaks out of the wrapper") << QStringLiteral("1],[2") << false << QJsonValue();
    QTest::newRow("only spaces") << QStringLiteral("  ") << false << QJsonValue();
    QTest::newRow("html") << QStringLiteral("<html>401</html>") << false << QJsonValue();
    QTest::newRow("cut short") << QStringLiteral("{\"a\":") << false << QJsonValue();
}

void TestReplyDecoding::anyJsonValueParses() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QJsonValue, expected);

    const std::optional<QJsonValue> value = parseJsonValue(text);
    QCOMPARE(value.has_value(), readable);
    if (value)
        QCOMPARE(*value, expected);
}

QTEST_GUILESS_MAIN(TestReplyDecoding)
#include "tst_reply_decoding.moc"
