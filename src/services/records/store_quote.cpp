/*
 * Reads a priced cart from JSON and offers two views of it: the rule's name in a language and the
 * lines that can be bought. The amounts are taken from the reply and are not summed up from the
 * lines.
 */
#include "services/records/store_quote.h"

#include "services/language_pick.h"
#include "services/record_reader.h"

namespace mivo {

StoreQuote StoreQuote::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // Coupon and rule are objects of their own in the reply, so each gets its own reader, while
    // their values land flat in the quote.
    const RecordReader coupon(read.nestedObject("coupon"));
    const RecordReader rule(read.nestedObject("rule"));
    StoreQuote quote;
    quote._items = read.recordList<StoreQuoteLine>("items");
    quote._listTotal = read.money("list_total");
    quote._saleSavings = read.money("sale_savings");
    quote._discount = read.money("discount");
    quote._total = read.money("total");
    quote._checkoutAvailable = read.flag("checkout_available");
    quote._couponCode = coupon.text("code");
    quote._couponApplied = coupon.flag("applied");
    quote._couponProblem = coupon.text("problem");
    quote._ruleNameFa = rule.text("name_fa");
    quote._ruleNameEn = rule.text("name_en");
    return quote;
}

const QString& StoreQuote::ruleName(QStringView languageCode) const {
    return persianUnlessEnglish(languageCode, _ruleNameFa, _ruleNameEn);
}

QList<StoreQuoteLine> StoreQuote::buyable() const {
    QList<StoreQuoteLine> lines;
    for (const StoreQuoteLine& line : _items) {
        // A line marked "owned" is skipped here but stays in items().
        if (line.excluded().isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace mivo
