#pragma once

#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_text_field.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace mivo {

class AppStrings;
class BrowserLauncher;
class MivoScreen;

// The cart, "/store/cart": the learner's cart as the service priced it, its lines, one coupon,
// the price summary and the pay button. Paying orders the cart through the store controller and
// settles the order at once, through the payment simulator's dialog or on an external checkout
// page in the browser; every way ends by replacing this page with the order's page. Everything
// but the coupon's text, the page's busy flag and the last payment failure comes from the store
// controller, which the page follows.
class StoreCartScreen : public QWidget {
    Q_OBJECT

public:
    // Narrow below this store content width: the summary stands under the lines.
    static constexpr int wideFrom = 760;
    static constexpr int maxWidth = 1180;
    static constexpr int summaryWidth = 380;

    explicit StoreCartScreen(QWidget* parent);
    ~StoreCartScreen() override;

    // Follows the store; the body is built again only when what it shows has changed.
    void rebuild();

    bool busy() const { return _busy; }
    const std::optional<QString>& payError() const { return _payError; }
    bool narrow() const;

    MivoScreen* frame() const { return _frame; }
    // The parts as last built; none where the body does not show them.
    MivoNotice* notice() const { return _notice; }
    MivoCard* emptyCard() const { return _empty; }
    QList<MivoCard*> lines() const;
    QList<MivoIconButton*> removeButtons() const;
    MivoTextField* couponField() const { return _couponField; }
    MivoButton* applyButton() const { return _applyButton; }
    MivoLink* removeCouponLink() const { return _removeCoupon; }
    MivoButton* payButton() const { return _payButton; }
    DirectedText* paymentOffNote() const { return _paymentOff; }
    MivoNotice* payErrorNotice() const { return _payErrorNotice; }
    // The summary's rows as "label: value", top to bottom.
    const QStringList& summaryRows() const { return _summaryRows; }

    // Where external checkout pages open; the desktop's URL handler unless a test sets another.
    void setBrowserLauncher(std::shared_ptr<BrowserLauncher> launcher);

    // The translated message of a coupon problem code.
    static QString _couponMessage(const AppStrings& strings, const QString& code);

    void _pay();
    void _apply();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> _payTask(QPointer<StoreCartScreen> screen);
    static QCoro::Task<> _applyTask(QPointer<StoreCartScreen> screen, QString text);
    static QCoro::Task<> _removeTask(QPointer<StoreCartScreen> screen, QString bookId,
                                     QString title);
    static QCoro::Task<> _removeCouponTask(QPointer<StoreCartScreen> screen);
    // Has screen readers say what a change of the cart did as it happens; a line removed or a
    // coupon taken off leaves nothing on the page that says so.
    void _tell(const QString& message);
    void _endPay(std::optional<QString> error);
    // The last payment's failure under the pay button, in place of the one shown before.
    void _showPayError();
    void _applyFrame();
    // Builds the page anew when what it shows has changed; whether it did.
    bool _render();
    // The cart's and the page's busy state on the parts shown.
    void _applyBusy();
    QString _partOf(const QWidget* focus) const;
    QWidget* _successorOf(const QString& part) const;
    void _forgetParts();
    QString _signature() const;
    QWidget* _content();
    QWidget* _cartLine(int index);
    QWidget* _couponCard(QWidget* parent);
    QWidget* _summary(QWidget* parent);
    QWidget* _emptyCart();

    QString _couponText;
    // The part that had the keyboard focus when the page was last made anew (coupon, apply,
    // remove coupon, pay, or remove:<line>), until its successor can take the focus back.
    QString _focusPart;
    bool _busy = false;
    std::optional<QString> _payError;
    QString _shown;
    std::shared_ptr<BrowserLauncher> _launcher;

    MivoScreen* _frame = nullptr;
    MivoIconButton* _orders = nullptr;
    // The live text _tell speaks through: kept with the page while its body is made anew, and
    // taking no room on it.
    DirectedText* _told = nullptr;
    QPointer<MivoNotice> _notice;
    QPointer<MivoCard> _empty;
    QList<QPointer<MivoCard>> _lines;
    QList<QPointer<MivoIconButton>> _removes;
    QPointer<MivoTextField> _couponField;
    QPointer<MivoButton> _applyButton;
    QPointer<MivoLink> _removeCoupon;
    QPointer<MivoButton> _payButton;
    QPointer<DirectedText> _paymentOff;
    QPointer<MivoNotice> _payErrorNotice;
    QStringList _summaryRows;
};

} // namespace mivo
