#include "screens/sign_in_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "screens/language_switch.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/records/course_summary.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_latin_digits_formatter.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_lockup.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_scale_fade_effect.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/motion.h"
#include "ui/widget_task.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace mivo {

namespace {

constexpr int stepFadeMs = 220;
constexpr int countdownSeconds = 60;

// Clear of the window's buttons: the top inset plus 8, at least 32. A desktop window has no
// top inset of its own.
int _topPad() {
    const int topInset = 0;
    return std::max(topInset + 8, 32);
}

// The kit's scroll view, with its own thin thumb: the content fills the height when it is
// shorter and scrolls when it is taller (a narrow window).
MivoScrollView* scrollOf(QWidget* content, QWidget* parent) {
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    content->setAutoFillBackground(false);
    auto* scroll = new MivoScrollView(content, parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

// A fade of the form, from one opacity to the other, not yet started. The form is drawn through
// a picture of it at every step: an opacity effect draws a wholly opaque form straight onto the
// window, where the code boxes' editor, hidden by an effect of its own, would be refused a
// painter.
QVariantAnimation* fadeOf(QWidget* form, qreal from, qreal to) {
    auto* effect = new MivoScaleFadeEffect;
    effect->setScaleAndOpacity(1, from);
    form->setGraphicsEffect(effect); // owned by the form from here
    auto* animation = new QVariantAnimation(form);
    animation->setDuration(stepFadeMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, form,
                     [effect = QPointer<MivoScaleFadeEffect>(effect)](const QVariant& value) {
                         if (effect)
                             effect->setScaleAndOpacity(1, value.toReal());
                     });
    return animation;
}

// Holds the forms of the two steps on top of each other while one fades into the other.
class FormStack : public QWidget {
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        int height = 0;
        for (QWidget* form : _forms())
            height = std::max(height, form->hasHeightForWidth() ? form->heightForWidth(width)
                                                                : form->sizeHint().height());
        return height;
    }
    QSize sizeHint() const override {
        QSize size(0, 0);
        for (QWidget* form : _forms())
            size = size.expandedTo(form->sizeHint());
        return size;
    }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width())); }

    // Shows the form over the ones it replaces, which stay as they are until `retire`: the
    // keyboard can go on into the new form first, with no stop on the way.
    void add(QWidget* form, bool fade) {
        form->setParent(this);
        form->setGeometry(rect());
        if (fade) {
            QVariantAnimation* in = fadeOf(form, 0.0, 1.0);
            // The effect goes at the end: a form at rest paints directly. (One leaving meanwhile
            // keeps the effect it fades out with.)
            connect(in, &QVariantAnimation::finished, form,
                    [form, effect = QPointer<QGraphicsEffect>(form->graphicsEffect())] {
                        if (form->graphicsEffect() == effect)
                            form->setGraphicsEffect(nullptr);
                    });
            in->start(QAbstractAnimation::DeleteWhenStopped);
        }
        form->show();
        updateGeometry();
    }

    // Turns off and removes every form but `kept`, faded out or at once. A focus still in one
    // goes to the page's focus scope.
    void retire(const QWidget* kept, bool fade) {
        for (QWidget* old : _forms()) {
            if (old == kept)
                continue;
            old->setEnabled(false);
            old->setProperty("mivoLeaving", true);
            if (!fade) {
                dropLater(old);
                continue;
            }
            QVariantAnimation* out = fadeOf(old, 1.0, 0.0);
            connect(out, &QVariantAnimation::finished, old, &QWidget::deleteLater);
            out->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* form : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            form->setGeometry(rect());
    }

private:
    QList<QWidget*> _forms() const {
        QList<QWidget*> forms;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->property("mivoLeaving").toBool() || child->isVisible())
                forms.append(child);
        return forms;
    }
};

// Lays the children of a column at most `maxWidth` wide, centred across the widget.
QWidget* centred(QWidget* child, int maxWidth, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    child->setParent(holder);
    child->setMaximumWidth(maxWidth);
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(child, 100);
    row->addStretch(1);
    return holder;
}

// The widgets under the root that take focus by Tab, shown or not, in the window's focus chain.
QList<QWidget*> chainUnder(QWidget* root) {
    QList<QWidget*> found;
    QWidget* window = root->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w == root || root->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            found.append(w);
    }
    return found;
}

// Verifies the code, then lets the session load the account; the reload reports its own
// failures through the session's phase.
QCoro::Task<> verifyAndLoad(QPointer<AppSession> session, QString phone, QString code) {
    co_await session->api().verifyOtp(phone, code);
    if (session)
        co_await session->reloadAccount();
}

} // namespace

SignInScreen::SignInScreen(QWidget* parent)
    : QWidget(parent)
    , _countdown(new QTimer(this)) {
    _countdown->setInterval(1000);
    connect(_countdown, &QTimer::timeout, this, &SignInScreen::_tick);
    rebuild();
}

SignInScreen::~SignInScreen() {
    _countdown->stop();
}

void SignInScreen::setCountdownInterval(int milliseconds) {
    _countdown->setInterval(milliseconds);
}

void SignInScreen::rebuild() {
    SessionScope::of(this); // rebuilds on every change of the session
    const QString language = AppStrings::of(this).languageCode();
    if (language != _language && _laidOut) {
        _language = language;
        _laidOut = false;
        // The switch just pressed is made again in the new language: the keyboard goes straight
        // to it, not by way of the page's entry, which a screen reader would read out first.
        const bool switchFocused = _switch && _switch->hasFocus();
        if (switchFocused)
            _switch->clearFocus();
        _switchKeepsKeyboard = switchFocused;
        _layOut();
        _switchKeepsKeyboard = false;
        if (switchFocused)
            _switch->setFocus(Qt::OtherFocusReason);
    }
    _language = language;
}

void SignInScreen::resizeEvent(QResizeEvent*) {
    const bool wide = width() >= wideFrom;
    if (!_laidOut || wide != _wide) {
        _wide = wide;
        _layOut();
    }
    if (_page)
        _page->setGeometry(rect());
    _fitHeights();
}

QList<QWidget*> SignInScreen::focusParts() const {
    // Wide, the brand panel stands beside the form on the end side; narrow, the phrase block
    // stands above it.
    if (_hero)
        return {_switch, _hero, _formSlot};
    return {_switch, _formSlot, _brand};
}

bool SignInScreen::focusNextPrevChild(bool next) {
    if (MivoFocusScope::catchFallback(this))
        return true;
    return mivoFocusNextStop(this, next) || QWidget::focusNextPrevChild(next);
}

void SignInScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The page takes the keyboard as it shows (the wide form's phone field has taken it
    // already): with nothing focused, the first Tab would start from the window's own buttons.
    // Shown again by Back, it leaves the keyboard to go back to the control it was left on.
    const MivoFocusScope* scope = MivoFocusScope::of(this);
    if (!window()->focusWidget() && !(scope && scope->returnsToMark()))
        mivoFocusEntry(this);
}

void SignInScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), MivoColors::ink);
    // The counts come after the first frame: the first request of a start brings up the secure
    // transport (its libraries and the system's certificates), which the page does not need to
    // show itself.
    if (!_countsAsked) {
        _countsAsked = true;
        QTimer::singleShot(0, this, &SignInScreen::_loadCounts);
    }
}

// --- Layout ---

void SignInScreen::_layOut() {
    _laidOut = true;
    // A keyboard in the page laid out anew (the window has crossed from one width to the other)
    // stays in it: where the new layout takes it as it shows, else at the page's entry.
    const QWidget* focus = window()->focusWidget();
    const bool keyboardInPage = _page && focus && _page->isAncestorOf(focus);
    if (_page)
        dropLater(_page);
    _formWidget = nullptr;
    _column = nullptr;
    _brand = nullptr;
    _hero = nullptr;
    const AppStrings strings = AppStrings::of(this);

    _page = new QWidget(this);
    _page->setGeometry(rect());
    _switch = makeLanguageSwitch(this);

    _formSlot = new FormStack;
    if (_wide) {
        auto* row = new QHBoxLayout(_page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* start = new QWidget(_page);
        auto* column = new QVBoxLayout(start);
        column->setContentsMargins(32, _topPad(), 32, 24);
        column->setSpacing(16);
        _switch->setParent(start);
        column->addWidget(_switch, 0, Qt::AlignTrailing);

        auto* content = new QWidget;
        auto* contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(0, 0, 0, 0);
        contentColumn->addStretch(1);
        contentColumn->addWidget(centred(_formSlot, 400, content));
        contentColumn->addStretch(1);
        column->addWidget(scrollOf(content, start), 1);
        row->addWidget(start, 5);
        _replaceForm(false);

        _brand = new signin::BrandField(new MivoLockup(strings.text(QStringLiteral("appName")), 40),
                                        _page);
        _brand->setCounts(_lessonCounts);
        row->addWidget(_brand, 6);
    } else {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(20, 8, 20, 24);
        column->setSpacing(16);
        auto* top = new QHBoxLayout;
        top->addWidget(new MivoLockup(strings.text(QStringLiteral("appName")), 40, content), 0,
                       Qt::AlignLeading | Qt::AlignVCenter);
        top->addStretch(1);
        _switch->setParent(content);
        top->addWidget(_switch, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        column->addLayout(top);
        _hero = new signin::PhoneHero(content);
        _hero->setCounts(_lessonCounts);
        _hero->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        _hero->setMinimumHeight(0);
        column->addWidget(_hero, 1);
        _formSlot->setParent(content);
        column->addWidget(_formSlot);
        auto* holder = centred(content, 480, nullptr);
        _column = holder;
        auto* scroll = scrollOf(holder, _page);
        // The page scrolls under the window's own buttons, but starts below them, and a control
        // Tab reaches is kept in sight clear of them.
        scroll->setPadding(
            [](QWidget* context) { return QMargins(0, mivoSafeInsets(context).top(), 0, 0); });
        auto* fill = new QVBoxLayout(_page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(scroll);
        _replaceForm(false);
    }
    _page->show();
    _orderChain();
    _fitHeights();
    if (keyboardInPage)
        mivoFocusEntryOnceShown(this);
}

void SignInScreen::_fitHeights() {
    if (!_formSlot)
        return;
    // The form is never squeezed: the page scrolls instead.
    const int formWidth =
        _wide ? std::min(400, width() * 5 / 11 - 64) : std::min(480, width()) - 40;
    const int formHeight = _formSlot->heightForWidth(std::max(formWidth, 200));
    _formSlot->setMinimumHeight(formHeight);
    if (!_wide && _column) {
        // At least 480 high, the available height below the window's buttons when larger.
        _column->setMinimumHeight(std::max(480, height() - mivoSafeInsets(this).top()));
    }
}

void SignInScreen::_replaceForm(bool fade) {
    const QWidget* focus = window()->focusWidget();
    const bool keyboardInForm = focus && _formWidget && _formWidget->isAncestorOf(focus);
    _formWidget = _form(_wide);
    auto* stack = static_cast<FormStack*>(_formSlot);
    fade = fade && !MivoMotion::reduced();
    stack->add(_formWidget, fade);
    _apply();
    _orderChain();
    // The keyboard goes on in the new step (its field, unless that took it as it showed) before
    // the old one turns off: turned off with the keyboard, its control would be told again to a
    // screen reader as it lost it.
    if (keyboardInForm)
        mivoFocusEntry(_formWidget);
    stack->retire(_formWidget, fade);
}

void SignInScreen::_orderChain() {
    // Tab from nothing focused follows the window's focus chain: put it in the order of the
    // parts, whatever order they were made or replaced in.
    QList<QWidget*> chain;
    for (QWidget* part : focusParts())
        if (part)
            chain << chainUnder(part);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

QWidget* SignInScreen::_form(bool wide) {
    const AppStrings strings = AppStrings::of(this);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _phoneField = nullptr;
    _codeField = nullptr;
    _resend = nullptr;
    _differentPhone = nullptr;
    _countdownText = nullptr;
    _sample = nullptr;

    auto* title = new DirectedText(strings.text(_codeSent ? QStringLiteral("signInCodeTitle")
                                                          : QStringLiteral("signInWithPhone")),
                                   mivoDisplay(this, wide ? 40 : 28).withLineHeight(1.35), form);
    title->setHeading(true);
    column->addWidget(title);
    column->addSpacing(8);
    _subtitle = new DirectedText(
        QString(), MivoText::body().withSize(wide ? 16 : 15).withColor(MivoColors::muted), form);
    column->addWidget(_subtitle);
    column->addSpacing(wide ? 32 : 24);

    if (!_codeSent) {
        _subtitle->setText(strings.text(wide ? QStringLiteral("signInSubtitle")
                                             : QStringLiteral("signInSubtitleShort")));
        _phoneField = new MivoTextField(1, 1, form);
        _phoneField->setLabel(strings.text(QStringLiteral("phoneNumber")));
        // In the interface's digits: it is also what screen readers give as the description.
        _phoneField->setHint(strings.number(strings.text(QStringLiteral("phoneExample"))));
        _phoneField->setNote(strings.text(QStringLiteral("codeBySms")));
        _phoneField->setLeadingIcon(MivoIcon::deviceMobile);
        _phoneField->setTextDirection(Qt::LeftToRight);
        _phoneField->setTextAlignment(Qt::AlignLeft);
        _phoneField->setFormatters({MivoLatinDigitsFormatter()});
        _phoneField->setAutofocus(wide && !_switchKeepsKeyboard);
        _phoneField->setText(_phone);
        // The page's entry at both widths, past the language switch.
        mivoSetEntry(_phoneField->editor());
        _phoneField->editor()->setInputMethodHints(
            Qt::ImhDialableCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        connect(_phoneField, &MivoTextField::textEdited, this,
                [this](const QString& text) { _phone = text; });
        connect(_phoneField, &MivoTextField::submitted, this, [this] {
            if (!_busy)
                _requestCode();
        });
        column->addWidget(_phoneField);
    } else {
        _codeField = new MivoOtpField(strings.text(QStringLiteral("oneTimeCode")), 6, form);
        _codeField->setPersianDigits(strings.languageCode() == QLatin1String("fa"));
        _codeField->setAutofocus(!_switchKeepsKeyboard);
        _codeField->setText(_code);
        mivoSetEntry(_codeField->editor());
        connect(_codeField->editor(), &QLineEdit::textChanged, this,
                [this] { _code = _codeField ? _codeField->text() : _code; });
        connect(_codeField, &MivoOtpField::completed, this, [this] {
            _code = _codeField->text();
            _verify();
        });
        column->addWidget(_codeField, 0, Qt::AlignLeading);
        column->addSpacing(12);
        auto* row = new QHBoxLayout;
        _countdownText =
            new DirectedText(QString(), MivoText::small().withColor(MivoColors::muted), form);
        _resend = new MivoLink(strings.text(QStringLiteral("resendCode")), std::nullopt, form);
        _differentPhone =
            new MivoLink(strings.text(QStringLiteral("differentPhone")), std::nullopt, form);
        connect(_resend, &MivoLink::tapped, this, &SignInScreen::_requestCode);
        connect(_differentPhone, &MivoLink::tapped, this, &SignInScreen::_useDifferentPhone);
        row->addWidget(_countdownText, 0, Qt::AlignLeading | Qt::AlignVCenter);
        row->addWidget(_resend, 0, Qt::AlignLeading | Qt::AlignVCenter);
        row->addStretch(1);
        row->addWidget(_differentPhone, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        column->addLayout(row);
    }

    column->addSpacing(16);
    _notice = new MivoNotice(MivoIcon::alertCircle, QString(), true, nullptr, form);
    column->addWidget(_notice);
    column->addSpacing(16);

    _primary = new MivoButton(
        strings.text(_codeSent ? QStringLiteral("verifyAndContinue") : QStringLiteral("sendCode")),
        MivoButtonKind::primary, form);
    _primary->setExpand(true);
    connect(_primary, &MivoButton::tapped, this,
            _codeSent ? &SignInScreen::_verify : &SignInScreen::_requestCode);
    column->addWidget(_primary);

    if (!wide && !_codeSent) {
        column->addSpacing(12);
        _sample = new MivoButton(strings.text(QStringLiteral("sampleLesson")),
                                 MivoButtonKind::ghost, form);
        _sample->setIcon(MivoIcon::playerPlay);
        _sample->setExpand(true);
        connect(_sample, &MivoButton::tapped, this,
                [this] { MivoNav::read(this).go(MivoLinks::sample()); });
        column->addWidget(_sample);
    }
    column->addStretch(1);
    return form;
}

void SignInScreen::_apply() {
    const AppStrings strings = AppStrings::of(this);
    // A field turned off while its request runs would lose the keyboard to the page's first stop
    // (heard on the way): it waits on the button the request belongs to, loading, instead, and
    // goes on to the next step or back to the field from there.
    _primary->setLoading(_busy);
    if (const QWidget* focus = window()->focusWidget();
        _busy && focus &&
        ((_phoneField && _phoneField->isAncestorOf(focus)) ||
         (_codeField && _codeField->isAncestorOf(focus))))
        _primary->setFocus(Qt::OtherFocusReason);
    if (_phoneField)
        _phoneField->setEnabled(!_busy);
    if (_codeField) {
        _codeField->setEnabled(!_busy);
        _codeField->setError(_codeInvalid);
        _subtitle->setText(
            strings.text(QStringLiteral("codeSentTo"),
                         {{QStringLiteral("phone"), _maskedPhone(strings, _phone)}}));
    }
    if (_countdownText) {
        _countdownText->setVisible(_secondsLeft >= 1);
        _countdownText->setText(
            strings.text(QStringLiteral("resendCodeIn"),
                         {{QStringLiteral("time"), _clock(strings, _secondsLeft)}}));
        _resend->setVisible(_secondsLeft < 1);
        _resend->setEnabled(!_busy);
        _differentPhone->setEnabled(!_busy);
    }
    if (_sample)
        _sample->setEnabled(!_busy);
    // The text first: the notice is announced as it shows, with its message.
    if (_error)
        _notice->setText(strings.error(*_error));
    _notice->setVisible(_error.has_value());
    _fitHeights();
}

// --- Actions ---

void SignInScreen::_loadCounts() {
    runFor(
        this, SessionScope::read(this).api().courses(),
        [](SignInScreen& screen, QList<CourseSummary> courses) {
            QHash<QString, int> counts;
            for (const CourseSummary& course : courses) {
                const LanguageLook look =
                    LanguageLook::of({course.code(), course.skillName(), course.title()});
                if (!look.name())
                    continue;
                counts[*look.name()] += course.lessonCount();
            }
            screen._lessonCounts = counts;
            if (screen._brand)
                screen._brand->setCounts(counts);
            if (screen._hero)
                screen._hero->setCounts(counts);
        },
        [](SignInScreen&, std::exception_ptr) {
            // Without the catalogue the brand panel simply shows no counts.
        });
}

void SignInScreen::_requestCode() {
    const QString phone = _phone.trimmed();
    if (phone.isEmpty())
        return;
    _noteFocus();
    _busy = true;
    _error.reset();
    _apply();
    runFor(
        this, SessionScope::read(this).api().startOtp(phone),
        [](SignInScreen& screen) { screen._requested(true, nullptr); },
        [](SignInScreen& screen, std::exception_ptr failure) {
            screen._requested(false, failure);
        });
}

void SignInScreen::_requested(bool succeeded, std::exception_ptr failure) {
    _busy = false;
    if (!succeeded) {
        _error = failure;
        _apply();
        _returnFocus();
        return;
    }
    const bool stepChanges = !_codeSent;
    _codeSent = true;
    _codeInvalid = false;
    _code.clear();
    _startCountdown();
    if (stepChanges)
        _replaceForm(true);
    else {
        _codeField->setText(QString());
        _apply();
    }
    showMivoToast(this, AppStrings::of(this).text(QStringLiteral("otpSentNotice")));
}

void SignInScreen::_startCountdown() {
    _countdown->stop();
    _secondsLeft = countdownSeconds;
    _countdown->start();
}

void SignInScreen::_tick() {
    if (_secondsLeft <= 1) {
        _countdown->stop();
        _secondsLeft = 0;
    } else {
        --_secondsLeft;
    }
    _apply();
}

void SignInScreen::_verify() {
    if (_code.size() != 6 || _busy)
        return;
    AppSession& session = SessionScope::read(this);
    _noteFocus();
    _busy = true;
    _error.reset();
    _codeInvalid = false;
    _apply();
    runFor(
        this, verifyAndLoad(QPointer<AppSession>(&session), _phone.trimmed(), _code.trimmed()),
        [](SignInScreen& screen) { screen._verified(nullptr); },
        [](SignInScreen& screen, std::exception_ptr failure) { screen._verified(failure); });
}

void SignInScreen::_verified(std::exception_ptr failure) {
    _busy = false;
    if (failure) {
        _error = failure;
        _codeInvalid = false;
        try {
            std::rethrow_exception(failure);
        } catch (const CoreApiException& refused) {
            _codeInvalid = refused.code() == QStringLiteral("invalid_code");
        } catch (...) {
        }
    }
    _apply();
    if (failure)
        _returnFocus();
}

void SignInScreen::_noteFocus() {
    QWidget* focus = window()->focusWidget();
    _focusBeforeBusy = focus && isAncestorOf(focus) ? focus : nullptr;
}

void SignInScreen::_returnFocus() {
    // Only a focus that went with the form, or waited on its button, comes back: one the
    // learner has moved stays.
    const QWidget* focus = window()->focusWidget();
    if (!_focusBeforeBusy || (focus && focus != _primary && isAncestorOf(focus)))
        return;
    if (_focusBeforeBusy->isVisible() && _focusBeforeBusy->isEnabled())
        _focusBeforeBusy->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> SignInScreen::error() const {
    if (!_error)
        return std::nullopt;
    return AppStrings::of(this).error(*_error);
}

void SignInScreen::_useDifferentPhone() {
    _codeSent = false;
    _error.reset();
    _codeInvalid = false;
    _countdown->stop();
    _secondsLeft = 0;
    _code.clear();
    _replaceForm(true);
}

// --- Texts ---

QString SignInScreen::_clock(const AppStrings& strings, int secondsLeft) {
    const QString text = QString::number(secondsLeft / 60) + u':' +
                         QStringLiteral("%1").arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
    return strings.number(text);
}

QString SignInScreen::_maskedPhone(const AppStrings& strings, const QString& phone) {
    QString shown = phone.trimmed();
    if (shown.size() > 6)
        shown = shown.left(4) + QStringLiteral(" \u2022\u2022\u2022 ") + shown.right(4);
    return QStringLiteral("\u2066") + strings.number(shown) + QStringLiteral("\u2069");
}

} // namespace mivo
