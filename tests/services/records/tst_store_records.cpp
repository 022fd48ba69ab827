/*
 * Checks how the store's books, pages, quotes and orders are read from JSON, including values
 * derived from them such as the percentage off and whether a book is new. The rows of reads_data()
 * choose a render function for each JSON text, and reads() compares its result under a clock fixed
 * in March 2025. Book rendering is shared between plain books and the books inside quote lines, so
 * both are held to the same defaults. A second table, run by pickersChooseTheLanguage(), covers
 * the choice between Persian and English texts. A last test covers a quote that was not read from
 * JSON.
 */
#include "record_fixtures.h"
#include "services/clock.h"
#include "services/records/store_book_page.h"
#include "services/records/store_order.h"
#include "services/records/store_quote.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// Takes an optional of whatever number type the field uses, so large file sizes are printed
// without first being narrowed to int.
QString optionalNumber(const auto& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

QString category(const StoreCategory& c) {
    return QStringList{c.slug(),  c.nameFa(),   c.nameEn(),
                       c.color(), c.parentId(), QString::number(c.bookCount())}
        .join(',');
}

// Empty fields keep their '|', which fixes the position of all 25 fields. A new field has to be
// added to the expected texts of the "book" rows and of "quote line without book" as well.
QString bookFields(const StoreBook& b) {
    QStringList categories;
    for (const StoreCategory& c : b.categories())
        categories.append(category(c));
    return QStringList{b.id(),
                       b.slug(),
                       b.title(),
                       b.titleEn(),
                       b.subtitle(),
                       b.author(),
                       b.translator(),
                       b.publisher(),
                       b.language(),
                       b.description(),
                       b.descriptionEn(),
                       b.coverUrl(),
                       b.sampleUrl(),
                       b.formats().join(','),
                       QString::number(b.listPrice()),
                       QString::number(b.price()),
                       b.onSale() ? "sale" : "no sale",
                       b.free() ? "free" : "paid",
                       categories.join(';'),
                       optionalNumber(b.pageCount()),
                       optionalNumber(b.publishYear()),
                       describe(b.saleEndsAt()),
                       describe(b.publishedAt()),
                       optionalNumber(b.pdfSizeBytes()),
                       optionalNumber(b.epubSizeBytes())}
        .join('|');
}

QString book(const QJsonObject& json) {
    return bookFields(StoreBook::fromJson(json));
}

QString percentOff(const QJsonObject& json) {
    return QString::number(StoreBook::fromJson(json).percentOff());
}

QString isNew(const QJsonObject& json) {
    return StoreBook::fromJson(json).isNew() ? QStringLiteral("new") : QStringLiteral("old");
}

// The total is printed next to the ids because it comes from the JSON and may exceed the number of
// items on the page.
QString page(const QJsonObject& json) {
    const StoreBookPage p = StoreBookPage::fromJson(json);
    QStringList ids;
    for (const StoreBook& b : p.items())
        ids.append(b.id());
    return QStringLiteral("%1 of %2").arg(ids.join(',')).arg(p.total());
}

// Lines appear as book id and exclusion reason, so "c:" is a line without a reason. The buyable
// ids are listed apart at the end, after a fixed word that remains when there are none.
QString quote(const QJsonObject& json) {
    const StoreQuote q = StoreQuote::fromJson(json);
    QStringList lines;
    for (const StoreQuoteLine& line : q.items())
        lines.append(line.book().id() + ':' + line.excluded());
    QStringList buyable;
    for (const StoreQuoteLine& line : q.buyable())
        buyable.append(line.book().id());
    return QStringList{lines.join(','),
                       QString::number(q.listTotal()),
                       QString::number(q.saleSavings()),
                       QString::number(q.discount()),
                       QString::number(q.total()),
                       q.checkoutAvailable() ? "checkout" : "no checkout",
                       q.couponCode(),
                       q.couponApplied() ? "applied" : "not applied",
                       q.couponProblem(),
                       q.ruleNameFa(),
                       q.ruleNameEn(),
                       "buyable " + buyable.join(',')}
        .join('|');
}

// Needs JSON with at least one valid line, as at(0) must not be called on an empty list.
QString lineBook(const QJsonObject& json) {
    return bookFields(StoreQuote::fromJson(json).items().at(0).book());
}

QString order(const QJsonObject& json) {
    const StoreOrder o = StoreOrder::fromJson(json);
    QStringList items;
    for (const StoreOrderItem& item : o.items())
        items.append(
            QStringList{item.bookId(), item.title(), QString::number(item.price())}.join(','));
    // The states that hold are joined with '+', so two at once would show as "paid+pending" and
    // none as an empty text. Either would fail the row.
    QStringList states; // exactly one of them holds
    if (o.paid())
        states.append(QStringLiteral("paid"));
    if (o.failed())
        states.append(QStringLiteral("failed"));
    if (o.pending())
        states.append(QStringLiteral("pending"));
    return QStringList{o.id(),
                       o.status(),
                       QString::number(o.total()),
                       items.join(';'),
                       o.simulatorEnabled() ? "simulator" : "no simulator",
                       describe(o.createdAt()),
                       o.checkoutUrl(),
                       states.join('+')}
        .join('|');
}

} // namespace

class TestStoreRecords : public QObject {
    Q_OBJECT

private slots:
    // Must run before the rows: a publication date without a time is read as local midnight, and
    // describe() shows which kind of time it got.
    void initTestCase() { useTestTimeZone(); }
    void reads_data();
    void reads();
    void pickersChooseTheLanguage_data();
    void pickersChooseTheLanguage();
    void emptyQuoteHasDefaults();
};

void TestStoreRecords::reads_data() {
    addReadColumns();

    QTest::newRow("book defaults") << QByteArray("{}") << Render(book)
                                   << "||||||||||||||0|0|no sale|paid||none|none|none|none|none|"
                                      "none";
    // Reads all fields at once. The number among the formats and the null category are dropped,
    // 60000.9 is cut to 60000, and a category without a color gets "peach". The PDF size of
    // 5368709120 does not fit in 32 bits. The sale's end keeps its UTC time, while the plain
    // publication date becomes local midnight.
    QTest::newRow("book") << QByteArray(R"({"id":"b1","slug":"roda-rummet","title":"اتاق سرخ",
        "title_en":"The Red Room","subtitle":"s","author":"Strindberg","translator":"t",
        "publisher":"p","language":"sv","description":"d","description_en":"de",
        "cover_url":"c","sample_url":"u","formats":["pdf",1,"epub"],
        "list_price":{"toman":80000,"rial":800000},"price":{"toman":60000.9},"on_sale":true,
        "free":false,"categories":[{"slug":"novel","name_fa":"رمان","name_en":"Novel",
        "parent_id":"","book_count":12,"id":"k1"},null],"page_count":320,"publish_year":1879,
        "sale_ends_at":"2025-02-01T00:00:00Z","published_at":"2025-01-01",
        "pdf_size_bytes":5368709120,"epub_size_bytes":1048576,"sample_format":"pdf",
        "featured":true})")
                          << Render(book)
                          << "b1|roda-rummet|اتاق سرخ|The Red Room|s|Strindberg|t|p|sv|d|de|c|u|"
                             "pdf,epub|80000|60000|sale|paid|novel,رمان,Novel,peach,,12|320|1879|"
                             "utc 2025-02-01 00:00:00.000|local 2025-01-01 00:00:00.000|"
                             "5368709120|1048576";
    // An object without a toman amount is accepted, while a plain number in its place is a
    // failure, as the next row shows.
    QTest::newRow("book empty price object is 0")
        << QByteArray(R"({"price":{}})") << Render(percentOff) << "0";
    QTest::newRow("book price as plain number")
        << QByteArray(R"({"price":120000})") << Render(book) << typeFailure;
    QTest::newRow("book toman as text")
        << QByteArray(R"({"list_price":{"toman":"80000"}})") << Render(book) << typeFailure;
    // Dates are lenient: a number or an object gives no date instead of a failure. Prices and
    // flags in the rows around this one are strict.
    QTest::newRow("book dates of wrong type are none")
        << QByteArray(R"({"sale_ends_at":1738368000,"published_at":{"at":"2025-01-01"}})")
        << Render(book) << "||||||||||||||0|0|no sale|paid||none|none|none|none|none|none";
    QTest::newRow("book unreadable date is none")
        << QByteArray(R"({"sale_ends_at":"soon"})") << Render(book)
        << "||||||||||||||0|0|no sale|paid||none|none|none|none|none|none";
    // The featured flag is not rendered, but a wrong type still fails the book. The same holds for
    // the sample format and for a category's id below.
    QTest::newRow("book featured as text")
        << QByteArray(R"({"featured":"yes"})") << Render(book) << typeFailure;
    QTest::newRow("book sample format as number")
        << QByteArray(R"({"sample_format":1})") << Render(book) << typeFailure;
    QTest::newRow("book category id as number")
        << QByteArray(R"({"categories":[{"id":1}]})") << Render(book) << typeFailure;

    // (80000 - 60000) / 80000 = 0.25, shown as 25.
    QTest::newRow("25 percent off")
        << QByteArray(R"({"on_sale":true,"list_price":{"toman":80000},"price":{"toman":60000}})")
        << Render(percentOff) << "25";
    // 10000 / 80000 is 12.5 percent, and the half is rounded up to 13.
    QTest::newRow("12.5 percent rounds up")
        << QByteArray(R"({"on_sale":true,"list_price":{"toman":80000},"price":{"toman":70000}})")
        << Render(percentOff) << "13";
    // Without on_sale the result is 0, although the two prices differ by a quarter.
    QTest::newRow("not on sale") << QByteArray(
                                        R"({"list_price":{"toman":80000},"price":{"toman":60000}})")
                                 << Render(percentOff) << "0";
    // There is nothing to divide by when the list price is 0, so the result is 0 even for a book
    // on sale.
    QTest::newRow("list price 0")
        << QByteArray(R"({"on_sale":true,"list_price":{"toman":0},"price":{"toman":-5}})")
        << Render(percentOff) << "0";
    // The cut would be -20 percent. It is held at 0, so a price increase is not shown as a
    // discount.
    QTest::newRow("price above list")
        << QByteArray(R"({"on_sale":true,"list_price":{"toman":100},"price":{"toman":120}})")
        << Render(percentOff) << "0";
    // The difference is about 9e18, and multiplying it by 100 would overflow a 64-bit integer. The
    // expected result is the upper limit of 100.
    QTest::newRow("negative price cuts at most everything")
        << QByteArray(R"({"on_sale":true,"list_price":{"toman":1},"price":{"toman":-9e18}})")
        << Render(percentOff) << "100";

    // The clock is fixed at 2025-03-01T12:00:00Z.
    QTest::newRow("21 days 23 hours old is new")
        << QByteArray(R"({"published_at":"2025-02-07T13:00:00Z"})") << Render(isNew) << "new";
    // From noon on 7 February to noon on 1 March is exactly 22 days, which is too old. The row
    // above is one hour younger, with 21 full days, and still counts as new.
    QTest::newRow("22 days old is not new")
        << QByteArray(R"({"published_at":"2025-02-07T12:00:00Z"})") << Render(isNew) << "old";
    // A future date has a negative age and must not be taken for a missing one, which the next row
    // expects to be old.
    QTest::newRow("published in the future is new")
        << QByteArray(R"({"published_at":"2025-04-01T00:00:00Z"})") << Render(isNew) << "new";
    QTest::newRow("no publication date is not new") << QByteArray("{}") << Render(isNew) << "old";

    QTest::newRow("page") << QByteArray(R"({"items":[{"id":"a"},null,{"id":"b"}],"total":41})")
                          << Render(page) << "a,b of 41";
    // One bad item fails the whole page, including the valid item before it. A null item is merely
    // skipped, as in the row above.
    QTest::newRow("page item of wrong type")
        << QByteArray(R"({"items":[{"id":"a"},{"price":3}]})") << Render(page) << typeFailure;

    QTest::newRow("quote defaults")
        << QByteArray("{}") << Render(quote) << "|0|0|0|0|no checkout||not applied||||buyable ";
    // Lines "a" and "c" are buyable, as an empty reason and a missing one both mean not excluded.
    // "b" still appears among the lines but not among the buyable ones. The coupon shows that a
    // code can be present without being applied, with its problem given beside it.
    QTest::newRow("quote") << QByteArray(R"({"items":[{"book":{"id":"a"},"excluded":""},
        {"book":{"id":"b"},"excluded":"owned","price":{"toman":1},"discount":{},"total":{}},
        {"book":{"id":"c"}},null],"list_total":{"toman":300},"sale_savings":{"toman":50},
        "discount":{"toman":25},"total":{"toman":225},"checkout_available":true,
        "coupon":{"code":"NOWRUZ","applied":false,"problem":"expired"},
        "rule":{"name_fa":"تخفیف","name_en":"Discount"}})")
                           << Render(quote)
                           << "a:,b:owned,c:|300|50|25|225|checkout|NOWRUZ|not applied|expired|"
                              "تخفیف|Discount|buyable a,c";
    QTest::newRow("quote coupon as text")
        << QByteArray(R"({"coupon":"NOWRUZ"})") << Render(quote) << typeFailure;
    QTest::newRow("quote coupon applied as text")
        << QByteArray(R"({"coupon":{"applied":"yes"}})") << Render(quote) << typeFailure;
    // The rule and the coupon may be missing, as in "quote defaults", but when present they must
    // be objects.
    QTest::newRow("quote rule as list")
        << QByteArray(R"({"rule":[]})") << Render(quote) << typeFailure;
    QTest::newRow("quote total as plain number")
        << QByteArray(R"({"total":225})") << Render(quote) << typeFailure;
    // Line prices are not rendered, so the failure is the sole sign that their type is checked.
    QTest::newRow("quote line price as plain number")
        << QByteArray(R"({"items":[{"price":1}]})") << Render(quote) << typeFailure;
    // A line without a book holds a default one, rendered just like the "book defaults" row, so
    // callers can read book() without a check.
    QTest::newRow("quote line without book")
        << QByteArray(R"({"items":[{"excluded":"unavailable"}]})") << Render(lineBook)
        << "||||||||||||||0|0|no sale|paid||none|none|none|none|none|none";
    QTest::newRow("quote line book as text")
        << QByteArray(R"({"items":[{"book":"a"}]})") << Render(quote) << typeFailure;

    QTest::newRow("order defaults")
        << QByteArray("{}") << Render(order) << "|pending|0||no simulator|none||pending";
    // A missing status reads as "pending". The creation date stays empty here, unlike a
    // notification's, which falls back to the current time.
    QTest::newRow("order paid")
        << QByteArray(R"({"id":"o1","status":"paid","total":{"toman":60000},
            "items":[{"book_id":"b1","title":"اتاق سرخ","price":{"toman":60000}},null],
            "simulator_enabled":true,"created_at":"2025-01-10T09:30:00Z",
            "checkout_url":"https://pay/1","discount":{"toman":0},"paid_at":17})")
        << Render(order)
        << "o1|paid|60000|b1,اتاق سرخ,60000|simulator|utc 2025-01-10 09:30:00.000|https://pay/1|"
           "paid";
    // The number as creation date gives no date and leaves the status untouched.
    QTest::newRow("order failed") << QByteArray(R"({"status":"failed","created_at":5})")
                                  << Render(order) << "|failed|0||no simulator|none||failed";
    // The status text is kept as received, but an unknown one counts as pending, so it is neither
    // paid nor failed.
    QTest::newRow("order of unknown status is pending")
        << QByteArray(R"({"status":"refunded"})") << Render(order)
        << "|refunded|0||no simulator|none||pending";
    QTest::newRow("order discount as plain number")
        << QByteArray(R"({"discount":5})") << Render(order) << typeFailure;
    QTest::newRow("order item price as plain number")
        << QByteArray(R"({"items":[{"price":5}]})") << Render(order) << typeFailure;
}

void TestStoreRecords::reads() {
    // The two age rows around the 22-day limit are worked out from this moment, so changing it
    // means recalculating their dates.
    const Clock::Fixed now(QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC));
    QTEST(currentReadOutcome(), "expected");
}

// The last three columns hold the expected words for "fa", "en" and any other code. The five words
// stand for the book title, category name, description, category name again and rule name.
void TestStoreRecords::pickersChooseTheLanguage_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fa");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("other"); // a code that is neither

    // For an unknown code the book's title and description stay Persian, while the category and
    // rule names switch to English. That is why the last column mixes both.
    QTest::newRow("both texts") << QByteArray(R"({"title":"ف","title_en":"E","description":"فd",
        "description_en":"Ed","name_fa":"ف","name_en":"E","rule":{"name_fa":"ف","name_en":"E"}})")
                                << "ف ف فd ف ف"
                                << "E E Ed E E"
                                << "ف E فd E E";
    // Where English is missing, the Persian text is used for all codes. Badges differ here: their
    // empty texts are returned without a fallback.
    QTest::newRow("no English texts")
        << QByteArray(R"({"title":"ف","description":"فd","name_fa":"ف","rule":{"name_fa":"ف"}})")
        << "ف ف فd ف ف"
        << "ف ف فd ف ف"
        << "ف ف فd ف ف";
}

void TestStoreRecords::pickersChooseTheLanguage() {
    QFETCH(QByteArray, json);
    // One flat object serves as both book and category, since the title and name keys do not
    // collide. The quote is given just the rule from it.
    const QJsonObject object = jsonObject(json);
    const StoreBook book = StoreBook::fromJson(object);
    const StoreCategory category = StoreCategory::fromJson(object);
    const StoreQuote quote = StoreQuote::fromJson(QJsonObject{{"rule", object.value("rule")}});
    // Words are joined with spaces and compared by position, so the texts in the table must not
    // contain spaces themselves.
    const auto picked = [&](const QString& code) {
        return QStringList{book.titleFor(code), category.name(code), book.descriptionFor(code),
                           category.name(code), quote.ruleName(code)}
            .join(' ');
    };
    // The second argument of QTEST names a data column, not a language. The two happen to match
    // here, but "de" is compared with the column "other".
    QTEST(picked(QStringLiteral("fa")), "fa");
    QTEST(picked(QStringLiteral("en")), "en");
    QTEST(picked(QStringLiteral("de")), "other");
}

// A quote built without any JSON must be usable at once: no lines, a total of 0, no checkout, and
// a rule name that is empty even though there is no rule to pick from.
void TestStoreRecords::emptyQuoteHasDefaults() {
    const StoreQuote empty;
    QVERIFY(empty.items().isEmpty());
    QCOMPARE(empty.total(), 0);
    QVERIFY(!empty.checkoutAvailable());
    QVERIFY(empty.couponCode().isEmpty());
    QVERIFY(empty.ruleName(u"en").isEmpty());
}

QTEST_GUILESS_MAIN(TestStoreRecords)
#include "tst_store_records.moc"
