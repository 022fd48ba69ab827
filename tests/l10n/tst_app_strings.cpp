/*
 * Checks message lookup, placeholder filling, digit conversion, error messages and language choice
 * in AppStrings, along with the two free digit functions. Most tests build their strings from a
 * small in-memory table, so their results don't depend on real wording; the loading and widget
 * tests go through AppStrings itself. Data functions fill rows that the test of the same name
 * fetches by column name, and Qt Test runs that test once per row. The rows share no state, since
 * each run builds its own AppStrings.
 */
#include "l10n/app_strings.h"
#include "l10n/persian_digits.h"
#include "services/core_api_exception.h"
#include "services/record_type_error.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"

#include <QJsonArray>
#include <QTest>
#include <QWidget>

#include <memory>
#include <stdexcept>

using namespace mivo;
using namespace Qt::StringLiterals;

using FailurePtr = std::shared_ptr<const std::exception>;
// Qt Test stores row values by meta type, so both types must be declared before they can serve as
// columns. The shared pointer lets one column hold different exception classes without slicing
// them to std::exception.
Q_DECLARE_METATYPE(FailurePtr)
Q_DECLARE_METATYPE(AppStrings::Values)

namespace {

const QLocale persian(QLocale::Persian, QLocale::Iran);
const QLocale english(QLocale::English);

// Message keys translate to themselves with a mark, so that the mapping shows.
AppStrings table(const QLocale& locale) {
    QJsonObject map{
        {"lessons", "{count} lessons"},
        {"pair", "{name} and {count}"},
        {"twice", "{n}+{n}"},
        {"nested", "{a}"},
        {"braces", "{ {{n}} {x} {n} {"},
        {"months", QJsonArray{"one", "two"}},
    };
    // The mark separates a translated key from an untranslated one: a missing key comes back bare,
    // as "errorSession", while a found one reads "T:errorSession".
    for (const char* key :
         {"errorTimeout", "errorInvalidPhone", "errorSmsUnavailable", "errorOtpRateLimited",
          "errorInvalidCode", "errorSession", "errorInvalidProfile", "errorInvalidAvatar",
          "errorValidation", "errorTooManyChecks", "unexpectedError"})
        map.insert(key, QStringLiteral("T:") + key);
    return AppStrings(locale, map);
}

// A value as the table sets it apart inside a sentence.
QString isolated(const QString& value) {
    // U+2068 opens a first-strong isolate and U+2069 closes it, so the value's direction can't
    // reorder the sentence around it. Both are invisible, so a failed comparison may print two
    // strings that look alike.
    return QChar(0x2068) + value + QChar(0x2069);
}

// The message is the same for every row and appears in no expected result, so an error text that
// leaked it would fail the test.
FailurePtr apiFailure(std::optional<int> status, std::optional<QString> code) {
    return std::make_shared<CoreApiException>(QStringLiteral("service text"), status, code);
}

} // namespace

class TestAppStrings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds tests through the private slots and pairs each one with the slot of the same
    // name plus "_data", so the two must be renamed together.
    void text_data();
    void text();
    void textOfListFails();
    void number_data();
    void number();
    void persianDigitsKeepsOtherDigits();
    void latinDigitsKeepsEverythingElse();
    void list();
    void error_data();
    void error();
    void loadPicksLanguage_data();
    void loadPicksLanguage();
    void ofFollowsTheWidgetLocale();
};

void TestAppStrings::text_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<AppStrings::Values>("values");
    QTest::addColumn<QString>("expected");

    const AppStrings::Values twelve{{"count", 12}};
    QTest::newRow("missing key shows the key") << persian << "noSuchKey" << twelve << "noSuchKey";
    QTest::newRow("persian digits") << persian << "lessons" << twelve << u"۱۲ lessons"_s;
    QTest::newRow("western digits") << english << "lessons" << twelve << "12 lessons";
    // Digits change inside text values too, while the hyphen, dot and letter stay. The Latin "v"
    // makes the value foreign to a Persian sentence, hence the isolates.
    QTest::newRow("digits inside a text value")
        << persian << "lessons" << AppStrings::Values{{"count", "0912-v1.4"}}
        << isolated(u"۰۹۱۲-v۱.۴"_s) + " lessons";
    QTest::newRow("a latin name is set apart in persian, a number is not")
        << persian << "pair" << AppStrings::Values{{"name", u"Sara"_s}, {"count", 3}}
        << isolated("Sara") + u" and ۳"_s;
    QTest::newRow("a persian name is set apart in english")
        << english << "pair" << AppStrings::Values{{"name", u"سارا"_s}, {"count", 3}}
        << isolated(u"سارا"_s) + " and 3";
    QTest::newRow("a name of the interface's own script is not")
        << english << "pair" << AppStrings::Values{{"name", u"Sara"_s}, {"count", 3}}
        << "Sara and 3";
    QTest::newRow("placeholder without a value stays")
        << english << "pair" << AppStrings::Values{{"count", 3}} << "{name} and 3";
    QTest::newRow("every occurrence")
        << english << "twice" << AppStrings::Values{{"n", 2}} << "2+2";
    // Replacing one name after another over the whole text would turn "{a}" into "{b}" and then
    // into "x". Inserted text must not be scanned again.
    QTest::newRow("an inserted value is not substituted again")
        << english << "nested" << AppStrings::Values{{"a", "{b}"}, {"b", "x"}} << "{b}";
    // Here, filling name before count in separate passes would give "7 and 7".
    QTest::newRow("an inserted value is not substituted again, either order")
        << english << "pair" << AppStrings::Values{{"count", 7}, {"name", "{count}"}}
        << "{count} and 7";
    // With n = 4, the doubled braces lose just their inner pair, giving "{4}"; "{x}" has no value
    // and stays, and the lone braces at both ends are plain text.
    QTest::newRow("a brace that opens no placeholder stays")
        << english << "braces" << AppStrings::Values{{"n", 4}} << "{ {4} {x} 4 {";
}

void TestAppStrings::text() {
    QFETCH(QLocale, locale);
    QFETCH(QString, key);
    QFETCH(AppStrings::Values, values);
    QFETCH(QString, expected);
    QCOMPARE(table(locale).text(key, values), expected);
}

void TestAppStrings::textOfListFails() {
    // A key that holds a list throws, whereas an absent key is returned as its own text.
    QVERIFY_THROWS_EXCEPTION(RecordTypeError, table(english).text("months"));
}

void TestAppStrings::number_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fa integer") << persian << QVariant(12) << u"۱۲"_s;
    QTest::newRow("en integer") << english << QVariant(12) << "12";
    // Only the digits change: the ASCII minus and full stop stay, where QLocale's own Persian
    // format would use a different decimal separator.
    QTest::newRow("fa negative fraction") << persian << QVariant(-7.5) << u"-۷.۵"_s;
    QTest::newRow("fa text") << persian << QVariant("v2.10") << u"v۲.۱۰"_s;
    QTest::newRow("en text") << english << QVariant("v2.10") << "v2.10";
}

void TestAppStrings::number() {
    QFETCH(QLocale, locale);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(table(locale).number(value), expected);
}

void TestAppStrings::persianDigitsKeepsOtherDigits() {
    // The groups are Arabic-Indic, Persian and ASCII digits. Only the ASCII group changes; the
    // first looks much like the second but has other code points.
    QCOMPARE(persianDigits(u"٠١٩ ۰۱۹ 019"_s), u"٠١٩ ۰۱۹ ۰۱۹"_s);
}

void TestAppStrings::latinDigitsKeepsEverythingElse() {
    // The reverse direction is wider: both the Arabic-Indic and the Persian digits become ASCII.
    QCOMPARE(latinDigits(u"٠١٩ ۰۱۹ 019 سال"_s), u"019 019 019 سال"_s);
}

void TestAppStrings::list() {
    QCOMPARE(table(english).list("months"), QStringList({"one", "two"}));
    // Unlike text(), list() has no fallback for an absent key, and it doesn't wrap a single string
    // into a list.
    QVERIFY_THROWS_EXCEPTION(RecordTypeError, table(english).list("absent"));
    QVERIFY_THROWS_EXCEPTION(RecordTypeError, table(english).list("lessons"));
}

void TestAppStrings::error_data() {
    QTest::addColumn<FailurePtr>("failure");
    QTest::addColumn<QString>("key");

    // The explicit FailurePtr matters because Qt Test checks a value's exact type against its
    // column; a shared pointer to the derived class would not match.
    QTest::newRow("time-out") << FailurePtr(std::make_shared<TimeoutException>("late"))
                              << "errorTimeout";
    const QList<std::pair<const char*, const char*>> codes{
        {"invalid_phone", "errorInvalidPhone"},       {"sms_unavailable", "errorSmsUnavailable"},
        {"too_many_attempts", "errorOtpRateLimited"}, {"invalid_code", "errorInvalidCode"},
        {"invalid_session", "errorSession"},          {"unauthorized", "errorSession"},
        {"invalid_profile", "errorInvalidProfile"},   {"invalid_avatar", "errorInvalidAvatar"},
        {"validation_failed", "errorValidation"},     {"too_many_checks", "errorTooManyChecks"},
        {"something_new", "unexpectedError"},
    };
    // Every row carries status 422, so the code alone must decide the message.
    for (const auto& [code, key] : codes)
        QTest::newRow(code) << apiFailure(422, QString::fromLatin1(code)) << key;
    QTest::newRow("401 unauthorized") << apiFailure(401, "unauthorized") << "errorSession";
    QTest::newRow("500 without code") << apiFailure(500, std::nullopt) << "unexpectedError";
    // The same status with the code "unauthorized" gives errorSession in the row above, so without
    // a code a 401 falls back to the general message.
    QTest::newRow("status alone is not read") << apiFailure(401, std::nullopt) << "unexpectedError";
    QTest::newRow("transport") << FailurePtr(std::make_shared<TransportException>(
                                      QNetworkReply::HostNotFoundError, "no host"))
                               << "unexpectedError";
    // The message equals a known code, but this exception isn't a CoreApiException, so its text
    // must not be taken for one.
    QTest::newRow("plain failure")
        << FailurePtr(std::make_shared<std::runtime_error>("invalid_phone")) << "unexpectedError";
}

void TestAppStrings::error() {
    QFETCH(FailurePtr, failure);
    QFETCH(QString, key);
    // The argument's static type is std::exception, so error() has to tell the cases apart by the
    // object's dynamic type.
    QCOMPARE(table(english).error(*failure), "T:" + key);
}

void TestAppStrings::loadPicksLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QLocale::Language>("tableLanguage");
    QTest::addColumn<QString>("free");
    QTest::newRow("fa") << QLocale(QLocale::Persian) << "fa" << QLocale::Persian << u"رایگان"_s;
    QTest::newRow("en") << english << "en" << QLocale::English << "Free";
    // A language with neither Persian nor English falls back to English, and locale() reports the
    // table's language instead of the requested German.
    QTest::newRow("de") << QLocale(QLocale::German) << "en" << QLocale::English << "Free";
}

void TestAppStrings::loadPicksLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(QString, language);
    QFETCH(QLocale::Language, tableLanguage);
    QFETCH(QString, free);
    const AppStrings strings = AppStrings::load(locale);
    QCOMPARE(strings.languageCode(), language);
    QCOMPARE(strings.locale().language(), tableLanguage);
    QCOMPARE(strings.text("free"), free);
    if (language == "fa")
        QCOMPARE(strings.locale().territory(), QLocale::Iran);
}

void TestAppStrings::ofFollowsTheWidgetLocale() {
    // The parent is declared first so that the child is destroyed before it; in the other order
    // the parent would try to delete a child on the stack.
    QWidget root;
    QWidget child(&root);
    root.setLocale(persian);
    QCOMPARE(AppStrings::of(&child).languageCode(), "fa");
    // The child has no locale of its own and inherits the parent's. Asking again after the change
    // shows that the first answer isn't kept for the widget.
    root.setLocale(english);
    QCOMPARE(AppStrings::of(&child).languageCode(), "en");
}

// The widget test needs the application object that this macro's main() creates. The moc file is
// included at the end because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAppStrings)
#include "tst_app_strings.moc"
