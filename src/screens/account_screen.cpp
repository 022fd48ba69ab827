/*
 * Builds the account page once from empty header and row widgets, then fills in all texts and
 * states in rebuild(), which runs again on a locale change and whenever the busy flag is set. Row
 * taps go to handlers on the page; navigation happens directly, while updating, language choice
 * and deletion run as coroutines started through runFor. Those coroutines hold QPointers, because
 * the page may be destroyed during a wait, and they test them before touching it again. The busy
 * flag is the shared lock: rebuild() disables the rows from it, and the handlers that start work
 * return early while it is set.
 */
#include "screens/account_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/update_scope.h"
#include "build_config.h"
#include "l10n/app_strings.h"
#include "screens/account_setting_row.h"
#include "screens/deletion_code_dialog.h"
#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "services/updates/update_exception.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_avatar.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace mivo {

namespace {

constexpr int columnWidth = 640;
constexpr int avatarSize = 72;
constexpr int nameSize = 30;
constexpr int cardGap = 14;

// The value of the Persian choice, shared by the option list, the language row and the locale
// switch so that they compare the same code. A code other than this one is treated as English
// throughout.
QString persianCode() {
    return QStringLiteral("fa");
}

// A text laid out left to right whatever its digits (a phone number), standing at the start
// side of the surrounding direction.
class LeftToRightText : public QWidget {
public:
    // The height is fixed to one line box, while the width may shrink below the hint; paintEvent
    // then ends the text with an ellipsis.
    explicit LeftToRightText(MivoTextStyle style)
        : _style(std::move(style)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    const QString& text() const { return _text; }
    void setText(const QString& text) {
        _text = text;
        setAccessibleName(text);
        // The size hint is measured from the text, so the layout has to ask for it again as well
        // as repaint.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        // Measured in the same direction as it is painted, so that the hint matches the drawn
        // width.
        MivoTextPainter painter(_text, _style, Qt::LeftToRight);
        // Rounded up, because cutting a width of 83.2 to 83 would leave the text too little room
        // and bring on the ellipsis.
        return QSize(int(std::ceil(painter.naturalWidth())),
                     int(std::ceil(_style.lineBoxHeight())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        MivoTextPainter text(_text, _style, Qt::LeftToRight);
        text.setMaxLines(1);
        text.setEllipsis(true);
        // Two directions are at work: the painter keeps the characters running left to right,
        // while layoutDirection() decides which side is leading. In a right-to-left page the
        // number therefore stands at the right edge with its digits still in order.
        text.paintIn(painter, rect(), Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
    }

private:
    MivoTextStyle _style;
    QString _text;
};

// The rows of one group in a card.
MivoCard* group(const QList<AccountSettingRow*>& rows) {
    // The rows arrive without a parent; adding them to the column hands them to the content
    // widget, and the constructor later puts the card itself under the page's content.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (AccountSettingRow* row : rows)
        column->addWidget(row);
    auto* card = new MivoCard(content);
    card->setFill(MivoColors::surface);
    card->setPadding(QMargins(6, 6, 6, 6));
    card->setCornerRadius(20);
    return card;
}

// Checks for a newer version, or installs the one offered; tells the learner what failed.
QCoro::Task<> runUpdate(QPointer<AccountScreen> screen, QPointer<UpdateController> updates,
                        QString language) {
    // The controller is held weakly too, since the coroutine may outlive what it was started with.
    if (!updates)
        co_return;
    // The offer present at the tap decides the branch: with none this tap only checks, and
    // installing an offer found by that check takes another tap.
    if (!updates->offer()) {
        bool failed = false;
        try {
            co_await updates->check(language, true);
        } catch (const UpdateException&) {
            failed = true;
        } catch (...) {
            // Nothing the learner can act on.
        }
        // The message waits until after the handlers and needs the page alive, as both the toast
        // and its language are taken from it.
        if (failed && screen)
            showMivoToast(screen, AppStrings::of(screen).text(QStringLiteral("updateCheckFailed")));
        co_return;
    }
    // Stays empty when install reports no failure, and also when it throws, so neither case shows
    // a toast. Otherwise it names the text to show.
    std::optional<QString> key;
    try {
        key = co_await updates->install();
    } catch (...) {
        // install gives its failures as keys.
    }
    if (key && screen)
        showMivoToast(screen, AppStrings::of(screen).text(*key));
}

// Waits for the choice sheet and then switches the session's locale. The page's texts are not
// touched here; they follow when the locale change reaches changeEvent.
QCoro::Task<> chooseLanguage(QPointer<AccountScreen> screen, QList<MivoChoiceOption> options,
                             QVariant selected, QString title) {
    // The strings and options are moved into the sheet's call, so nothing here may use them
    // afterwards. An empty result means that nothing was picked, and the language stays as it is.
    const std::optional<QVariant> picked =
        co_await showMivoChoice(screen, std::move(options), std::move(selected), std::move(title));
    if (!picked || !screen)
        co_return;
    const QPointer<AppSession> session(&SessionScope::read(screen));
    // The picked value is one of the codes that _chooseLanguage put into the options: "fa" gives
    // Persian with Iran as its territory, "en" falls to the English branch.
    const QLocale locale = picked->toString() == persianCode()
                               ? QLocale(QLocale::Persian, QLocale::Iran)
                               : QLocale(QLocale::English);
    co_await session->changeLocale(locale);
}

// The first step of a deletion: whether the learner means it.
MivoDialogBody* deletionQuestion(const AppStrings& strings) {
    // The button actions need the dialog body in order to close it, yet they are created before it
    // exists. They share this slot, which is filled right after construction; the QPointer in it
    // turns null if the body is destroyed.
    auto body = std::make_shared<QPointer<QWidget>>();
    auto* question =
        new MivoDialogBody(strings.text(QStringLiteral("deleteAccountQuestion")),
                           strings.text(QStringLiteral("deleteAccountBody")),
                           mivoDialogActions(
                               strings.text(QStringLiteral("keepAccount")),
                               strings.text(QStringLiteral("sendDeletionCode")),
                               [body] { MivoModalRoute::close(*body, QVariant(false)); },
                               [body] { MivoModalRoute::close(*body, QVariant(true)); }));
    *body = question;
    // Closing with true or false becomes the bool that deleteAccountFlow waits for.
    return question;
}

// Asks, has the service send a code, takes the code; a deleted account is signed out.
QCoro::Task<> deleteAccountFlow(QPointer<AccountScreen> screen) {
    // The strings are read before the first wait, while the page is still known to exist.
    MivoDialogBody* question = deletionQuestion(AppStrings::of(screen));
    const std::optional<bool> meant = co_await showMivoDialog<bool>(screen, question);
    // The result is an optional, so this comparison stops the flow for an explicit false and for
    // an empty result alike; only a true goes on to send a code.
    if (!screen || meant != true)
        co_return;
    // Disables the rows while the code is being sent, so that a second deletion or a sign-out
    // cannot start from the page in the meantime.
    screen->_setBusy(true);
    AppSession& session = SessionScope::read(screen);
    const QPointer<AppSession> sessionAlive(&session);
    // The failure is kept rather than handled in the catch block, so that success and failure both
    // pass the check for the page and the release of the busy flag below.
    std::exception_ptr failure;
    try {
        co_await session.api().sendDeletionCode();
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before _setBusy, which would otherwise be called on a destroyed page.
    if (!screen)
        co_return;
    // Released before the failure is looked at, so that the rows work again after an error and the
    // learner can retry.
    screen->_setBusy(false);
    if (failure) {
        // A 401 has signed the learner out already.
        if (!CoreApiException::isSignedOutFailure(failure))
            showMivoToast(screen, AppStrings::of(screen).error(failure));
        co_return;
    }
    // Created only once the code has been sent, and given the service interface because taking the
    // code is the dialog's part.
    auto* dialog = new DeletionCodeDialog(session.api(), AppStrings::of(screen));
    const std::optional<bool> deleted = co_await showMivoDialog<bool>(screen, dialog, false);
    if (deleted != true)
        co_return;
    // The account is gone on the service: whatever happened to the page meanwhile, this
    // installation forgets it.
    if (screen)
        showMivoToast(screen, AppStrings::of(screen).text(QStringLiteral("accountDeleted")));
    // The session is tested on its own, not through the page: the page may be gone while the
    // session still has to be signed out.
    if (sessionAlive)
        co_await sessionAlive->signOut();
}

} // namespace

// Creates the widgets without texts and leaves the wording to rebuild(), so that the first showing
// and later language changes take the same path.
AccountScreen::AccountScreen(QWidget* parent)
    : QWidget(parent)
    // This build's own version: known at once, nothing to wait for.
    , _appVersion(QString::fromUtf8(build::appVersion)) {
    AppSession& session = SessionScope::read(this);
    // Also loads the plans; a load in flight or done is reused.
    [[maybe_unused]] QCoro::Task<> catalog = session.loadCatalog();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardGap);

    _header = new QWidget(content);
    auto* header = new QHBoxLayout(_header);
    header->setContentsMargins(0, 4, 0, 10);
    header->setSpacing(18);
    // Starts without an initial, matching the empty _shownInitial; rebuild() replaces the avatar
    // as soon as the name yields one.
    _avatar = new MivoAvatar(std::nullopt, avatarSize, _header);
    header->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    _name = new DirectedText(QString(), mivoDisplay(this, nameSize), _header);
    _name->setMaxLines(2);
    _name->setHeading(true);
    who->addWidget(_name);
    // The member is a plain QWidget pointer because this type is local to the source file.
    // rebuild() and shownPhone() cast it back, so nothing but a LeftToRightText may be stored in
    // it.
    _phone = new LeftToRightText(MivoText::body().withColor(MivoColors::muted));
    _phone->setParent(_header);
    who->addWidget(_phone);
    header->addLayout(who, 1);
    column->addWidget(_header);

    // Makes a row with its glyph and colouring but no title; rebuild() supplies the rest. With the
    // page as the connection's context, the action is disconnected when the page is destroyed.
    const auto row = [this](MivoIcon icon, bool destructive, std::function<void()> action) {
        auto* made = new AccountSettingRow({.icon = icon, .destructive = destructive});
        connect(made, &MivoPressable::tapped, this, std::move(action));
        return made;
    };
    _plan = row(MivoIcon::crown, false, [this] { MivoNav::read(this).go(MivoLinks::plus()); });
    _profile = row(MivoIcon::user, false, [this] { MivoNav::read(this).go(MivoLinks::profile()); });
    // The page's entry: the learner's own details, not the plan's offer above them.
    mivoSetEntry(_profile);
    _language = row(MivoIcon::language, false, [this] { _chooseLanguage(); });
    // Without a platform updater _update stays null, and later uses of the row have to test for
    // that.
    if (UpdateScope::read(this).hasPlatformUpdater())
        _update = row(MivoIcon::download, false, [this] { _updateTapped(); });
    _about =
        row(MivoIcon::infoCircle, false, [this] { MivoNav::read(this).go(MivoLinks::about()); });
    _signOutRow = row(MivoIcon::logout, true, [this] { _signOut(); });
    _delete = row(MivoIcon::circleX, true, [this] { _deleteAccount(); });

    // The list decides the order within the second card: profile, language and then, where it
    // exists, the update row.
    QList<AccountSettingRow*> settings{_profile, _language};
    if (_update)
        settings << _update;
    for (MivoCard* card :
         {group({_plan}), group(settings), group({_about}), group({_signOutRow, _delete})}) {
        card->setParent(content);
        column->addWidget(card);
    }

    _versionText =
        new DirectedText(QString(), MivoText::small().withColor(MivoColors::muted), content);
    _versionText->setAlignment(Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(_versionText);

    _frame = new MivoScreen(mivoScrollPage(new MivoColumn(content, columnWidth)),
                            MivoScreenOptions(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    // Has to come last: it writes to the header, the rows and the frame without testing whether
    // they exist, apart from the optional update row.
    rebuild();
}

QString AccountScreen::shownPhone() const {
    return static_cast<LeftToRightText*>(_phone)->text();
}

void AccountScreen::rebuild() {
    AppSession& session = SessionScope::of(this);
    UpdateController& updates = UpdateScope::of(this);
    const AppStrings strings = AppStrings::of(this);
    _applyFrame();

    // Header.
    const QString name = session.account() ? _displayName(strings, *session.account())
                                           : strings.text(QStringLiteral("yourProfile"));
    // The style is fetched anew along with the text, because it is worked out for this widget and
    // not fixed at construction.
    _name->setStyle(mivoDisplay(this, nameSize));
    _name->setText(name);
    const std::optional<QString> initial = _initial(name);
    // The avatar is replaced only when its initial differs, so a rebuild for the busy flag or the
    // updater leaves the widget alone.
    if (initial != _shownInitial) {
        _shownInitial = initial;
        auto* avatar = new MivoAvatar(initial, avatarSize);
        // replaceWidget hands back the layout item of the old avatar, which the caller owns.
        // Deleting it does not delete the avatar widget, so that is dropped separately on the next
        // line.
        delete _header->layout()->replaceWidget(_avatar, avatar);
        dropLater(_avatar);
        _avatar = avatar;
        _avatar->show();
    }
    // A signed-out session and a phone of blanks both end up as an empty string, which clears the
    // text and hides the line.
    const QString phone = session.account() ? session.account()->phone().trimmed() : QString();
    static_cast<LeftToRightText*>(_phone)->setText(phone.isEmpty() ? QString()
                                                                   : strings.number(phone));
    _phone->setVisible(!phone.isEmpty());

    // Rows.
    const bool enabled = !_busy;
    const std::optional<LearnerSubscription>& plus = session.plusSubscription();
    // A subscription alone is not enough; it must also grant access. Otherwise the row shows the
    // inactive text and is highlighted as an offer.
    const bool plusActive = plus && plus->access();
    _plan->setInputs({.icon = MivoIcon::crown,
                      .title = strings.text(QStringLiteral("mivoPlus")),
                      .subtitle = plusActive ? strings.text(QStringLiteral("mivoPlusActive"))
                                             : strings.text(QStringLiteral("plusCardInactive")),
                      .trailing = strings.text(QStringLiteral("view")),
                      .highlighted = !plusActive,
                      .enabled = enabled});
    _profile->setInputs({.icon = MivoIcon::user,
                         .title = strings.text(QStringLiteral("updateDetails")),
                         .enabled = enabled});
    _language->setInputs({.icon = MivoIcon::language,
                          .title = strings.text(QStringLiteral("language")),
                          .trailing = strings.languageCode() == persianCode()
                                          ? strings.text(QStringLiteral("persian"))
                                          : strings.text(QStringLiteral("english")),
                          .enabled = enabled});
    // While the updater is busy this row is disabled on its own, even though the rest of the page
    // stays usable.
    if (_update) {
        const QString value = _updateValue(strings, updates);
        _update->setInputs(
            {.icon = MivoIcon::download,
             .title = updates.offer() ? strings.text(QStringLiteral("updateAvailable"),
                                                     {{QStringLiteral("version"),
                                                       strings.number(updates.offer()->version())}})
                                      : strings.text(QStringLiteral("updateCheck")),
             .trailing = value.isEmpty() ? std::nullopt : std::optional<QString>(value),
             .enabled = enabled && !mivo::isBusy(updates.phase())});
    }
    // Converted once to the digits of the interface language and used twice, for the about row's
    // end text and the line under the cards.
    const std::optional<QString> version =
        _appVersion ? std::optional<QString>(strings.number(*_appVersion)) : std::nullopt;
    _about->setInputs({.icon = MivoIcon::infoCircle,
                       .title = strings.text(QStringLiteral("aboutRow")),
                       .trailing = version,
                       .enabled = enabled});
    // setInputs replaces the whole set, and fields left out fall back to their defaults. The
    // destructive flag given at construction must therefore be repeated here, or the row would
    // lose its red and gain a chevron.
    _signOutRow->setInputs({.icon = MivoIcon::logout,
                            .title = strings.text(QStringLiteral("signOut")),
                            .destructive = true,
                            .enabled = enabled});
    _delete->setInputs({.icon = MivoIcon::circleX,
                        .title = strings.text(QStringLiteral("deleteAccount")),
                        .destructive = true,
                        .enabled = enabled});

    _versionText->setVisible(version.has_value());
    if (version)
        _versionText->setText(strings.text(QStringLiteral("appVersionLabel"),
                                           {{QStringLiteral("version"), *version}}));
}

void AccountScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event can arrive before the constructor has made the frame, when rebuild() would have
    // nothing to fill.
    if (event->type() == QEvent::LocaleChange && _frame)
        rebuild();
}

void AccountScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The back button comes and goes with the window's width.
    if (_frame && _frame->options().showBack == mivoIsWide(this))
        _applyFrame();
}

// Starts from the account page's standard options each time and sets the title and back button on
// top, so both follow the current language and width.
void AccountScreen::_applyFrame() {
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::account);
    options.title = AppStrings::of(this).text(QStringLiteral("yourProfile"));
    options.showBack = !mivoIsWide(this);
    _frame->setOptions(options);
}

void AccountScreen::_setBusy(bool busy) {
    // The flag must be set before rebuild(), which derives each row's enabled state from it.
    _busy = busy;
    rebuild();
}

// --- Texts ---

QString AccountScreen::_updateValue(const AppStrings& strings, const UpdateController& updates) {
    // Phases with work in progress return their own text. The remaining three leave the switch and
    // are told apart by the offer and the last check's outcome. A progress of 0.426 is shown as 43
    // percent.
    switch (updates.phase()) {
    case UpdatePhase::checking:
        return strings.text(QStringLiteral("updateChecking"));
    case UpdatePhase::downloading:
        return strings.text(
            QStringLiteral("updateDownloading"),
            {{QStringLiteral("percent"), int(std::lround(updates.progress() * 100))}});
    case UpdatePhase::installing:
        return strings.text(QStringLiteral("updateInstalling"));
    case UpdatePhase::idle:
    case UpdatePhase::available:
    case UpdatePhase::ready:
        break;
    }
    // Up to date only on the word of the latest check, not after one that failed.
    if (updates.offer() || updates.checkFailed())
        return {};
    // Reached only with no work under way, no offer and no failed check. An offer gives an empty
    // value because the row's title already names the new version.
    return strings.text(QStringLiteral("updateCurrent"));
}

QString AccountScreen::_displayName(const AppStrings& strings, const AccountProfile& account) {
    QStringList parts;
    // Blank parts are skipped before joining, so a first name of " Sara " with an empty last name
    // gives "Sara" and no trailing space.
    for (const QString& part : {account.firstName().trimmed(), account.lastName().trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    if (!parts.isEmpty())
        return parts.join(u' ');
    if (!account.displayName().trimmed().isEmpty())
        return account.displayName().trimmed();
    return strings.text(QStringLiteral("yourProfile"));
}

std::optional<QString> AccountScreen::_initial(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Cuts at a grapheme boundary, not after one QChar: a letter followed by a combining accent,
    // or a character stored as a surrogate pair, stays whole. The fallback of 1 covers a boundary
    // that is not found.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

// --- Actions ---

void AccountScreen::_updateTapped() {
    UpdateController& updates = UpdateScope::read(this);
    // Tested again here although the row is disabled in these states, as this method can also be
    // called directly.
    if (_busy || mivo::isBusy(updates.phase()))
        return;
    // The coroutine receives weak pointers and a copy of the language code, so it reads nothing
    // from the page while waiting. It shows its own messages, which is why both handlers are
    // empty.
    runFor(
        this,
        runUpdate(QPointer<AccountScreen>(this), QPointer<UpdateController>(&updates),
                  AppStrings::of(this).languageCode()),
        [](AccountScreen&) {}, [](AccountScreen&, std::exception_ptr) {});
}

void AccountScreen::_chooseLanguage() {
    if (_busy)
        return;
    const AppStrings strings = AppStrings::of(this);
    // The first value of each option is what the sheet returns, and chooseLanguage compares it
    // with persianCode().
    QList<MivoChoiceOption> options{
        {persianCode(), strings.text(QStringLiteral("persian"))},
        {QStringLiteral("en"), strings.text(QStringLiteral("english"))}};
    // Reduces the current language to one of the two option values, so that the sheet has a
    // matching entry to mark.
    const QVariant selected =
        strings.languageCode() == persianCode() ? persianCode() : QStringLiteral("en");
    runFor(
        this,
        chooseLanguage(QPointer<AccountScreen>(this), std::move(options), selected,
                       strings.text(QStringLiteral("language"))),
        [](AccountScreen&) {}, [](AccountScreen&, std::exception_ptr) {});
}

void AccountScreen::_signOut() {
    if (_busy)
        return;
    _setBusy(true); // stays: the signed-out session replaces every page
    // Started after the busy flag is set, so the rows are already disabled when the sign-out
    // begins.
    runFor(
        this, SessionScope::read(this).signOut(), [](AccountScreen&) {},
        [](AccountScreen&, std::exception_ptr) {});
}

void AccountScreen::_deleteAccount() {
    // The flag is set only while the code is being sent, so this guard refuses a new deletion
    // during that step or during a sign-out.
    if (_busy)
        return;
    // The flow checks for the screen after every wait; its own failures end it quietly.
    runFor(
        this, deleteAccountFlow(QPointer<AccountScreen>(this)), [](AccountScreen&) {},
        [](AccountScreen&, std::exception_ptr) {});
}

} // namespace mivo
