#pragma once

#include "services/records/billing_price.h"
#include "services/records/learner_subscription.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_toggle.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>
#include <utility>

namespace mivo {

class AppStrings;
class MivoScreen;
class MivoScrollView;

// The price of an automatic or manual payment, for the cards and the tile: the amount in toman
// with its digits grouped by three, no unit.
QString billingAmountText(const AppStrings& strings, qint64 amount);
// A date of a plan in local time, as dateText writes it; "endOfPaidPeriod" when there is none.
QString billingDateText(const AppStrings& strings, const std::optional<QDateTime>& instant);

// The plans page at "/plus": the two monthly plans ("mivo_plus" and "tutoring") with their
// renewal controls, and extra tutor hours; with a skill id, the page that sells one more
// placement test for that skill. Every purchase is a billing order paid through the payment
// simulator, with one idempotency key per intended purchase (the same product and options) until
// its order is settled. Nothing is kept on the machine.
class BillingScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int minHours = 1;
    static constexpr int maxHours = 20;
    // From this width the two lists of cards stand side by side.
    static constexpr int twoColumnWidth = 880;
    // Idempotency keys of billing orders begin with this.
    static constexpr char orderKeyPrefix[] = "mivo-";

    BillingScreen(std::optional<QString> skillId, std::optional<QString> skillName,
                  QWidget* parent);

    // Follows the session and the navigation.
    void rebuild();

    bool retakeOnly() const { return _skillId.has_value(); }
    const std::optional<QString>& skillId() const { return _skillId; }
    const std::optional<QString>& skillName() const { return _skillName; }
    const QList<BillingPrice>& prices() const { return _prices; }
    const std::optional<LearnerSubscription>& plus() const { return _plus; }
    const std::optional<LearnerSubscription>& tutoring() const { return _tutoring; }
    int hours() const { return _hours; }
    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    bool automatic() const { return _automatic; }
    // The text of the error notice; empty when none is shown.
    QString errorText() const;

    MivoScreen* frame() const { return _frame; }
    // The parts of the page as last built, found by their labels' keys; none where not shown.
    MivoNotice* errorNotice() const { return _errorNotice; }
    // The buy, renew, cancel and resume buttons, and the hours card's pay button.
    QList<MivoButton*> buttons() const;
    MivoButton* button(const QString& key) const;
    QList<MivoToggle*> toggles() const;
    MivoIconButton* fewerHours() const { return _fewer; }
    MivoIconButton* moreHours() const { return _more; }
    // Every text shown in the body, in building order (for looking things up).
    QStringList texts() const;

    // A new key for a billing order: the prefix, the time in microseconds since the epoch, "-"
    // and a secure random number below 2147483647 in lowercase hexadecimal.
    static QString newOrderKey();

    QCoro::Task<> _load();
    QCoro::Task<> _buy(BillingPrice price, int quantity = 0);
    QCoro::Task<> _cancel(LearnerSubscription subscription);
    QCoro::Task<> _resume(LearnerSubscription subscription);
    std::optional<BillingPrice> _price(const QString& code) const;
    // The price offers automatic payment: a plan with an automatic price and discount.
    static bool _hasDiscount(const BillingPrice& price);
    // The page's automatic flag applies to this price.
    bool _automaticFor(const BillingPrice& price) const;
    QString _statusLine(const LearnerSubscription& subscription) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> _runLoad(QPointer<BillingScreen> screen);
    static QCoro::Task<> _runBuy(QPointer<BillingScreen> screen, BillingPrice price, int quantity);
    static QCoro::Task<> _runRenewal(QPointer<BillingScreen> screen,
                                     LearnerSubscription subscription, bool resume);
    void _applyFrame();
    void _render();
    // Busy with a purchase or a change of renewal: the controls shown turn busy in place, so
    // that the keyboard stays on the button pressed, heard once (a page built anew would give
    // it to a button Tab skips while busy, by way of the top bar).
    void _showBusy();
    // The parts that can hold the keyboard focus, each with a key that finds it again in the
    // page made anew: the key of its card, then its own.
    QList<std::pair<QString, QWidget*>> _focusable() const;
    QString _partOf(const QWidget* focus) const;
    // Gives the focus back to the part that had it before the page was made anew, once usable;
    // where that part is gone (a plan just bought), to its card's own first action.
    void _restoreFocus();
    // Names the card of a plan or product for the keyboard, so that it comes back into the same
    // card when the page is made anew.
    QWidget* _keyed(QWidget* card, const QString& key);
    QString _cardOf(const QWidget* widget) const;
    // Where the keyboard starts inside a card (all of it: the page): its way to buy, else to
    // renew, else to resume; null when it offers none of these.
    QWidget* _actionIn(const QWidget* within) const;
    void _setError(std::exception_ptr failure);
    void _setErrorKey(const QString& key);
    void _replace(const LearnerSubscription& old, const LearnerSubscription& updated);
    QWidget* _content();
    QWidget* _surface(QWidget* child);
    QWidget* _planCard(const QString& description, const std::optional<BillingPrice>& price,
                       const QString& title, const QStringList& benefits = {},
                       const QString& pitch = {});
    QWidget* _statusCard(const LearnerSubscription& subscription,
                         const std::optional<BillingPrice>& price, const QString& planLabel,
                         const QString& headlineKey);
    QWidget* _hoursCard(const BillingPrice& price);
    QWidget* _autoTile(const BillingPrice& price);
    QWidget* _text(const QString& text, const MivoTextStyle& style, QWidget* parent);
    MivoButton* _button(const QString& key, MivoButtonKind kind, QWidget* parent);
    QString _skillText() const;

    std::optional<QString> _skillId;
    std::optional<QString> _skillName;

    QList<BillingPrice> _prices;
    std::optional<LearnerSubscription> _plus;
    std::optional<LearnerSubscription> _tutoring;
    int _hours = minHours;
    bool _loading = true;
    bool _busy = false;
    bool _automatic = false;
    // The key of the purchase not yet settled and the choice it was made for.
    std::optional<QString> _orderKey;
    QString _orderChoice;
    std::exception_ptr _failure;
    QString _errorKey;
    // The part that had the keyboard focus when the page was last made anew, until it can take
    // the focus back (not while a purchase is busy).
    QString _focusPart;

    MivoScreen* _frame = nullptr;
    QPointer<MivoScrollView> _scroll;
    QPointer<MivoNotice> _errorNotice;
    QList<QPointer<MivoButton>> _buttons;
    QStringList _buttonKeys;
    // The cards of the plans and products as last built, with their keys.
    QList<std::pair<QString, QPointer<QWidget>>> _cards;
    QList<QPointer<MivoToggle>> _toggles;
    QPointer<MivoIconButton> _fewer;
    QPointer<MivoIconButton> _more;
    QStringList _texts;
};

} // namespace mivo
