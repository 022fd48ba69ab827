/*
 * Reads one price entry; absent members give empty texts, zeros and false, and a wrong type
 * throws.
 */
#include "services/records/billing_price.h"

#include "services/record_reader.h"

namespace mivo {

BillingPrice BillingPrice::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    BillingPrice price;
    price._productCode = read.text("product_code");
    price._title = read.text("title");
    // Read as 64-bit because 3000000000 would not fit an int, and not with money(), which rejects
    // plain numbers.
    price._amountRial = read.largeInteger("amount_rial");
    price._amountToman = read.largeInteger("amount_toman");
    price._active = read.flag("active");
    price._checkoutAvailable = read.flag("checkout_available");
    price._automaticDiscountBps = read.integer("automatic_discount_bps");
    price._automaticAmountToman = read.largeInteger("automatic_amount_toman");
    return price;
}

} // namespace mivo
