/*
 * Checks how a JSON member is turned into a typed value, and what happens when it is absent, null,
 * out of range or of the wrong type. One table drives nearly all of it: a row pairs a JSON object
 * with a small function that reads the key "v" and renders the result as text, so a single test
 * body can compare them all. A null expected string means the read must throw a type error.
 * Required local instants have their own table, because they can fail in two different ways that
 * must be told apart.
 */
#include "json_object.h"
#include "services/record_format_error.h"
#include "services/record_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace mivo;

namespace {

// The smallest record the nested and list reads can build: they find fromJson through the template
// argument. A name of the wrong type throws inside fromJson, which lets rows check that the
// failure travels out through the enclosing read.
struct Item {
    QString name;
    static Item fromJson(const QJsonObject& object) { return {RecordReader(object).text("name")}; }
};

// Each kind, read from {"v": ...}, rendered as text so that one table covers them all.
using Read = std::function<QString(const RecordReader&)>;

// The word cannot be mistaken for a number, so an absent value stays distinct from 0.
QString shown(const std::optional<int>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

} // namespace

// Lets a reading function be stored in a table column and fetched again by its type. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Read)

class TestRecordReader : public QObject {
    Q_OBJECT

private slots:
    void kindsReadTheirValues_data();
    void kindsReadTheirValues();
    void requiredLocalInstant_data();
    void requiredLocalInstant();
};

// Three kinds of expected text must be kept apart. QString() is null and stands for a thrown type
// error; "" becomes an empty but non-null string and is an ordinary result; "none" is what the
// functions below write for an optional without a value. Writing "" where a failure is meant would
// turn the row into a comparison.
void TestRecordReader::kindsReadTheirValues_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Read>("read");
    QTest::addColumn<QString>("expected"); // null: type failure

    // These are declared as Read, not auto: the column holds Read, and a bare lambda has a type of
    // its own that would not match. The default "dflt" appears in no row's JSON, so seeing it
    // proves the default was used.
    const Read text = [](const RecordReader& r) { return r.text("v", QStringLiteral("dflt")); };
    const Read integer = [](const RecordReader& r) { return QString::number(r.integer("v", 7)); };
    const Read large = [](const RecordReader& r) { return QString::number(r.largeInteger("v")); };
    const Read optionalInteger = [](const RecordReader& r) {
        return shown(r.optionalInteger("v"));
    };
    const Read real = [](const RecordReader& r) {
        const auto value = r.optionalReal("v");
        return value ? QString::number(*value) : QStringLiteral("none");
    };
    // The default is true, so an absent flag gives "yes" and cannot be confused with a stored
    // false.
    const Read flag = [](const RecordReader& r) { return r.flag("v", true) ? "yes" : "no"; };
    const Read optionalFlag = [](const RecordReader& r) {
        const auto value = r.optionalFlag("v");
        return value ? (*value ? "yes" : "no") : QStringLiteral("none");
    };
    const Read texts = [](const RecordReader& r) { return r.textList("v").join('|'); };
    const Read looseText = [](const RecordReader& r) { return r.looseText("v"); };
    // QJsonObject returns its keys sorted, so the joined text does not depend on the order in the
    // JSON.
    const Read looseObject = [](const RecordReader& r) {
        return r.looseObject("v").keys().join('|');
    };
    // Two steps: looseList gives an empty list for a value that is not a list, then objectItems
    // drops the items that are not objects. Compare items below, where recordList throws for such
    // input.
    const Read looseObjects = [](const RecordReader& r) {
        QStringList names;
        for (const QJsonObject& item : RecordReader::objectItems(r.looseList("v")))
            names.append(Item::fromJson(item).name);
        return names.join('|');
    };
    const Read textForms = [](const RecordReader& r) {
        return RecordReader::textForms(r.looseList("v")).join('|');
    };
    const Read items = [](const RecordReader& r) {
        QStringList names;
        for (const Item& item : r.recordList<Item>("v"))
            names.append(item.name);
        return names.join('|');
    };
    const Read nested = [](const RecordReader& r) { return r.nested<Item>("v").name; };
    const Read optionalNested = [](const RecordReader& r) {
        const auto item = r.optionalNested<Item>("v");
        return item ? item->name : QStringLiteral("none");
    };
    // Converted to UTC before it is written out, so the expected text is the same whatever zone
    // the machine is in.
    const Read instant = [](const RecordReader& r) {
        const auto value = r.instant("v");
        return value ? value->toUTC().toString(Qt::ISODate) : QStringLiteral("none");
    };
    const Read optionalLarge = [](const RecordReader& r) {
        const auto value = r.optionalLargeInteger("v");
        return value ? QString::number(*value) : QStringLiteral("none");
    };
    const Read money = [](const RecordReader& r) { return QString::number(r.money("v")); };
    const Read memberTexts = [](const RecordReader& r) {
        return r.memberTexts("v", "slug").join('|');
    };
    // QJsonDocument holds an object or an array but no bare value, so the value is wrapped in an
    // array first. The expected texts therefore carry one extra pair of brackets: false is shown
    // as [false].
    const Read anyValue = [](const RecordReader& r) {
        const auto value = r.anyValue("v");
        return value ? QString::fromUtf8(
                           QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact))
                     : QStringLiteral("none");
    };
    const Read lenientInstant = [](const RecordReader& r) {
        const auto value = r.lenientInstant("v");
        return value ? value->toUTC().toString(Qt::ISODate) : QStringLiteral("none");
    };
    // The time spec is examined before toUTC, which would hide it. A value with the right moment
    // but another spec shows up as "not local" and fails its row.
    const Read localInstant = [](const RecordReader& r) {
        const auto value = r.localInstant("v");
        return !value                               ? QStringLiteral("none")
               : value->timeSpec() != Qt::LocalTime ? QStringLiteral("not local")
                                                    : value->toUTC().toString(Qt::ISODate);
    };
    // This read returns nothing, so "ok" only says that it did not throw.
    const Read typeOnly = [](const RecordReader& r) {
        r.typeOnly("v", QJsonValue::String);
        return QStringLiteral("ok");
    };

    // A known value comes back as the list's string; the comparison is in place, so a value
    // that only starts or ends like a known one, or is stored as UTF-16, must not pass as it.
    const Read known = [](const RecordReader& r) {
        static const QString values[] = {QStringLiteral("locked"), QStringLiteral("current"),
                                         QStringLiteral("")};
        return r.knownText("v", values, QStringLiteral("dflt"));
    };
    // The text read before under the key is "section-10" (or "بخش ۱"), then the object's.
    const auto sharedAfter = [](const char* before) -> Read {
        // The lambda keeps the pointer, not a copy of the text, and runs after this function has
        // returned. That works because the rows pass string literals, which live as long as the
        // program.
        return [before](const RecordReader& r) {
            // The first read goes through a separate, temporary reader and its result is dropped.
            // What is checked is that the second read gives its own object's text, even when the
            // earlier one was longer, shorter or equal.
            RecordReader(QJsonObject{{"v", QString::fromUtf8(before)}}).sharedText("v");
            return r.sharedText("v", QStringLiteral("dflt"));
        };
    };
    QTest::newRow("text") << QByteArray(R"({"v":"سلام"})") << text << "سلام";
    QTest::newRow("known text") << QByteArray(R"({"v":"current"})") << known << "current";
    QTest::newRow("known text empty") << QByteArray(R"({"v":""})") << known << "";
    QTest::newRow("known text unknown") << QByteArray(R"({"v":"placed"})") << known << "placed";
    QTest::newRow("known text prefix of one") << QByteArray(R"({"v":"lock"})") << known << "lock";
    QTest::newRow("known text longer than one")
        << QByteArray(R"({"v":"lockedx"})") << known << "lockedx";
    QTest::newRow("known text Persian") << QByteArray(R"({"v":"قفل"})") << known << "قفل";
    QTest::newRow("known text absent") << QByteArray("{}") << known << "dflt";
    // An unlisted text is passed through as it is, but a value that is not text still fails.
    QTest::newRow("known text as number") << QByteArray(R"({"v":5})") << known << QString();
    QTest::newRow("shared text repeated")
        << QByteArray(R"({"v":"section-10"})") << sharedAfter("section-10") << "section-10";
    QTest::newRow("shared text shorter than the last")
        << QByteArray(R"({"v":"section-1"})") << sharedAfter("section-10") << "section-1";
    QTest::newRow("shared text longer than the last")
        << QByteArray(R"({"v":"section-100"})") << sharedAfter("section-10") << "section-100";
    QTest::newRow("shared text Persian repeated")
        << QByteArray(R"({"v":"بخش ۱"})") << sharedAfter("بخش ۱") << "بخش ۱";
    QTest::newRow("shared text Persian after another")
        << QByteArray(R"({"v":"بخش ۲"})") << sharedAfter("بخش ۱") << "بخش ۲";
    QTest::newRow("shared text absent") << QByteArray("{}") << sharedAfter("x") << "dflt";
    QTest::newRow("shared text as number")
        << QByteArray(R"({"v":5})") << sharedAfter("x") << QString();
    QTest::newRow("text absent") << QByteArray("{}") << text << "dflt";
    // A null member counts as absent and takes the default, while the empty text in the next row
    // is a value and is kept.
    QTest::newRow("text null") << QByteArray(R"({"v":null})") << text << "dflt";
    QTest::newRow("text empty stays empty") << QByteArray(R"({"v":""})") << text << "";
    QTest::newRow("text as number") << QByteArray(R"({"v":5})") << text << QString();

    QTest::newRow("integer") << QByteArray(R"({"v":5})") << integer << "5";
    QTest::newRow("integer 5.0") << QByteArray(R"({"v":5.0})") << integer << "5";
    // Fractions are cut toward zero, not rounded or floored: 2.9 gives 2 and -2.9 gives -2, where
    // flooring would give -3.
    QTest::newRow("integer cut 2.9") << QByteArray(R"({"v":2.9})") << integer << "2";
    QTest::newRow("integer cut -2.9") << QByteArray(R"({"v":-2.9})") << integer << "-2";
    QTest::newRow("integer absent") << QByteArray("{}") << integer << "7";
    QTest::newRow("integer as text") << QByteArray(R"({"v":"5"})") << integer << QString();
    // One above the largest 32-bit int, 2147483647, so the read fails instead of wrapping round.
    QTest::newRow("integer too large") << QByteArray(R"({"v":2147483648})") << integer << QString();
    // The stored number is above the largest int, but cutting the half brings it to 2147483647,
    // which fits. A range check that compared the uncut number with the largest int would wrongly
    // refuse it.
    QTest::newRow("integer largest")
        << QByteArray(R"({"v":2147483647.5})") << integer << "2147483647";
    QTest::newRow("integer smallest")
        << QByteArray(R"({"v":-2147483648})") << integer << "-2147483648";
    // Converting a double this large to an int is undefined in C++, so the range has to be checked
    // before the conversion.
    QTest::newRow("integer huge") << QByteArray(R"({"v":1e300})") << integer << QString();
    QTest::newRow("large integer") << QByteArray(R"({"v":12000000000})") << large << "12000000000";
    // The largest signed 64-bit value is about 9.22e18, so 9.3e18 is just outside; the negative
    // row further down does the same at the other end.
    QTest::newRow("large integer beyond 64 bits")
        << QByteArray(R"({"v":9.3e18})") << large << QString();
    QTest::newRow("optional integer 3.7") << QByteArray(R"({"v":3.7})") << optionalInteger << "3";
    QTest::newRow("optional integer absent") << QByteArray("{}") << optionalInteger << "none";
    // Too large for 32 bits, and cut like the plain integers.
    QTest::newRow("optional large integer")
        << QByteArray(R"({"v":5368709120.5})") << optionalLarge << "5368709120";
    QTest::newRow("optional large integer absent") << QByteArray("{}") << optionalLarge << "none";
    QTest::newRow("optional large integer beyond 64 bits")
        << QByteArray(R"({"v":-9.3e18})") << optionalLarge << QString();

    // An amount is an object whose toman member is cut to a whole number. An absent amount or
    // absent member gives 0, but a bare number in place of the object, or a text as the member, is
    // a type error.
    QTest::newRow("money cut") << QByteArray(R"({"v":{"toman":120000.9}})") << money << "120000";
    QTest::newRow("money without toman") << QByteArray(R"({"v":{"rial":5}})") << money << "0";
    QTest::newRow("money absent") << QByteArray("{}") << money << "0";
    QTest::newRow("money as plain number") << QByteArray(R"({"v":120000})") << money << QString();
    QTest::newRow("money toman as text")
        << QByteArray(R"({"v":{"toman":"5"}})") << money << QString();

    QTest::newRow("real") << QByteArray(R"({"v":0.25})") << real << "0.25";
    QTest::newRow("real absent") << QByteArray("{}") << real << "none";
    QTest::newRow("real as flag") << QByteArray(R"({"v":true})") << real << QString();

    QTest::newRow("flag false") << QByteArray(R"({"v":false})") << flag << "no";
    QTest::newRow("flag absent uses default") << QByteArray("{}") << flag << "yes";
    // Flags are not converted from look-alikes: neither 1 nor "true" counts as a flag.
    QTest::newRow("flag as number") << QByteArray(R"({"v":1})") << flag << QString();
    QTest::newRow("flag as text") << QByteArray(R"({"v":"true"})") << flag << QString();

    QTest::newRow("optional flag true") << QByteArray(R"({"v":true})") << optionalFlag << "yes";
    QTest::newRow("optional flag false") << QByteArray(R"({"v":false})") << optionalFlag << "no";
    QTest::newRow("optional flag absent") << QByteArray("{}") << optionalFlag << "none";
    QTest::newRow("optional flag as number")
        << QByteArray(R"({"v":0})") << optionalFlag << QString();

    // Items that are not text are skipped without failing, yet the value itself must be a list, as
    // the next row shows.
    QTest::newRow("text list skips non-text")
        << QByteArray(R"({"v":["a",1,null,"b",[]]})") << texts << "a|b";
    QTest::newRow("text list as text") << QByteArray(R"({"v":"a"})") << texts << QString();

    // Left out without failing are an object without the member, a null item and a member that is
    // not text. An item that is neither an object nor null fails the whole read.
    QTest::newRow("member texts skip null items and other members")
        << QByteArray(R"({"v":[{"slug":"a"},{},null,{"slug":3},{"slug":"c"}]})") << memberTexts
        << "a|c";
    QTest::newRow("member texts item a text")
        << QByteArray(R"({"v":[{"slug":"a"},"b"]})") << memberTexts << QString();
    QTest::newRow("member texts of a text")
        << QByteArray(R"({"v":"a"})") << memberTexts << QString();
    QTest::newRow("loose text") << QByteArray(R"({"v":"a"})") << looseText << "a";
    // The loose reads answer a wrong type with an empty value instead of throwing.
    QTest::newRow("loose text as number") << QByteArray(R"({"v":5})") << looseText << "";
    QTest::newRow("loose text as list") << QByteArray(R"({"v":["a"]})") << looseText << "";
    QTest::newRow("loose object") << QByteArray(R"({"v":{"a":1,"b":2}})") << looseObject << "a|b";
    QTest::newRow("loose object as list") << QByteArray(R"({"v":[{"a":1}]})") << looseObject << "";
    QTest::newRow("loose object as text") << QByteArray(R"({"v":"a"})") << looseObject << "";
    QTest::newRow("loose list keeps object items")
        << QByteArray(R"({"v":[1,{"name":"a"},null,"x",{"name":"b"}]})") << looseObjects << "a|b";
    QTest::newRow("loose list as object")
        << QByteArray(R"({"v":{"name":"a"}})") << looseObjects << "";
    // Eleven items give eleven fields. 1e6 and -2e15 are written out in plain digits while 1e21
    // keeps its exponent; null becomes an empty field, seen as the two bars after true; lists and
    // objects become compact JSON.
    QTest::newRow("text forms of every item")
        << QByteArray(R"({"v":["a",3,2.5,-0.1,1e6,-2e15,1e21,true,null,[1,"x"],{"k":"v"}]})")
        << textForms << R"(a|3|2.5|-0.1|1000000|-2000000000000000|1e+21|true||[1,"x"]|{"k":"v"})";
    QTest::newRow("text forms of a text") << QByteArray(R"({"v":"a"})") << textForms << "";

    QTest::newRow("record list skips null items")
        << QByteArray(R"({"v":[null,{"name":"a"},null,{"name":"b"}]})") << items << "a|b";
    // Only null items are passed over. One item of another type fails the whole list, even when
    // the items before it were good.
    QTest::newRow("record list item a number")
        << QByteArray(R"({"v":[{"name":"a"},1]})") << items << QString();
    QTest::newRow("record list item a text")
        << QByteArray(R"({"v":["x",{"name":"a"}]})") << items << QString();
    QTest::newRow("record list item a list") << QByteArray(R"({"v":[[]]})") << items << QString();
    QTest::newRow("record list item a flag")
        << QByteArray(R"({"v":[false]})") << items << QString();
    QTest::newRow("record list item of wrong type fails")
        << QByteArray(R"({"v":[{"name":"a"},{"name":3}]})") << items << QString();
    QTest::newRow("record list as object") << QByteArray(R"({"v":{}})") << items << QString();

    QTest::newRow("nested") << QByteArray(R"({"v":{"name":"a"}})") << nested << "a";
    // An absent object gives a record with an empty name, not a failure.
    QTest::newRow("nested absent has defaults") << QByteArray("{}") << nested << "";
    QTest::newRow("nested as text") << QByteArray(R"({"v":"a"})") << nested << QString();
    QTest::newRow("nested field of wrong type")
        << QByteArray(R"({"v":{"name":[]}})") << nested << QString();
    // The optional form treats a value that is not an object as absent, where nested above throws
    // for the same JSON.
    QTest::newRow("optional nested as text")
        << QByteArray(R"({"v":"a"})") << optionalNested << "none";
    QTest::newRow("optional nested object")
        << QByteArray(R"({"v":{"name":"a"}})") << optionalNested << "a";

    QTest::newRow("any value keeps a list")
        << QByteArray(R"({"v":["a",{"b":2}]})") << anyValue << R"([["a",{"b":2}]])";
    QTest::newRow("any value keeps a flag")
        << QByteArray(R"({"v":false})") << anyValue << "[false]";
    QTest::newRow("any value null is none") << QByteArray(R"({"v":null})") << anyValue << "none";

    QTest::newRow("instant with zone")
        << QByteArray(R"({"v":"2024-03-01T10:00:00Z"})") << instant << "2024-03-01T10:00:00Z";
    // Text that cannot be parsed gives no value, but a number is a type error. The lenient form
    // below gives no value in both cases.
    QTest::newRow("instant unreadable") << QByteArray(R"({"v":"yesterday"})") << instant << "none";
    QTest::newRow("instant as number") << QByteArray(R"({"v":17})") << instant << QString();

    QTest::newRow("lenient instant") << QByteArray(R"({"v":"2024-03-01T10:00:00Z"})")
                                     << lenientInstant << "2024-03-01T10:00:00Z";
    QTest::newRow("lenient instant as number")
        << QByteArray(R"({"v":17})") << lenientInstant << "none";
    QTest::newRow("lenient instant as object")
        << QByteArray(R"({"v":{}})") << lenientInstant << "none";
    QTest::newRow("local instant keeps the moment")
        << QByteArray(R"({"v":"2024-03-01T10:00:00Z"})") << localInstant << "2024-03-01T10:00:00Z";
    QTest::newRow("local instant unreadable")
        << QByteArray(R"({"v":"soon"})") << localInstant << "none";
    QTest::newRow("local instant as number")
        << QByteArray(R"({"v":17})") << localInstant << QString();

    QTest::newRow("type-only key present") << QByteArray(R"({"v":"x"})") << typeOnly << "ok";
    // The key may be missing; a present value of another type is what fails.
    QTest::newRow("type-only key absent") << QByteArray("{}") << typeOnly << "ok";
    QTest::newRow("type-only key of wrong type")
        << QByteArray(R"({"v":1})") << typeOnly << QString();
}

void TestRecordReader::kindsReadTheirValues() {
    QFETCH(QByteArray, json);
    QFETCH(Read, read);
    QFETCH(QString, expected);

    const RecordReader reader(test::jsonObject(json));
    // Tested with isNull, not isEmpty, because an empty text is a valid result in many rows.
    if (expected.isNull()) {
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, read(reader));
        // Without this return the read would run again below and throw out of the test.
        return;
    }
    QCOMPARE(read(reader), expected);
}

void TestRecordReader::requiredLocalInstant_data() {
    QTest::addColumn<QByteArray>("json");
    // A required instant has no "none": a value that is missing, null or not text is a type
    // failure, and text that does not parse is a format failure. localInstant gives no value for
    // unreadable text instead.
    QTest::addColumn<QString>("expected"); // the UTC moment, "type" or "format"

    QTest::newRow("with zone") << QByteArray(R"({"v":"2025-01-10T09:30:00Z"})")
                               << "2025-01-10T09:30:00Z";
    // 13:00 at an offset of +03:30 is 09:30 in UTC, so the offset has to be applied and not just
    // dropped.
    QTest::newRow("with offset") << QByteArray(R"({"v":"2025-01-10T13:00:00+03:30"})")
                                 << "2025-01-10T09:30:00Z";
    QTest::newRow("absent") << QByteArray("{}") << "type";
    QTest::newRow("null") << QByteArray(R"({"v":null})") << "type";
    QTest::newRow("number") << QByteArray(R"({"v":1736501400})") << "type";
    QTest::newRow("unreadable") << QByteArray(R"({"v":"next week"})") << "format";
    QTest::newRow("empty") << QByteArray(R"({"v":""})") << "format";
}

void TestRecordReader::requiredLocalInstant() {
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    const RecordReader reader(test::jsonObject(json));
    QString outcome;
    // Success and both failures end up in one string, so a single comparison at the end covers
    // them, and a failure of the wrong kind shows by name.
    try {
        const QDateTime read = reader.requiredLocalInstant("v");
        // Checked on the value as returned, since the conversion to UTC on the next line no longer
        // tells which spec it had.
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        outcome = read.toUTC().toString(Qt::ISODate);
    } catch (const RecordTypeError&) {
        outcome = QStringLiteral("type");
    } catch (const RecordFormatError&) {
        outcome = QStringLiteral("format");
    }
    QCOMPARE(outcome, expected);
}

QTEST_GUILESS_MAIN(TestRecordReader)
#include "tst_record_reader.moc"
