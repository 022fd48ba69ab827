#pragma once

#include "services/records/store_order.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

namespace mivo {

class AppStrings;
class MivoScreen;

// How an order's status is shown: paid, failed, or anything else as pending; the list's tag and
// the order page's panel with its title and body.
struct OrderStatusLook {
    QString tagKey;
    QColor tagFill;
    QColor tagText;
    QString titleKey;
    QString bodyKey;
    QColor panelFill;
};
OrderStatusLook orderStatusLook(const StoreOrder& order);

// The day of an order in local time, as dateText writes it; empty when the order has no date.
QString orderDateText(const AppStrings& strings, const std::optional<QDateTime>& instant);

// The amount of an order or of one of its books: the toman text, or "storeFreeTag" for 0.
QString orderAmountText(const AppStrings& strings, qint64 amount);

// The learner's store orders at "/store/orders", in the order the service lists them; a tap on
// one opens its page. Loads once when it opens, and again from the error notice's retry link; a
// list already shown stays while a retry runs.
class StoreOrdersScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 720;

    explicit StoreOrdersScreen(QWidget* parent);

    // Follows the session and the navigation.
    void rebuild();

    const std::optional<QList<StoreOrder>>& orders() const { return _orders; }
    const std::exception_ptr& error() const { return _error; }

    MivoScreen* frame() const { return _frame; }
    MivoNotice* notice() const { return _notice; }
    MivoLink* retryLink() const { return _retry; }
    MivoCard* emptyCard() const { return _empty; }
    // One card per order, in list order.
    QList<MivoCard*> cards() const;

    void _load();
    // The date text of the interface language.
    QString _dateText(const std::optional<QDateTime>& instant) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyFrame();
    void _render();
    QWidget* _orderCard(const StoreOrder& order);

    std::optional<QList<StoreOrder>> _orders;
    std::exception_ptr _error;

    MivoScreen* _frame = nullptr;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _retry;
    QPointer<MivoCard> _empty;
    QList<QPointer<MivoCard>> _cards;
};

} // namespace mivo
