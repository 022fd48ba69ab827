#pragma once

#include "services/records/store_order.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

class QTimer;

namespace mivo {

class BrowserLauncher;
class MivoScreen;

// One store order at "/store/orders/<id>". The page follows the order until it is final: while
// no order is known yet or the order is pending it loads it again every 4 seconds and whenever
// the application comes back to the foreground. The first time the learner's order is seen paid
// the store is told (`StoreController::purchased`), once for the learner, not once per visit: a
// later visit to a paid order leaves the present cart and its coupon alone.
class StoreOrderScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 720;
    static constexpr int pollInterval = 4000;

    StoreOrderScreen(QString orderId, QWidget* parent);

    // Follows the session and the navigation.
    void rebuild();

    const QString& orderId() const { return _id; }
    const std::optional<StoreOrder>& order() const { return _order; }
    const std::exception_ptr& error() const { return _error; }
    bool loading() const { return _loading; }
    bool paidHandled() const { return _paidHandled; }
    QTimer* pollTimer() const { return _poll; }

    MivoScreen* frame() const { return _frame; }
    MivoNotice* notice() const { return _notice; }
    MivoLink* retryLink() const { return _retry; }
    // The status panel and its buttons, in the order shown; none without an order.
    MivoCard* panel() const { return _panel; }
    QList<MivoButton*> actions() const;
    // The rows of the items card: one per item, then the total.
    int itemRows() const { return _itemRows; }

    // Opens checkout pages through this launcher instead of the desktop's (tests).
    void setBrowserLauncher(BrowserLauncher* launcher) { _launcher = launcher; }

    // Loads the order; nothing happens while a load that is not quiet runs. A quiet load shows
    // no loading state.
    QCoro::Task<> _load(bool quiet = false);
    // Opens the order's checkout page again in the browser, only when it is http or https.
    void _reopen(const StoreOrder& order);
    // A tick of the poll timer, and the application coming to the foreground.
    void _tick();
    void _applicationStateChanged(Qt::ApplicationState state);

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> _run(QPointer<StoreOrderScreen> screen, bool quiet);
    bool _following() const { return !_order || _order->pending(); }
    void _applyFrame();
    void _render();
    QWidget* _panelOf(const StoreOrder& order);
    QWidget* _itemsOf(const StoreOrder& order);

    QString _id;
    std::optional<StoreOrder> _order;
    std::exception_ptr _error;
    bool _loading = false;
    bool _paidHandled = false;
    // The order has just turned out failed: the next page built tells it to screen readers.
    bool _tellFailure = false;
    QTimer* _poll = nullptr;
    BrowserLauncher* _launcher = nullptr;

    MivoScreen* _frame = nullptr;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _retry;
    QPointer<MivoCard> _panel;
    QList<QPointer<MivoButton>> _actions;
    int _itemRows = 0;
};

} // namespace mivo
