/*
 * Builds the store's price, sale and coupon texts. Amounts go through tomanText, which groups and
 * shapes the digits itself, so spokenPrice hands finished strings to the translation. A sale's
 * remaining time is measured against Clock::now(), so the same book can give another text later.
 */
#include "l10n/store_texts.h"

#include "l10n/app_strings.h"
#include "l10n/persian_digits.h"
#include "services/clock.h"
#include "services/records/store_book.h"

#include <cmath>

namespace mivo {

// The values should not include "code": text() would then fill the placeholder before replace()
// gets to it.
QString couponText(const AppStrings& strings, const QString& key, const QString& code,
                   const AppStrings::Values& values) {
    // Left as "{code}" when no value is given, so the code goes in without digit shaping.
    return strings.text(key, values)
        .replace(QStringLiteral("{code}"), QChar(0x2068) + code + QChar(0x2069));
}

QString couponAppliedText(const AppStrings& strings, const QString& code) {
    return couponText(strings, QStringLiteral("cartCouponApplied"), code);
}

QString spokenPrice(const AppStrings& strings, const StoreBook& book) {
    // Tested before the sale, so a book that is both free and on sale is read as free.
    if (book.free())
        return strings.text(QStringLiteral("storeFreeTag"));
    if (book.onSale())
        return strings.text(QStringLiteral("storeSalePrice"),
                            {{QStringLiteral("price"), tomanText(strings, book.price())},
                             {QStringLiteral("list"), tomanText(strings, book.listPrice())}});
    return tomanText(strings, book.price()) + QStringLiteral(" ") +
           strings.text(QStringLiteral("toman"));
}

QString tomanText(const AppStrings& strings, qint64 amount) {
    // The magnitude in unsigned arithmetic, so that the smallest amount has one too.
    const quint64 magnitude = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    const QString digits = QString::number(magnitude);
    const bool persian = strings.languageCode() == u"fa";
    const QChar separator = persian ? QChar(0x066C) : QChar(u',');
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits left, this one included: in 1234567 a separator goes in at i = 1 (6
        // left) and i = 4 (3 left). The test i > 0 keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    // The sign comes after the grouping, so it is never counted as a digit.
    if (amount < 0)
        grouped.prepend(u'-');
    return persian ? persianDigits(grouped) : grouped;
}

std::optional<QString> saleEndsText(const AppStrings& strings, const StoreBook& book) {
    if (!book.onSale() || !book.saleEndsAt())
        return std::nullopt;
    // Whole hours, cut toward zero: negative once the end has passed.
    const qint64 hours = Clock::now().secsTo(*book.saleEndsAt()) / 3600;
    // 25 hours give about 1.04, rounded up to 2 days. 24 hours and 59 minutes were already cut to
    // 24 hours, give exactly 1 and read as the last day.
    const double days = double(hours) / 24;
    if (days > 1)
        return strings.text(QStringLiteral("storeSaleDays"), {{"n", qint64(std::ceil(days))}});
    return strings.text(QStringLiteral("storeSaleLastDay"));
}

} // namespace mivo
