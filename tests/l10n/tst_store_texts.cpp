/*
 * Checks the store's texts in English and Persian: amounts in toman, the countdown of a sale,
 * language names and the line for an applied coupon. A slot ending in `_data` fills a table, and
 * Qt Test runs the slot it is named after once for each row, comparing the text made with that
 * row's input to the exact one expected. The sale rows share one instant, `now`: their end dates
 * are counted from it and the clock is fixed to it, so the results don't depend on the day of the
 * run.
 */
#include "l10n/app_strings.h"
#include "l10n/language_names.h"
#include "l10n/store_texts.h"
#include "services/clock.h"
#include "services/records/store_book.h"

#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

const QLocale persian(QLocale::Persian, QLocale::Iran);
const QLocale english(QLocale::English);
// Whole seconds in UTC, so the ISO text written in saleBook carries it without loss.
const QDateTime now(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

// The prices stay at 60000 against 100000 in both cases, so only `on_sale` and the end tell the
// rows apart. Without an end the key is left out, not set to null.
StoreBook saleBook(bool onSale, const std::optional<QDateTime>& endsAt) {
    QJsonObject json{{"id", "b"},
                     {"on_sale", onSale},
                     {"list_price", QJsonObject{{"toman", 100000}}},
                     {"price", QJsonObject{{"toman", 60000}}}};
    if (endsAt)
        json.insert("sale_ends_at", endsAt->toString(Qt::ISODate));
    return StoreBook::fromJson(json);
}

} // namespace

// A test column needs a type the meta-type system knows, and the macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestStoreTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tomanText_data();
    void tomanText();
    void saleEndsText_data();
    void saleEndsText();
    void languageNames_data();
    void languageNames();
    void couponCodeKeepsItsDigits();
};

void TestStoreTexts::initTestCase() {
    Q_INIT_RESOURCE(mivo_assets);
}

void TestStoreTexts::tomanText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en: zero") << english << qint64(0) << "0";
    QTest::newRow("en: below a thousand") << english << qint64(999) << "999";
    QTest::newRow("en: a thousand") << english << qint64(1000) << "1,000";
    QTest::newRow("en: six digits") << english << qint64(999999) << "999,999";
    QTest::newRow("en: seven digits") << english << qint64(1234567) << "1,234,567";
    QTest::newRow("en: below zero") << english << qint64(-1234) << "-1,234";
    // This value has no positive counterpart in qint64, so negating it before grouping the digits
    // would overflow.
    QTest::newRow("en: the smallest amount")
        << english << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    QTest::newRow("fa: zero") << persian << qint64(0) << u"۰"_s;
    QTest::newRow("fa: seven digits, Arabic thousands separator")
        << persian << qint64(1234567) << u"۱\u066C۲۳۴\u066C۵۶۷"_s;
    QTest::newRow("fa: below a thousand") << persian << qint64(120) << u"۱۲۰"_s;
}

void TestStoreTexts::tomanText() {
    QFETCH(QLocale, locale);
    QFETCH(qint64, amount);
    QFETCH(QString, expected);
    // Qualified, since inside the class the plain name finds the slot of the same name.
    QCOMPARE(mivo::tomanText(AppStrings::load(locale), amount), expected);
}

void TestStoreTexts::saleEndsText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("onSale");
    QTest::addColumn<std::optional<QDateTime>>("endsAt");
    QTest::addColumn<QString>("expected"); // empty: none
    const auto in = [](int minutes) { return std::optional(now.addSecs(qint64(minutes) * 60)); };
    const QString lastDay = u"Last day of the sale"_s;
    QTest::newRow("on sale without an end") << english << true << std::optional<QDateTime>() << "";
    QTest::newRow("an end but not on sale") << english << false << in(60 * 72) << "";
    // Hours are cut to whole ones, then rounded up to days of 24; one day is the last day. So 24 h
    // 59 min counts as 24 hours and 1 day, 25 hours already as 2 days, and 49 as 3.
    QTest::newRow("exactly 24 hours") << english << true << in(24 * 60) << lastDay;
    QTest::newRow("24 hours 59 minutes: whole hours count")
        << english << true << in(24 * 60 + 59) << lastDay;
    QTest::newRow("25 hours") << english << true << in(25 * 60) << "Sale ends in 2 days";
    QTest::newRow("48 hours") << english << true << in(48 * 60) << "Sale ends in 2 days";
    QTest::newRow("49 hours") << english << true << in(49 * 60) << "Sale ends in 3 days";
    QTest::newRow("an end passed") << english << true << in(-5 * 60) << lastDay;
    QTest::newRow("less than an hour passed") << english << true << in(-30) << lastDay;
    // 119 h 30 min leaves 119 whole hours, which round up to 5 days.
    QTest::newRow("fa: five days")
        << persian << true << in(24 * 60 * 5 - 30) << u"۵ روز تا پایان تخفیف"_s;
}

void TestStoreTexts::saleEndsText() {
    QFETCH(QLocale, locale);
    QFETCH(bool, onSale);
    QFETCH(std::optional<QDateTime>, endsAt);
    QFETCH(QString, expected);
    // Must exist before the text is asked for and live until it is made.
    const Clock::Fixed fixed(now);
    const std::optional<QString> text =
        mivo::saleEndsText(AppStrings::load(locale), saleBook(onSale, endsAt));
    // No text becomes the empty string that the rows use for none.
    QCOMPARE(text.value_or(QString()), expected);
}

void TestStoreTexts::languageNames_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("inEnglish");
    QTest::addColumn<QString>("inPersian");
    QTest::newRow("a course language") << "sv"
                                       << "Swedish" << u"سوئدی"_s;
    QTest::newRow("the interface's") << "fa"
                                     << "Persian" << u"فارسی"_s;
    QTest::newRow("in capitals") << "EN"
                                 << "English" << u"انگلیسی"_s;
    // The Persian column expects the language's own name here, not a Persian one.
    QTest::newRow("one Qt knows") << "it"
                                  << "Italian" << u"italiano"_s;
    // A code that nothing knows comes back as it was given.
    QTest::newRow("unknown") << "xx"
                             << "xx"
                             << "xx";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void TestStoreTexts::languageNames() {
    QFETCH(QString, code);
    QFETCH(QString, inEnglish);
    QFETCH(QString, inPersian);
    QCOMPARE(languageName(AppStrings::load(english), code), inEnglish);
    QCOMPARE(languageName(AppStrings::load(persian), code), inPersian);
}

// The code must keep its Latin digits in Persian too, and stand between U+2068 and U+2069, the
// marks that isolate its direction from the right-to-left sentence around it.
void TestStoreTexts::couponCodeKeepsItsDigits() {
    for (const QLocale& locale : {persian, english}) {
        const QString text = couponAppliedText(AppStrings::load(locale), u"WELCOME10"_s);
        QVERIFY2(text.contains(u"\u2068WELCOME10\u2069"_s), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestStoreTexts)
#include "tst_store_texts.moc"
