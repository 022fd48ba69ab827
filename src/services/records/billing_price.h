#pragma once

#include <QJsonObject>
#include <QString>

namespace mivo {

// One entry of the price list. Amounts are plain numbers here, not money objects.
class BillingPrice {
public:
    static BillingPrice fromJson(const QJsonObject& json);

    const QString& productCode() const { return _productCode; }
    const QString& title() const { return _title; }
    qint64 amountRial() const { return _amountRial; }
    qint64 amountToman() const { return _amountToman; }
    bool active() const { return _active; }
    bool checkoutAvailable() const { return _checkoutAvailable; }
    // Hundredths of a percent.
    int automaticDiscountBps() const { return _automaticDiscountBps; }
    // The price when paid by automatic renewal.
    qint64 automaticAmountToman() const { return _automaticAmountToman; }

private:
    BillingPrice() = default;

    QString _productCode;
    QString _title;
    qint64 _amountRial = 0;
    qint64 _amountToman = 0;
    bool _active = false;
    bool _checkoutAvailable = false;
    int _automaticDiscountBps = 0;
    qint64 _automaticAmountToman = 0;
};

} // namespace mivo
