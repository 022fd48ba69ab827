#pragma once

#include "screens/sign_in_brand.h"
#include "ui/kit/mivo_focus_order.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QTimer;

namespace mivo {

class AppStrings;
class MivoButton;
class MivoLink;
class MivoNotice;
class MivoOtpField;
class MivoTextField;
class DirectedText;

// The page of a learner without a session: the phone number asks for a one-time code, the code
// signs in and hands over to the session, which loads the account (the route table then shows
// the page of the new phase). Beside or above the form, the brand panel with the lesson counts of
// the public catalogue. Tab follows the reading order: the language switch, then on wide windows
// the form and the brand panel beside it, on narrow ones the phrase block and the form below it.
// The page takes the keyboard as it shows: wide, its phone field; narrow, its first stop, so that
// a short window shows the page from its top.
class SignInScreen : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    // From this window width on, the form and the brand field stand side by side.
    static constexpr int wideFrom = 900;

    explicit SignInScreen(QWidget* parent);
    ~SignInScreen() override;

    // Follows the session (the interface language).
    void rebuild();

    bool isWide() const { return _wide; }
    bool codeSent() const { return _codeSent; }
    bool isBusy() const { return _busy; }
    bool codeInvalid() const { return _codeInvalid; }
    int secondsLeft() const { return _secondsLeft; }
    std::optional<QString> error() const;
    const signin::LessonCounts& lessonCounts() const { return _lessonCounts; }
    // The countdown's tick; tests shorten it.
    void setCountdownInterval(int milliseconds);

    // The visible elements of the current form and layout (none where the step has none).
    QWidget* form() const { return _formWidget; }
    MivoLink* languageSwitch() const { return _switch; }
    MivoTextField* phoneField() const { return _phoneField; }
    MivoOtpField* codeField() const { return _codeField; }
    MivoButton* primaryButton() const { return _primary; }
    MivoLink* resendLink() const { return _resend; }
    MivoLink* differentPhoneLink() const { return _differentPhone; }
    DirectedText* countdownText() const { return _countdownText; }
    DirectedText* subtitle() const { return _subtitle; }
    MivoNotice* notice() const { return _notice; }
    signin::BrandField* brandField() const { return _brand; }
    signin::PhoneHero* phoneHero() const { return _hero; }

    // The countdown text of the seconds: minutes and two-digit seconds.
    static QString _clock(const AppStrings& strings, int secondsLeft);
    // The phone as the code step shows it: shortened past 6 characters, isolated left to right.
    static QString _maskedPhone(const AppStrings& strings, const QString& phone);

    QList<QWidget*> focusParts() const override;

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _loadCounts();
    void _requestCode();
    void _startCountdown();
    void _verify();
    void _useDifferentPhone();
    void _tick();
    void _requested(bool succeeded, std::exception_ptr failure);
    void _verified(std::exception_ptr failure);
    // A request turns the form off, and with it the control the keyboard was on: the control
    // is noted as the request starts and takes the focus back when the request fails.
    void _noteFocus();
    void _returnFocus();

    // Lays out the page for the width, the form in its current step.
    void _layOut();
    // A new form for the step, cross-faded in over the old one.
    void _replaceForm(bool fade);
    QWidget* _form(bool wide);
    // Brings the form's elements in line with the state.
    void _apply();
    void _fitHeights();
    void _orderChain();

    QString _phone;
    QString _code;
    QTimer* _countdown;
    bool _codeSent = false;
    bool _busy = false;
    bool _codeInvalid = false;
    int _secondsLeft = 0;
    // The last failure, kept rather than its message, so that the notice follows the language.
    std::optional<std::exception_ptr> _error;
    signin::LessonCounts _lessonCounts;
    bool _countsAsked = false;

    bool _wide = false;
    bool _laidOut = false;
    // The language switch keeps the keyboard while the page is laid out anew in the other
    // language: no field of the new form takes it as it shows.
    bool _switchKeepsKeyboard = false;
    QString _language;
    QWidget* _page = nullptr;
    QWidget* _formSlot = nullptr;
    QWidget* _column = nullptr;
    QWidget* _formWidget = nullptr;
    MivoLink* _switch = nullptr;
    QPointer<QWidget> _focusBeforeBusy;
    MivoTextField* _phoneField = nullptr;
    MivoOtpField* _codeField = nullptr;
    MivoButton* _primary = nullptr;
    MivoButton* _sample = nullptr;
    MivoLink* _resend = nullptr;
    MivoLink* _differentPhone = nullptr;
    DirectedText* _countdownText = nullptr;
    DirectedText* _subtitle = nullptr;
    MivoNotice* _notice = nullptr;
    signin::BrandField* _brand = nullptr;
    signin::PhoneHero* _hero = nullptr;
};

} // namespace mivo
