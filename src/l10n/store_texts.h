#pragma once

#include "l10n/app_strings.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace mivo {

class StoreBook;

// A whole amount of toman with its digits grouped by three: "1,234,567" in English, the Persian
// digits with the Arabic thousands separator (U+066C) in Persian. No currency word: callers add
// a blank and the text of "toman" where they show one.
QString tomanText(const AppStrings& strings, qint64 amount);

// How long a book's sale still runs, counted in whole hours from now: "storeSaleDays" with the
// days rounded up above 24 hours, else "storeSaleLastDay" (an end already passed included).
// None unless the book is on sale with an end.
std::optional<QString> saleEndsText(const AppStrings& strings, const StoreBook& book);

// The key's text with "{code}" filled in as a coupon code: a code is no number, so its digits stay
// Latin in Persian too, and it keeps its own direction inside the sentence.
QString couponText(const AppStrings& strings, const QString& key, const QString& code,
                   const AppStrings::Values& values = {});

// A book's price as a screen reader says it, from what StorePrice shows: "storeFreeTag" for a
// free book, else the price and "toman"; on sale, "storeSalePrice" with the list price it is cut
// from, which shows struck through.
QString spokenPrice(const AppStrings& strings, const StoreBook& book);

// "cartCouponApplied" with the code as it was typed: a code is no number, so its digits stay
// Latin in Persian too, and it keeps its own direction inside the sentence.
QString couponAppliedText(const AppStrings& strings, const QString& code);

} // namespace mivo
