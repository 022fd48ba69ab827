/*
 * Answers the store requests: browsing the catalogue, filling a cart, ordering and claiming free
 * books. Catalogue data comes from the read-only seed, while cart, orders, library and used
 * coupons belong to the learner of the call. Prices are computed by the quote, which the cart
 * replies and the checkout share, so an order costs what the cart shows for the same coupon. An
 * order starts as pending and hands over its books once it is paid, either through the simulated
 * payment or at once when the total is zero. Refusals are thrown as DevError with a status and a
 * code.
 */
#include "store_operations.h"

#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"
#include "seed_data.h"

#include <QCollator>
#include <QJsonArray>

#include <algorithm>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

// An absent or malformed amount reads as 0.
qint64 toman(const QJsonValue& money) {
    return money["toman"].toInteger();
}

QJsonObject money(qint64 amount) {
    return QJsonObject{{"toman", amount}};
}

// The share of the list price saved, as a fraction: list 200 and price 150 give 0.25. The check on
// the list price avoids a division by zero, and a book not on sale ranks as 0 whatever its prices.
double percentOff(const QJsonValue& book) {
    const double list = toman(book["list_price"]);
    return book["on_sale"].toBool() && list > 0 ? (list - toman(book["price"])) / list : 0;
}

// A book is in a category when it is in the category itself or in one of its subcategories.
bool inCategory(const QJsonValue& book, const QJsonObject& wanted) {
    // Looks one level up, so a book listed just in a subcategory of a subcategory does not match.
    for (const QJsonValue& category : book["categories"].toArray()) {
        if (category["slug"] == wanted.value("slug") || category["parent_id"] == wanted.value("id"))
            return true;
    }
    return false;
}

// The sort is stable, so books that compare equal keep the seed's order. An unrecognised sort name
// leaves the list as it is.
void sortBooks(QList<QJsonValue>& books, const QString& sort) {
    const auto by = [&books](auto less) { std::stable_sort(books.begin(), books.end(), less); };
    // The service lists the newest books first unless asked for another order.
    if (sort.isEmpty() || sort == u"newest")
        by([](const QJsonValue& a, const QJsonValue& b) {
            // Compares the instants as text, which follows time order as long as they share one
            // ISO-8601 form and offset.
            return a["published_at"].toString() > b["published_at"].toString();
        });
    else if (sort == u"biggest_discount")
        by([](const QJsonValue& a, const QJsonValue& b) { return percentOff(a) > percentOff(b); });
    else if (sort == u"price_asc" || sort == u"price_desc")
        by([descending = sort == u"price_desc"](const QJsonValue& a, const QJsonValue& b) {
            // Descending swaps the comparison instead of reversing the result, so equal prices
            // stay in seed order both ways.
            return descending ? toman(a["price"]) > toman(b["price"])
                              : toman(a["price"]) < toman(b["price"]);
        });
    else if (sort == u"title")
        by([collator = QCollator(QLocale(QLocale::Persian))](const QJsonValue& a,
                                                             const QJsonValue& b) {
            // Persian letters such as پ and گ lie outside the alphabetical run of their code
            // points, so a plain string comparison would misplace them.
            return collator.compare(a["title"].toString(), b["title"].toString()) < 0;
        });
    // "best_selling" keeps the seed's order, which is by sales.
}

// Returns a reference into the learner's list, so callers can change the stored order. Don't keep
// it across an append to storeOrders, which may move the elements.
QJsonObject& findOrder(Learner& learner, const QString& id) {
    for (QJsonObject& order : learner.storeOrders) {
        if (order.value("id") == id)
            return order;
    }
    throw DevError{404, QStringLiteral("order_not_found"), QStringLiteral("No such order.")};
}

} // namespace

StoreOperations::StoreOperations(const SeedData& seed)
    : _seed(seed) {}

// The handlers capture this object, so it must outlive the router's use of them. Each {} in a path
// is read back with call.value(), counted from 0.
void StoreOperations::addTo(DevRouter& router) {
    router.add("GET", "/api/v1/store/books", Access::Public,
               [this](DevCall& call) { return FakeReply::json(_catalogPage(call)); });
    router.add("GET", "/api/v1/store/books/{}", Access::Public,
               [this](DevCall& call) { return FakeReply::json(_book(call.value(0))); });
    router.add("GET", "/api/v1/store/categories", Access::Public, [this](DevCall&) {
        return FakeReply::json(QJsonObject{{"items", _seed.storeCategories()}});
    });

    router.add("GET", "/api/v1/me/cart", Access::Learner, [this](DevCall& call) {
        return FakeReply::json(_quote(*call.learner, call.query.value(QStringLiteral("coupon"))));
    });
    router.add("POST", "/api/v1/me/cart/items", Access::Learner, [this](DevCall& call) {
        for (const QJsonValue& id : call.body.value("book_ids").toArray()) {
            // The request may name a book by slug. Storing the resolved id keeps the duplicate
            // check below reliable and lets the quote compare cart entries with the library.
            const QString bookId = _book(id.toString()).value("id").toString();
            if (!call.learner->cart.contains(bookId))
                call.learner->cart.append(bookId);
        }
        return FakeReply::json(_quote(*call.learner, QString()));
    });
    router.add("DELETE", "/api/v1/me/cart/items/{}", Access::Learner, [this](DevCall& call) {
        // Matches ids, as the cart holds no slugs. Removing a book that isn't there changes
        // nothing and still answers with the quote.
        call.learner->cart.removeAll(call.value(0));
        return FakeReply::json(_quote(*call.learner, QString()));
    });

    router.add("POST", "/api/v1/me/store/orders", Access::Learner,
               [this](DevCall& call) { return FakeReply::json(_checkout(call), 201); });
    router.add("GET", "/api/v1/me/store/orders", Access::Learner, [](DevCall& call) {
        QJsonArray items;
        // Orders are appended at checkout, so prepending lists the newest first.
        for (const QJsonObject& order : std::as_const(call.learner->storeOrders))
            items.prepend(order);
        return FakeReply::json(QJsonObject{{"items", items}});
    });
    router.add("GET", "/api/v1/me/store/orders/{}", Access::Learner, [](DevCall& call) {
        return FakeReply::json(findOrder(*call.learner, call.value(0)));
    });
    router.add("POST", "/api/v1/me/store/orders/{}/simulate", Access::Learner, [](DevCall& call) {
        // Must stay a reference: the new status has to reach the stored order, not a copy that
        // lives for this reply.
        QJsonObject& order = findOrder(*call.learner, call.value(0));
        if (call.paymentSucceeded(order))
            _fulfil(*call.learner, order);
        else
            order.insert("status", "failed");
        return FakeReply::json(order);
    });
    router.add("POST", "/api/v1/me/library/{}/claim", Access::Learner, [this](DevCall& call) {
        const QJsonObject book = _book(call.value(0));
        if (!book.value("free").toBool())
            throw DevError{422, QStringLiteral("book_not_free"),
                           QStringLiteral("This book is not free.")};
        // Uses the id of the book found, since the path may hold its slug.
        call.learner->acquire(book.value("id").toString());
        return FakeReply::json(QJsonObject{});
    });
}

// Turns an unknown id or slug into a 404, so callers can use the result without checking it.
QJsonObject StoreOperations::_book(const QString& id) const {
    const std::optional<QJsonObject> book = _seed.storeBook(id);
    if (!book)
        throw DevError{404, QStringLiteral("book_not_found"), QStringLiteral("No such book.")};
    return *book;
}

// Filters first, then sorts, then cuts out one page. The order matters: "total" counts all
// matches, and paging has to run over the sorted list.
QJsonObject StoreOperations::_catalogPage(const DevCall& call) const {
    const QString text = call.query.value(QStringLiteral("q")).trimmed();
    const QString slug = call.query.value(QStringLiteral("category"));
    QJsonObject category;
    for (const QJsonValue& candidate : _seed.storeCategories()) {
        if (candidate["slug"] == slug)
            category = candidate.toObject();
    }
    // Only the exact text "1" switches a filter on. Any other value leaves it off, so "free=0"
    // does not select the paid books.
    const auto flag = [&call](const char* name) {
        return call.query.value(QLatin1String(name)) == u"1";
    };
    QList<QJsonValue> books;
    for (const QJsonValue& book : _seed.storeBooks()) {
        // The text has to occur in one of the three fields, ignoring case; an empty or blank
        // search matches every book.
        const bool textMatches = text.isEmpty() ||
                                 book["title"].toString().contains(text, Qt::CaseInsensitive) ||
                                 book["title_en"].toString().contains(text, Qt::CaseInsensitive) ||
                                 book["author"].toString().contains(text, Qt::CaseInsensitive);
        if (textMatches && (slug.isEmpty() || inCategory(book, category)) &&
            (!flag("free") || book["free"].toBool()) &&
            (!flag("on_sale") || book["on_sale"].toBool()) &&
            (!flag("featured") || book["featured"].toBool()))
            books.append(book);
    }
    sortBooks(books, call.query.value(QStringLiteral("sort")));

    // Missing or non-numeric text converts to 0, which becomes page 1 here and a page size of 1
    // below.
    const int page = std::max(1, call.query.value(QStringLiteral("page")).toInt());
    const int pageSize = std::clamp(call.query.value(QStringLiteral("page_size")).toInt(), 1, 100);
    QJsonArray items;
    // Page 3 with 20 per page starts at index 40, so 45 matches give 5 items. A page past the end
    // is empty. The cast comes before the multiplication so that a huge page number does not
    // overflow int.
    for (qsizetype i = qsizetype(page - 1) * pageSize; i < books.size() && items.size() < pageSize;
         ++i)
        items.append(books[i]);
    return QJsonObject{
        {"items", items}, {"total", int(books.size())}, {"page", page}, {"page_size", pageSize}};
}

// Prices the cart without changing the learner. Books already owned stay visible as lines marked
// "owned", but cost 0 and enter neither total.
QJsonObject StoreOperations::_quote(const Learner& learner, const QString& couponCode) const {
    QJsonArray lines;
    qint64 listTotal = 0;
    qint64 subtotal = 0;
    for (const QString& id : learner.cart) {
        // An id without a store book gives an empty object, hence a line priced at 0.
        const QJsonObject book = _seed.storeBook(id).value_or(QJsonObject{});
        const bool owned = learner.library.contains(id);
        const qint64 price = owned ? 0 : toman(book.value("price"));
        if (!owned) {
            listTotal += toman(book.value("list_price"));
            subtotal += price;
        }
        lines.append(QJsonObject{{"book", book},
                                 {"excluded", owned ? "owned" : ""},
                                 {"price", money(price)},
                                 {"discount", money(0)},
                                 {"total", money(price)}});
    }
    // With list prices of 300 and current prices of 240, the savings are 60 and the total is 240
    // before any coupon.
    QJsonObject quote{{"items", lines},
                      {"list_total", money(listTotal)},
                      {"sale_savings", money(listTotal - subtotal)},
                      {"discount", money(0)},
                      {"total", money(subtotal)},
                      {"checkout_available", true}};
    if (!couponCode.trimmed().isEmpty()) {
        const QJsonObject coupon = _coupon(learner, couponCode, subtotal);
        // The percentage applies to the subtotal after sale prices. Integer division rounds the
        // discount down: 15 percent of 99 is 1485 / 100, so 14, leaving 85 to pay.
        const qint64 discount =
            coupon.value("applied").toBool() ? subtotal * coupon.value("percent").toInt() / 100 : 0;
        // Reported even when the coupon is refused, so the reply can say why; _checkout reads
        // "problem" from here.
        quote.insert("coupon", QJsonObject{{"code", coupon.value("code")},
                                           {"applied", coupon.value("applied")},
                                           {"problem", coupon.value("problem")}});
        quote.insert("discount", money(discount));
        quote.insert("total", money(subtotal - discount));
    }
    return quote;
}

// Returns the coupon with "applied" and "problem" filled in, and reports refusals as data rather
// than by throwing, so a cart with a bad code can still be shown. The first problem found wins:
// the seed's own, then earlier use, then the minimum.
QJsonObject StoreOperations::_coupon(const Learner& learner, const QString& code,
                                     qint64 subtotal) const {
    // Learners may type the code in any case and with spaces around it. Seed codes must be in
    // upper case to be found.
    const QString wanted = code.trimmed().toUpper();
    for (const QJsonValue& value : _seed.coupons()) {
        QJsonObject coupon = value.toObject();
        if (coupon.value("code") != wanted)
            continue;
        QString problem = coupon.value("problem").toString();
        if (problem.isEmpty() && learner.usedCoupons.contains(wanted))
            problem = QStringLiteral("coupon_already_used");
        // A coupon without a minimum reads as 0 and passes. With a minimum of 100, a subtotal of
        // 100 is accepted and 99 is refused.
        if (problem.isEmpty() && subtotal < coupon.value("min_subtotal").toInteger())
            problem = QStringLiteral("coupon_min_subtotal");
        coupon.insert("applied", problem.isEmpty());
        coupon.insert("problem", problem);
        return coupon;
    }
    return QJsonObject{{"code", wanted}, {"applied", false}, {"problem", "coupon_not_found"}};
}

// Turns the current quote into an order. Nothing is stored until the coupon and the items have
// passed their checks.
QJsonObject StoreOperations::_checkout(DevCall& call) {
    Learner& learner = *call.learner;
    const QString key = call.idempotencyKey(QStringLiteral("store"));
    // A repeated request gets the first order back. This has to precede the quote: once that order
    // is paid, its coupon counts as used and the repeat would be refused.
    if (!key.isEmpty() && learner.orderByIdempotencyKey.contains(key))
        return findOrder(learner, learner.orderByIdempotencyKey.value(key));

    // Normalised as in _coupon, because _fulfil stores this text in usedCoupons and later lookups
    // compare against it.
    const QString couponCode = call.body.value("coupon_code").toString().trimmed().toUpper();
    const QJsonObject quote = _quote(learner, couponCode);
    // Without a coupon the quote has no such member, and the chain of lookups ends in an empty
    // text.
    const QString problem = quote.value("coupon").toObject().value("problem").toString();
    if (!problem.isEmpty())
        throw DevError{422, problem, QStringLiteral("The coupon cannot be used.")};
    QJsonArray items;
    for (const QJsonValue& line : quote.value("items").toArray()) {
        if (!line["excluded"].toString().isEmpty())
            continue;
        items.append(QJsonObject{{"book_id", line["book"]["id"]},
                                 {"title", line["book"]["title"]},
                                 {"price", line["price"]}});
    }
    // Also reached when the cart holds just books the learner already owns, since those lines were
    // skipped.
    if (items.isEmpty())
        throw DevError{409, QStringLiteral("cart_empty"),
                       QStringLiteral("The cart holds nothing to buy.")};

    QJsonObject order{{"id", learner.nextId(QStringLiteral("order"))},
                      {"status", "pending"},
                      {"total", quote.value("total")},
                      {"discount", quote.value("discount")},
                      {"coupon_code", couponCode},
                      {"items", items},
                      {"simulator_enabled", true},
                      {"checkout_url", ""},
                      {"created_at", isoNow()}};
    // Nothing is left to pay, as with free books or a 100 percent coupon, so the order is settled
    // at once. This must come before the append, which stores a copy: a later change to the local
    // order would not reach it.
    if (toman(order.value("total")) == 0)
        _fulfil(learner, order);
    learner.storeOrders.append(order);
    if (!key.isEmpty())
        learner.orderByIdempotencyKey.insert(key, order.value("id").toString());
    return order;
}

// Marks the order as paid in place and hands over its books. The coupon is used up here and not at
// checkout, so a pending or failed order leaves it available.
void StoreOperations::_fulfil(Learner& learner, QJsonObject& order) {
    order.insert("status", "paid");
    order.insert("paid_at", isoNow());
    for (const QJsonValue& item : order.value("items").toArray())
        learner.acquire(item["book_id"].toString());
    if (!order.value("coupon_code").toString().isEmpty())
        learner.usedCoupons.insert(order.value("coupon_code").toString());
}

} // namespace mivo::dev
