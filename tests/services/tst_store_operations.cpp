/*
 * Lists CoreApi calls for the store, billing and reading state, one table row per call, with the
 * request it must make and the result its reply must give. A row holds the call, the reply, the
 * HTTP method, the path with its query, the sent body, a flag that is true for paths under
 * /api/v1/me/, an extra header and the expected result as text. The results have different types,
 * so a small function turns each into a short text and one set of columns fits them all. The
 * values must follow the order of the columns set up by addOperationColumns, and both test slots
 * leave the checking to checkOperationRow.
 */
#include "operation_table.h"
#include "services/records/billing_price.h"
#include "services/records/book_annotation.h"
#include "services/records/learner_subscription.h"
#include "services/records/reading_annotation.h"
#include "services/records/reading_bookmark.h"
#include "services/records/reading_position.h"
#include "services/records/reading_state.h"
#include "services/records/store_book.h"
#include "services/records/store_book_page.h"
#include "services/records/store_category.h"
#include "services/records/store_order.h"
#include "services/records/store_quote.h"

#include <QJsonObject>

using namespace mivo;
using namespace mivo::test;

namespace {

// The quote reply nests its amount, {"total":{"toman":120000}}, so total() has to reach the inner
// number for this to give "120000".
QString totalOf(const StoreQuote& quote) {
    return QString::number(quote.total());
}

QString statusOf(const StoreOrder& order) {
    return order.status();
}

// QJsonObject keeps its keys sorted, so the result does not depend on their order in the reply: id
// before checkout_url still gives "checkout_url,id".
QString objectKeys(const QJsonObject& object) {
    return object.keys().join(u',');
}

// The 250 milliseconds are there to show in the request: this time must be sent as
// 2026-03-21T09:15:30.250Z, with its fraction and the Z of UTC.
const QDateTime positionTime(QDate(2026, 3, 21), QTime(9, 15, 30, 250), Qt::UTC);

} // namespace

class TestStoreOperations : public QObject {
    Q_OBJECT

private slots:
    void storeAndBilling_data();
    void storeAndBilling();
    void readingState_data();
    void readingState();
};

void TestStoreOperations::storeAndBilling_data() {
    addOperationColumns();
    // Stands for no body or no extra header. It differs from the empty object below, which is a
    // body of two bytes that some POST requests send although they have nothing to say.
    const QByteArray none;
    const QByteArray empty = "{}";
    // Replies shared by several rows. Their expected texts, "120000" and "pending", come from here
    // and not from what the call was given.
    const QByteArray quote = R"({"total":{"toman":120000}})";
    const QByteArray order = R"({"id":"o1","status":"pending"})";

    // With a default query only the page and its size are sent, page 1 and page_size=12. Empty
    // texts and flags that are off leave out their parameters instead of sending them blank or as
    // 0.
    QTest::newRow("storeBooks: page and size only")
        << Operation([](CoreApi& api) {
               return shown<StoreBookPage>(api.storeBooks(12), [](const StoreBookPage& page) {
                   return QString::number(page.total());
               });
           })
        << QByteArray(R"({"items":[],"total":3})") << QByteArray("GET")
        << QByteArray("/api/v1/store/books?page=1&page_size=12") << none << false << none << "3";
    // Sets every field so that the whole order shows: q, category, free, on_sale, featured, sort,
    // page, page_size. In a query a space becomes + and a real plus therefore has to become %2B,
    // so "a b+c" is sent as a+b%2Bc. The category has four letters of two UTF-8 bytes each, hence
    // eight escapes.
    QTest::newRow("storeBooks: every parameter in order")
        << Operation([](CoreApi& api) {
               StoreBooksQuery query;
               query.query = QStringLiteral("a b+c");
               query.category = QStringLiteral("رمان");
               query.freeOnly = true;
               query.onSale = true;
               query.featured = true;
               query.sort = QStringLiteral("price_asc");
               query.page = 2;
               return shown<StoreBookPage>(
                   api.storeBooks(24, query),
                   [](const StoreBookPage& page) { return QString::number(page.items().size()); });
           })
        << QByteArray(R"({"items":[{"id":"b1"}]})") << QByteArray("GET")
        << QByteArray("/api/v1/store/books?q=a+b%2Bc&category=%D8%B1%D9%85%D8%A7%D9%86&free=1&"
                      "on_sale=1&featured=1&sort=price_asc&page=2&page_size=24")
        << none << false << none << "1";
    // An id is one path segment, so its slash must be sent as %2F or it would split the path. A
    // space is %20 here, unlike the + of a query. The reply names another id, b7, which shows that
    // the result is read from the reply.
    QTest::newRow("storeBook") << Operation([](CoreApi& api) {
        return shown<StoreBook>(api.storeBook("little prince/1"),
                                [](const StoreBook& book) { return book.id(); });
    }) << QByteArray(R"({"id":"b7"})")
                               << QByteArray("GET")
                               << QByteArray("/api/v1/store/books/little%20prince%2F1") << none
                               << false << none << "b7";
    // The list arrives wrapped in an object under "items". first() needs a list that is not empty,
    // so the reply holds one category.
    QTest::newRow("storeCategories") << Operation([](CoreApi& api) {
        return shown<QList<StoreCategory>>(
            api.storeCategories(),
            [](const QList<StoreCategory>& list) { return list.first().slug(); });
    }) << QByteArray(R"({"items":[{"slug":"novel"}]})")
                                     << QByteArray("GET") << QByteArray("/api/v1/store/categories")
                                     << none << false << none << "novel";
    // An empty coupon leaves out the whole query, not just its value.
    QTest::newRow("cart without coupon")
        << Operation([](CoreApi& api) { return shown<StoreQuote>(api.cart(""), totalOf); }) << quote
        << QByteArray("GET") << QByteArray("/api/v1/me/cart") << none << true << none << "120000";
    QTest::newRow("cart with coupon")
        << Operation([](CoreApi& api) { return shown<StoreQuote>(api.cart("X 1"), totalOf); })
        << quote << QByteArray("GET") << QByteArray("/api/v1/me/cart?coupon=X+1") << none << true
        << none << "120000";
    // The ids go in the body as an array, in the order given, and the reply is the quote of the
    // cart.
    QTest::newRow("addToCart") << Operation([](CoreApi& api) {
        return shown<StoreQuote>(api.addToCart({"b1", "b2"}), totalOf);
    }) << quote << QByteArray("POST")
                               << QByteArray("/api/v1/me/cart/items")
                               << QByteArray(R"({"book_ids":["b1","b2"]})") << true << none
                               << "120000";
    // Unlike adding, removal names its book in the path, so the id is escaped there (b/1 becomes
    // b%2F1) and no body is sent.
    QTest::newRow("removeFromCart") << Operation([](CoreApi& api) {
        return shown<StoreQuote>(api.removeFromCart("b/1"), totalOf);
    }) << quote << QByteArray("DELETE")
                                    << QByteArray("/api/v1/me/cart/items/b%2F1") << none << true
                                    << none << "120000";
    // The second argument travels as the Idempotency-Key header and stays out of the body, which
    // holds the coupon alone.
    QTest::newRow("checkoutStore") << Operation([](CoreApi& api) {
        return shown<StoreOrder>(api.checkoutStore("SPRING", "key-42"), statusOf);
    }) << order << QByteArray("POST")
                                   << QByteArray("/api/v1/me/store/orders")
                                   << QByteArray(R"({"coupon_code":"SPRING"})") << true
                                   << QByteArray("Idempotency-Key: key-42") << "pending";
    QTest::newRow("storeOrders") << Operation([](CoreApi& api) {
        return shown<QList<StoreOrder>>(
            api.storeOrders(), [](const QList<StoreOrder>& list) { return list.first().id(); });
    }) << QByteArray(R"({"items":[{"id":"o1"}]})")
                                 << QByteArray("GET") << QByteArray("/api/v1/me/store/orders")
                                 << none << true << none << "o1";
    QTest::newRow("storeOrder") << Operation([](CoreApi& api) {
        return shown<StoreOrder>(api.storeOrder("o 1"), statusOf);
    }) << order << QByteArray("GET")
                                << QByteArray("/api/v1/me/store/orders/o%201") << none << true
                                << none << "pending";
    // The outcome sent is "succeeded" while the expected status is "pending": the status is taken
    // from the reply, not worked out from the outcome asked for.
    QTest::newRow("simulateStorePayment") << Operation([](CoreApi& api) {
        return shown<StoreOrder>(api.simulateStorePayment("o1", "succeeded"), statusOf);
    }) << order << QByteArray("POST") << QByteArray("/api/v1/me/store/orders/o1/simulate")
                                          << QByteArray(R"({"outcome":"succeeded"})") << true
                                          << none << "pending";
    // There is no record to read from this reply, so done gives the fixed text "done" for the
    // call. The request still carries {} as its body.
    QTest::newRow("claimFreeBook")
        << Operation([](CoreApi& api) { return done(api.claimFreeBook("b9")); }) << empty
        << QByteArray("POST") << QByteArray("/api/v1/me/library/b9/claim") << empty << true << none
        << "done";
    // The flag is turned into "yes" or "no" to fit the text column. The reply sets it to true, so
    // a field that was not read and stayed false would give "no".
    QTest::newRow("cancelSubscription") << Operation([](CoreApi& api) {
        return shown<LearnerSubscription>(
            api.cancelSubscription("s1"),
            [](const LearnerSubscription& s) { return s.cancelAtPeriodEnd() ? "yes" : "no"; });
    }) << QByteArray(R"({"cancel_at_period_end":true})")
                                        << QByteArray("POST")
                                        << QByteArray("/api/v1/me/subscriptions/s1/cancel") << empty
                                        << true << none << "yes";
    QTest::newRow("resumeSubscription") << Operation([](CoreApi& api) {
        return shown<LearnerSubscription>(api.resumeSubscription("s1"),
                                          [](const LearnerSubscription& s) { return s.status(); });
    }) << QByteArray(R"({"status":"active"})")
                                        << QByteArray("POST")
                                        << QByteArray("/api/v1/me/subscriptions/s1/resume") << empty
                                        << true << none << "active";
    // This path lies outside /api/v1/me/, unlike the billing orders below, so its flag is false.
    QTest::newRow("billingPrices") << Operation([](CoreApi& api) {
        return shown<QList<BillingPrice>>(api.billingPrices(), [](const QList<BillingPrice>& list) {
            return list.first().productCode();
        });
    }) << QByteArray(R"({"items":[{"product_code":"mivo_plus_monthly"}]})")
                                   << QByteArray("GET") << QByteArray("/api/v1/billing/prices")
                                   << none << false << none << "mivo_plus_monthly";
    // A quantity of 0 and an empty skill id mean "not given", and their keys are left out of the
    // body. The first argument is the idempotency key, sent as a header.
    QTest::newRow("createBillingOrder: optional keys left out")
        << Operation([](CoreApi& api) {
               return shown<QJsonObject>(
                   api.createBillingOrder("k1", "manual", "mivo_plus_monthly", 0, ""), objectKeys);
           })
        << QByteArray(R"({"id":"bo1","checkout_url":"https://pay.example/1"})")
        << QByteArray("POST") << QByteArray("/api/v1/me/billing/orders")
        << QByteArray(R"({"product_code":"mivo_plus_monthly","payment_mode":"manual"})") << true
        << QByteArray("Idempotency-Key: k1") << "checkout_url,id";
    // With a quantity of 2 and a skill id both optional keys appear. The expected body is one JSON
    // text written as two adjacent literals, which the language joins.
    QTest::newRow("createBillingOrder: every key")
        << Operation([](CoreApi& api) {
               return shown<QJsonObject>(
                   api.createBillingOrder("k2", "automatic", "exam_retake", 2, "sk1"), objectKeys);
           })
        << QByteArray(R"({"id":"bo2"})") << QByteArray("POST")
        << QByteArray("/api/v1/me/billing/orders")
        << QByteArray(R"({"product_code":"exam_retake","payment_mode":"automatic",)"
                      R"("skill_id":"sk1","quantity":2})")
        << true << QByteArray("Idempotency-Key: k2") << "id";
    // The reply is handed over as a plain object, so the row compares its keys; the value "failed"
    // is not part of the expected text.
    QTest::newRow("simulateBillingPayment")
        << Operation([](CoreApi& api) {
               return shown<QJsonObject>(api.simulateBillingPayment("bo1", "failed"), objectKeys);
           })
        << QByteArray(R"({"status":"failed"})") << QByteArray("POST")
        << QByteArray("/api/v1/me/billing/orders/bo1/simulate")
        << QByteArray(R"({"outcome":"failed"})") << true << none << "status";
}

void TestStoreOperations::storeAndBilling() {
    checkOperationRow();
}

void TestStoreOperations::readingState_data() {
    addOperationColumns();
    const QByteArray none;
    const QByteArray annotation = R"({"id":"a9","color":"yellow"})";
    // Joins two fields, as in "a9:yellow", so that a row checks both the id and the colour. The
    // rows below capture it by copy, because their operations run after this function has returned
    // and its locals are gone.
    const auto annotationId = [](const ReadingAnnotation& a) { return a.id() + u':' + a.color(); };

    // A reading state may have no position, so the function tests for one before using it and
    // otherwise gives "none". The reply here has one, hence "12.40". The format goes in the query
    // and the book id, escaped, in the path.
    QTest::newRow("readingState") << Operation([](CoreApi& api) {
        return shown<ReadingState>(api.readingState("b/1", "pdf"), [](const ReadingState& s) {
            return s.position() ? s.position()->locator() : QStringLiteral("none");
        });
    }) << QByteArray(R"({"position":{"locator":"12.40"}})")
                                  << QByteArray("GET")
                                  << QByteArray("/api/v1/me/library/b%2F1/reading?format=pdf")
                                  << none << true << none << "12.40";
    // A missing progress is sent as null, unlike the optional keys of a billing order, which are
    // left out. The raw strings need the delimiter j because the locator ends in a bracket
    // followed by a quote, which would close a plain raw string early.
    QTest::newRow("saveReadingPosition without progress")
        << Operation([](CoreApi& api) {
               return shown<ReadingPosition>(api.saveReadingPosition("b1", "epub", "epubcfi(/6/4)",
                                                                     std::nullopt, positionTime),
                                             [](const ReadingPosition& p) { return p.locator(); });
           })
        << QByteArray(R"j({"locator":"epubcfi(/6/4)"})j") << QByteArray("PUT")
        << QByteArray("/api/v1/me/library/b1/position")
        << QByteArray(R"j({"format":"epub","locator":"epubcfi(/6/4)","progress":null,)j"
                      R"j("updated_at":"2026-03-21T09:15:30.250Z"})j")
        << true << none << "epubcfi(/6/4)";
    // The label is expected as plain UTF-8 in the body, not as escapes, and the progress as a
    // number, 0.25, not as text.
    QTest::newRow("addBookmark")
        << Operation([](CoreApi& api) {
               return shown<ReadingBookmark>(api.addBookmark("b1", "pdf", "3", "فصل ۲", 0.25),
                                             [](const ReadingBookmark& b) { return b.id(); });
           })
        << QByteArray(R"({"id":"m1","locator":"3"})") << QByteArray("POST")
        << QByteArray("/api/v1/me/library/b1/bookmarks")
        << QByteArray(R"({"format":"pdf","locator":"3","label":"فصل ۲","progress":0.25})") << true
        << none << "m1";
    // Both ids are path segments, so the space in "m 1" becomes %20.
    QTest::newRow("deleteBookmark")
        << Operation([](CoreApi& api) { return done(api.deleteBookmark("b1", "m 1")); })
        << QByteArray("{}") << QByteArray("DELETE")
        << QByteArray("/api/v1/me/library/b1/bookmarks/m%201") << none << true << none << "done";
    // The annotation carries the id "local-1", but the body has no id key. The result shows a9,
    // the id in the reply. The note is a null QString and is sent as an empty text, not as null or
    // left out.
    QTest::newRow("addAnnotation: its local id is not sent")
        << Operation([annotationId](CoreApi& api) {
               const ReadingAnnotation local(QStringLiteral("local-1"), QStringLiteral("4.10"),
                                             QStringLiteral("سلام"), QStringLiteral("yellow"),
                                             QString(), QStringLiteral("فصل اول"));
               return shown<ReadingAnnotation>(api.addAnnotation("b1", "pdf", local), annotationId);
           })
        << annotation << QByteArray("POST") << QByteArray("/api/v1/me/library/b1/annotations")
        << QByteArray(R"({"format":"pdf","locator":"4.10","quote":"سلام","color":"yellow",)"
                      R"("note":"","chapter":"فصل اول"})")
        << true << none << "a9:yellow";
    // std::nullopt means "leave as it is", so neither key is sent. The request is made all the
    // same, with {} as its body.
    QTest::newRow("updateAnnotation with nothing to change")
        << Operation([annotationId](CoreApi& api) {
               return shown<ReadingAnnotation>(
                   api.updateAnnotation("b1", "a9", std::nullopt, std::nullopt), annotationId);
           })
        << annotation << QByteArray("PUT") << QByteArray("/api/v1/me/library/b1/annotations/a9")
        << QByteArray("{}") << true << none << "a9:yellow";
    // An empty note is a change, unlike std::nullopt: the body holds "note" with an empty text and
    // no "color". Treating empty as not given would make it impossible to clear a note.
    QTest::newRow("updateAnnotation note only") << Operation([annotationId](CoreApi& api) {
        return shown<ReadingAnnotation>(
            api.updateAnnotation("b1", "a9", std::nullopt, QStringLiteral("")), annotationId);
    }) << annotation << QByteArray("PUT") << QByteArray("/api/v1/me/library/b1/annotations/a9")
                                                << QByteArray(R"({"note":""})") << true << none
                                                << "a9:yellow";
    QTest::newRow("deleteAnnotation")
        << Operation([](CoreApi& api) { return done(api.deleteAnnotation("b1", "a9")); })
        << QByteArray("{}") << QByteArray("DELETE")
        << QByteArray("/api/v1/me/library/b1/annotations/a9") << none << true << none << "done";
    // This list is not tied to one book in its path, so each entry has to name its own; the row
    // checks that book_id is read as b3 and not mistaken for the annotation's id, a1.
    QTest::newRow("allAnnotations") << Operation([](CoreApi& api) {
        return shown<QList<BookAnnotation>>(
            api.allAnnotations(),
            [](const QList<BookAnnotation>& list) { return list.first().bookId(); });
    }) << QByteArray(R"({"items":[{"id":"a1","book_id":"b3"}]})")
                                    << QByteArray("GET") << QByteArray("/api/v1/me/annotations")
                                    << none << true << none << "b3";
}

void TestStoreOperations::readingState() {
    checkOperationRow();
}

// Runs the tests under a QCoreApplication, so they have an event loop but need no display.
QTEST_GUILESS_MAIN(TestStoreOperations)
#include "tst_store_operations.moc"
