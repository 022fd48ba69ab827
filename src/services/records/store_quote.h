#pragma once

#include "services/records/store_quote_line.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace mivo {

// The cart as priced by the service. Money is in whole toman.
class StoreQuote {
public:
    // The empty cart: no lines, all amounts 0, no checkout, no coupon, no rule.
    StoreQuote() = default;

    static StoreQuote fromJson(const QJsonObject& json);

    const QList<StoreQuoteLine>& items() const { return _items; }
    qint64 listTotal() const { return _listTotal; }
    qint64 saleSavings() const { return _saleSavings; }
    qint64 discount() const { return _discount; }
    qint64 total() const { return _total; }
    bool checkoutAvailable() const { return _checkoutAvailable; }
    const QString& couponCode() const { return _couponCode; }
    bool couponApplied() const { return _couponApplied; }
    // The service's code for why the coupon does not apply.
    const QString& couponProblem() const { return _couponProblem; }
    const QString& ruleNameFa() const { return _ruleNameFa; }
    const QString& ruleNameEn() const { return _ruleNameEn; }

    // The Persian name under "fa" or when there is no English one.
    const QString& ruleName(QStringView languageCode) const;
    // The lines that can be bought, in the quote's order.
    QList<StoreQuoteLine> buyable() const;

private:
    QList<StoreQuoteLine> _items;
    qint64 _listTotal = 0;
    qint64 _saleSavings = 0;
    qint64 _discount = 0;
    qint64 _total = 0;
    bool _checkoutAvailable = false;
    QString _couponCode;
    bool _couponApplied = false;
    QString _couponProblem;
    QString _ruleNameFa;
    QString _ruleNameEn;
};

} // namespace mivo
