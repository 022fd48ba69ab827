/*
 * Tests the account page in two settings. AccountPage puts the screen over canned state with an
 * update controller that a test can force into a phase, and serves the checks of rows, texts and
 * navigation. SignedInAccount runs a whole application root against a fake service and serves the
 * account deletion flow, from the question through the code dialog to the sign-out. Work that
 * crosses the event loop is awaited with settle, and parked replies hold a request open so that a
 * test can look at the page while it runs.
 */
#include "app/mivo_links.h"
#include "app_root.h"
#include "focus_guard.h"
#include "kit_input.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/account_screen.h"
#include "screens/account_setting_row.h"
#include "screens/deletion_code_dialog.h"
#include "scripted_updater.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_sheet_option.h"
#include "ui/kit/mivo_toast.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;

namespace {

// A system that can update itself; none of its steps is reached by these tests.
class IdleUpdater : public PlatformUpdater {
public:
    // The steps finish without waiting, with fixed or empty results. What counts for the page is
    // that an updater exists at all, since without one it has no update row.
    QCoro::Task<QString> installedVersion() override { co_return QStringLiteral("0.1.0"); }
    QCoro::Task<std::optional<UpdateOffer>> check(QString) override { co_return std::nullopt; }
    QCoro::Task<QString> download(UpdateOffer, Progress) override { co_return QString(); }
    QCoro::Task<> install(UpdateOffer, QString) override { co_return; }
    QCoro::Task<> quitForUpdate() override { co_return; }
    QCoro::Task<> openDownload(UpdateOffer) override { co_return; }
    bool installsItself(const UpdateOffer&) const override { return true; }
    bool downloadsInBackground() const override { return false; }
};

// An update controller put straight into a phase.
class PhasedUpdates : public UpdateController {
public:
    // Turns the flag into an idle updater or a null one and passes it to the constructor below,
    // which also takes a scripted updater.
    explicit PhasedUpdates(bool platformUpdater)
        : PhasedUpdates(platformUpdater ? std::make_unique<IdleUpdater>() : nullptr) {}
    explicit PhasedUpdates(std::unique_ptr<PlatformUpdater> updater)
        : UpdateController(std::move(updater), nullptr) {}

    // Forces the controller into a phase without running a check or a download. An offer from an
    // earlier call is dropped when no version is given. The phase is set last, so whatever reacts
    // to it finds the offer and the progress already in place.
    void put(UpdatePhase phase, std::optional<QString> offered = std::nullopt,
             double progress = 0) {
        _offer.reset();
        if (offered)
            _offer.emplace(*offered, QStringLiteral("00"), QUrl(QStringLiteral("https://x/a.zip")),
                           std::nullopt, true);
        _progress = progress;
        _set(phase);
    }
};

// The account page over canned holders, with an update controller of the test's own.
struct AccountPage {
    // Members are destroyed in reverse order: the fixture goes first and takes its window, the
    // host and the screen with it, and only then the controller they use.
    PhasedUpdates updates; // outlives the screens
    ScreenFixture fixture;
    QWidget* host;
    AccountScreen* screen;

    // The default page has an idle updater and therefore an update row; passing false leaves the
    // controller without an updater.
    explicit AccountPage(const CannedState& state = CannedState(), bool platformUpdater = true)
        : AccountPage(state, platformUpdater ? std::make_unique<IdleUpdater>() : nullptr) {}
    AccountPage(const CannedState& state, std::unique_ptr<PlatformUpdater> updater)
        : updates(std::move(updater))
        , fixture(state)
        , host(new QWidget(&fixture.window)) {
        // The controller is attached to the host before the screen is built beneath it, so it is
        // already there when the screen's constructor runs.
        UpdateScope::provide(host, &updates);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new AccountScreen(host);
        layout->addWidget(screen);
        fixture.show(QSize(1280, 800));
    }
};

// Goes through the JSON parser, so the profile is built the way a service reply would be. The
// phone is empty unless a test gives one.
AccountProfile account(const QString& first, const QString& last, const QString& display,
                       const QString& phone = QString()) {
    return AccountProfile::fromJson(QJsonObject{{"id", "u1"},
                                                {"first_name", first},
                                                {"last_name", last},
                                                {"display_name", display},
                                                {"phone", phone},
                                                {"profile_complete", true}});
}

// Sends mouse events instead of calling activate, so the widget's own press handling decides
// whether anything happens.
void press(MivoPressable* pressable) {
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
}

// A route that is closing can still be a child of the window, so it is skipped. Null therefore
// means that no route is open or that those left are on their way out, which is what the tests
// wait for after a dismissal.
MivoModalRoute* openRoute(const QWidget& window) {
    for (MivoModalRoute* route : window.findChildren<MivoModalRoute*>()) {
        if (!route->isClosing())
            return route;
    }
    return nullptr;
}

// Compares the label as shown, so the caller must pass the text in the language of the interface.
// Gives null when no button matches.
MivoButton* buttonIn(const QWidget* within, const QString& label) {
    for (MivoButton* button : within->findChildren<MivoButton*>()) {
        if (button->label() == label)
            return button;
    }
    return nullptr;
}

// Collects the messages of the toasts that are still in the window at the time of the call.
QStringList toasts(const QWidget& window) {
    QStringList messages;
    for (const MivoToast* toast : window.findChildren<MivoToast*>())
        messages << toast->message();
    return messages;
}

// The account page of a signed-in root over the fake service, in English.
struct SignedInAccount {
    AppRoot root{true};
    AccountScreen* screen = nullptr;

    SignedInAccount() {
        // The language is changed and awaited before the page is opened, so the page is built in
        // English and the tests can compare with the English strings.
        await(root.root->session().changeLocale(QLocale(QLocale::English)));
        root.root->routerDelegate().go(MivoLinks::account());
        // The condition stores the page as it looks for it, so the pointer is set once the wait
        // succeeds.
        settle([this] { return (screen = root.window.findChild<AccountScreen*>()) != nullptr; },
               "the account page");
    }

    const AppStrings& strings() const { return english(); }

    // Opens the question and answers it with its button of that label.
    void answerQuestion(const QString& key) {
        // The key names an entry in the string table, not the label itself. The button is looked
        // up inside the open route only, so a button elsewhere in the window with the same label
        // cannot be pressed by mistake.
        press(screen->deleteRow());
        settle([this] { return openRoute(root.window) != nullptr; }, "the question");
        MivoButton* button = buttonIn(openRoute(root.window), strings().text(key));
        QVERIFY(button);
        press(button);
    }
    // Asks for a code, which the service sends; gives the code dialog.
    DeletionCodeDialog* reachCodeDialog() {
        // The reply has to be in place before the question is answered, because the answer sends
        // the request.
        root.fake.set("POST", "/api/v1/me/deletion/code", FakeReply::json(QJsonObject{}));
        answerQuestion(QStringLiteral("sendDeletionCode"));
        DeletionCodeDialog* dialog = nullptr;
        settle([&] { return (dialog = root.window.findChild<DeletionCodeDialog*>()) != nullptr; },
               "the code dialog");
        return dialog;
    }
    // Adds to what the field already holds: after "12345", typing one more digit completes a code
    // of six.
    void typeCode(DeletionCodeDialog* dialog, const QString& code) {
        dialog->codeField()->editor()->setFocus();
        typeText(dialog->codeField()->editor(), code);
    }
};

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without the
// ending runs once for each row. The tests build their own page or controller, so no state passes
// from one run to the next.
class TestAccountScreen : public QObject {
    Q_OBJECT

private slots:
    void updateValue_data();
    void updateValue();
    void updateRowFollowsTheUpdater_data();
    void updateRowFollowsTheUpdater();
    void failedCheckClaimsNothing();
    void noPlatformUpdaterLeavesTwoSettings();
    void planRowByThePlan_data();
    void planRowByThePlan();
    void displayName_data();
    void displayName();
    void headerAndCaption();
    void languageChoice_data();
    void languageChoice();
    void signOutDisablesEveryRow();
    void keepingAtTheQuestionSendsNothing();
    void failedCodeRequestIsToldAndUndone();
    void codeDialogTakesSixDigits();
    void wrongCodeStaysForCorrecting();
    void keepAccountClosesTheCodeDialog();
    void runningDeletionCannotBeLeft();
};

// The phase travels as an int and is cast back in the test, so the enum need not be known to Qt's
// metatype system.
void TestAccountScreen::updateValue_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("shown");
    const auto phase = [](UpdatePhase value) { return int(value); };
    QTest::newRow("idle") << phase(UpdatePhase::idle) << false << 0.0 << "Up to date";
    QTest::newRow("checking") << phase(UpdatePhase::checking) << false << 0.0 << "Checking…";
    QTest::newRow("checking with an offer")
        << phase(UpdatePhase::checking) << true << 0.0 << "Checking…";
    // With an offer waiting for a press there is no progress to report, so the value is empty; the
    // ready phase below is the same.
    QTest::newRow("available") << phase(UpdatePhase::available) << true << 0.0 << "";
    // 0.426 is 42.6 percent and shows as 43, while 0.424 in the next row is 42.4 percent and shows
    // as 42. Together they rule out both cutting off and rounding up throughout.
    QTest::newRow("downloading, rounded up")
        << phase(UpdatePhase::downloading) << true << 0.426 << "Downloading 43%";
    QTest::newRow("downloading, rounded down")
        << phase(UpdatePhase::downloading) << true << 0.424 << "Downloading 42%";
    QTest::newRow("downloading, done")
        << phase(UpdatePhase::downloading) << true << 1.0 << "Downloading 100%";
    QTest::newRow("ready") << phase(UpdatePhase::ready) << true << 1.0 << "";
    QTest::newRow("installing") << phase(UpdatePhase::installing) << true << 1.0 << "Installing…";
}

void TestAccountScreen::updateValue() {
    QFETCH(int, phase);
    QFETCH(bool, offered);
    QFETCH(double, progress);
    QFETCH(QString, shown);
    PhasedUpdates updates(true);
    updates.put(UpdatePhase(phase), offered ? std::optional(QStringLiteral("1.2.0")) : std::nullopt,
                progress);
    // The text is worked out from the strings and the controller alone, so no page is needed here.
    QCOMPARE(AccountScreen::_updateValue(english(), updates), shown);
}

// The row can be pressed in idle and ready, and is disabled while a check, a download or an
// installation runs. Once there is an offer, the title names its version instead of inviting a
// check.
void TestAccountScreen::updateRowFollowsTheUpdater_data() {
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("value");
    QTest::newRow("idle") << int(UpdatePhase::idle) << false << true
                          << "بررسی به‌روزرسانی"
                          << "به‌روز است";
    QTest::newRow("checking") << int(UpdatePhase::checking) << false << false
                              << "بررسی به‌روزرسانی"
                              << "در حال بررسی…";
    QTest::newRow("downloading") << int(UpdatePhase::downloading) << true << false
                                 << "نسخهٔ ۱.۲.۰ آمادهٔ نصب است"
                                 << "در حال دریافت ۵۰٪";
    QTest::newRow("ready") << int(UpdatePhase::ready) << true << true << "نسخهٔ ۱.۲.۰ آمادهٔ نصب است"
                           << "";
    QTest::newRow("installing") << int(UpdatePhase::installing) << true << false
                                << "نسخهٔ ۱.۲.۰ آمادهٔ نصب است"
                                << "در حال نصب…";
}

void TestAccountScreen::updateRowFollowsTheUpdater() {
    QFETCH(int, phase);
    QFETCH(bool, offered);
    QFETCH(bool, enabled);
    QFETCH(QString, title);
    QFETCH(QString, value);
    AccountPage page;
    // The phase changes after the page is open, so the row has to follow the controller. The
    // progress is 0.5 in every run, but only the downloading row shows it, as 50 percent in
    // Persian digits.
    page.updates.put(UpdatePhase(phase),
                     offered ? std::optional(QStringLiteral("1.2.0")) : std::nullopt, 0.5);
    AccountSettingRow* row = page.screen->updateRow();
    QVERIFY(row);
    QCOMPARE(row->inputs().title, title);
    QCOMPARE(row->accessibleValue(), value);
    // An empty value must leave the trailing part out altogether, not set it to an empty text.
    QCOMPARE(row->inputs().trailing.has_value(), !value.isEmpty());
    QCOMPARE(row->pressState().enabled, enabled);
}

// A check that fails is told by a toast, and the row no longer says the application is up to
// date; a later check that answers says so again.
void TestAccountScreen::failedCheckClaimsNothing() {
    // The test keeps a share in the script that the updater reads, so it can change the outcome of
    // the next check while the page is open.
    auto script = std::make_shared<UpdateScript>();
    script->checkFailure = UpdateScript::failure(QStringLiteral("manifest_unavailable"));
    AccountPage page(CannedState(), ScriptedUpdater::make(script));
    const QString upToDate = persian().text(QStringLiteral("updateCurrent"));
    // Before any check has been made, the idle row already says the application is up to date.
    QCOMPARE(page.screen->updateRow()->accessibleValue(), upToDate);

    press(page.screen->updateRow());
    settle([&] { return !toasts(page.fixture.window).isEmpty(); }, "the failed check");
    QCOMPARE(toasts(page.fixture.window),
             QStringList{persian().text(QStringLiteral("updateCheckFailed"))});
    // The phase is idle both before and after the failure, so the phase alone cannot decide the
    // text. The row stays enabled for another try but makes no claim about the version.
    QCOMPARE(page.updates.phase(), UpdatePhase::idle);
    QVERIFY(page.screen->updateRow()->pressState().enabled);
    QCOMPARE(page.screen->updateRow()->accessibleValue(), QString());
    QVERIFY(!page.screen->updateRow()->inputs().trailing.has_value());

    script->checkFailure = nullptr;
    press(page.screen->updateRow());
    settle(
        [&] {
            // The controller is already idle before the second press takes effect, so waiting for
            // the phase alone could end too early; the count shows that the second check has
            // really been made.
            return script->count(QStringLiteral("check")) == 2 &&
                   page.updates.phase() == UpdatePhase::idle;
        },
        "the second check");
    QCOMPARE(page.screen->updateRow()->accessibleValue(), upToDate);
}

void TestAccountScreen::noPlatformUpdaterLeavesTwoSettings() {
    AccountPage page(CannedState(), false);
    // Without an updater the row does not exist, so code that uses updateRow has to allow for
    // null.
    QCOMPARE(page.screen->updateRow(), nullptr);
    // The profile and language rows share one card.
    QCOMPARE(page.screen->profileRow()->parentWidget(), page.screen->languageRow()->parentWidget());
    // The search goes through all descendants of the card, so the count also rules out an update
    // row that is present but hidden.
    QCOMPARE(page.screen->profileRow()->parentWidget()->findChildren<AccountSettingRow*>().size(),
             2);
}

void TestAccountScreen::planRowByThePlan_data() {
    // No plan loaded and a plan without access look the same: highlighted, with the invitation to
    // open everything. Only a plan with access changes the row.
    QTest::addColumn<int>("plus"); // -1 none loaded, 0 without access, 1 with access
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("none yet") << -1 << true
                              << "همهٔ دوره‌ها و کتاب‌ها را باز کنید";
    QTest::newRow("no access")
        << 0 << true << "همهٔ دوره‌ها و کتاب‌ها را باز کنید";
    QTest::newRow("access") << 1 << false << "اشتراک شما فعال است";
}

void TestAccountScreen::planRowByThePlan() {
    QFETCH(int, plus);
    QFETCH(bool, highlighted);
    QFETCH(QString, subtitle);
    AccountPage page;
    CannedState state;
    // For -1 the canned state keeps its own default, which stands for no plan loaded.
    if (plus >= 0)
        state.plus = plan(plus == 1);
    page.fixture.session->seed(state); // the plans arrive after the page opened
    const AccountSettingRow::Inputs& inputs = page.screen->planRow()->inputs();
    QCOMPARE(inputs.highlighted, highlighted);
    QCOMPARE(inputs.subtitle, std::optional(subtitle));
    QCOMPARE(inputs.trailing, std::optional(QStringLiteral("مشاهده")));

    // The plan changes how the row looks, not where it leads: all three cases open the plus page.
    press(page.screen->planRow());
    QCOMPARE(page.fixture.uri(), MivoLinks::plus());
}

// The name is chosen in steps: first and last name, trimmed and joined, then the display name,
// then the page's title. "  " with "Berg" gives "Berg" without a leading space, and the display
// name "x" is ignored as long as one of the two names has text. " ada " is trimmed to "ada" and
// keeps its case, while its initial becomes "A".
void TestAccountScreen::displayName_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("both names") << "سارا"
                                << "رادمنش"
                                << "x"
                                << "سارا رادمنش"
                                << "س";
    QTest::newRow("blank first") << "  "
                                 << "Berg"
                                 << "x"
                                 << "Berg"
                                 << "B";
    QTest::newRow("names blank: display name") << " "
                                               << ""
                                               << " ada "
                                               << "ada"
                                               << "A";
    QTest::newRow("nothing: the page's title") << ""
                                               << " "
                                               << ""
                                               << "Your profile"
                                               << "Y";
    // A letter with a combining accent is one character to the reader.
    QTest::newRow("combining accent") << "e\u0301mile"
                                      << ""
                                      << ""
                                      << "e\u0301mile"
                                      << "E\u0301";
}

void TestAccountScreen::displayName() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, display);
    QFETCH(QString, name);
    QFETCH(QString, initial);
    const QString shown = AccountScreen::_displayName(english(), account(first, last, display));
    QCOMPARE(shown, name);
    // The initial is a whole character as read, not one code unit: an e followed by U+0301 gives E
    // with the same accent, two code units in all.
    QCOMPARE(AccountScreen::_initial(shown), std::optional(initial));
}

void TestAccountScreen::headerAndCaption() {
    CannedState state;
    state.account = account(QStringLiteral("سارا"), QStringLiteral("رادمنش"), QString(),
                            QStringLiteral("+989121234567"));
    AccountPage page(state);
    QCOMPARE(page.screen->nameText()->text(), QStringLiteral("سارا رادمنش"));
    // The digits are turned into Persian ones and the plus sign stays in front.
    QCOMPARE(page.screen->shownPhone(), QStringLiteral("+۹۸۹۱۲۱۲۳۴۵۶۷"));
    QVERIFY(page.screen->appVersion().has_value());
    // The expected text is built from the version the screen itself reports, so the test holds for
    // whatever version is built. The about row shows exactly this text, while the caption has more
    // around it.
    const QString version = persian().number(*page.screen->appVersion());
    QCOMPARE(page.screen->aboutRow()->accessibleValue(), version);
    QVERIFY(page.screen->versionText()->text().contains(version));

    // Without a phone the line goes.
    CannedState noPhone;
    // Replaces the state under the open page, which has to drop the old phone number without being
    // built again.
    page.fixture.session->seed(noPhone);
    QCOMPARE(page.screen->shownPhone(), QString());

    press(page.screen->aboutRow());
    QCOMPARE(page.fixture.uri(), MivoLinks::about());
    // The page sits in the test's own host and is not placed there by the router, so it is still
    // there to be pressed after the first navigation.
    press(page.screen->profileRow());
    QCOMPARE(page.fixture.uri(), MivoLinks::profile());
}

void TestAccountScreen::languageChoice_data() {
    // Other values are positions in the sheet: 0 is Persian, 1 is English.
    QTest::addColumn<int>("pick"); // -1 closes the sheet
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << 1 << "en";
    QTest::newRow("Persian again") << 0 << "fa";
    QTest::newRow("closed without a pick") << -1 << "fa";
}

void TestAccountScreen::languageChoice() {
    QFETCH(int, pick);
    QFETCH(QString, language);
    AccountPage page;
    QCOMPARE(page.screen->languageRow()->accessibleValue(), QStringLiteral("فارسی"));
    press(page.screen->languageRow());
    MivoChoiceSheet* sheet = nullptr;
    settle([&] { return (sheet = page.fixture.window.findChild<MivoChoiceSheet*>()) != nullptr; },
           "the language sheet");
    QCOMPARE(sheet->rows().size(), 2);
    QCOMPARE(sheet->rows()[0]->label(), QStringLiteral("فارسی"));
    // The sheet opens with the current language selected, and both names are written in that
    // language.
    QVERIFY(sheet->rows()[0]->isSelected());
    QCOMPARE(sheet->rows()[1]->label(), QStringLiteral("انگلیسی"));
    if (pick >= 0)
        press(sheet->rows()[pick]);
    else
        MivoModalRoute::close(sheet);
    settle([&] { return openRoute(page.fixture.window) == nullptr; }, "the sheet to close");
    // The wait above ends as soon as the route starts to close, so the pending events are run
    // before the locale is read.
    QCoreApplication::processEvents();
    // A locale name carries a territory, as in "en_US", so only the two letters of the language
    // are compared.
    QCOMPARE(page.fixture.session->locale().name().left(2), language);
}

void TestAccountScreen::signOutDisablesEveryRow() {
    AccountPage page;
    QVERIFY(page.screen->signOutRow()->pressState().enabled);
    press(page.screen->signOutRow());
    // No events are run between the press and this check, so the page must become busy within the
    // press itself. That leaves no gap in which a second row could be pressed.
    QVERIFY(page.screen->isBusy());
    for (AccountSettingRow* row : page.screen->findChildren<AccountSettingRow*>())
        QVERIFY2(!row->pressState().enabled, qPrintable(row->label()));
    settle([&] { return page.fixture.session->phase() == SessionPhase::signedOut; },
           "the sign-out");
    // The session may be signed out before the logout request has its reply, so the test waits for
    // that as well before the page is torn down.
    settle([&] { return noOutstandingReply(page.fixture.api); }, "the logout request");
}

void TestAccountScreen::keepingAtTheQuestionSendsNothing() {
    SignedInAccount page;
    page.answerQuestion(QStringLiteral("keepAccount"));
    settle([&] { return openRoute(page.root.window) == nullptr; }, "the question to close");
    QCOMPARE(page.root.fake.requestsTo("/api/v1/me/deletion/code").size(), 0);
    QVERIFY(!page.screen->isBusy());

    // Escape dismisses the question too.
    press(page.screen->deleteRow());
    settle([&] { return openRoute(page.root.window) != nullptr; }, "the question");
    // Escape goes to the widget with the focus, as it would from a keyboard; if nothing has the
    // focus, the route gets it directly.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : openRoute(page.root.window), Qt::Key_Escape);
    settle([&] { return openRoute(page.root.window) == nullptr; }, "the question to close");
    QCOMPARE(page.root.fake.requestsTo("/api/v1/me/deletion/code").size(), 0);
}

void TestAccountScreen::failedCodeRequestIsToldAndUndone() {
    SignedInAccount page;
    // A parked reply is held by the fake service until releaseHeld, which gives the test time to
    // see the busy page before the refusal arrives.
    page.root.fake.set("POST", "/api/v1/me/deletion/code",
                       FakeReply::json(QJsonObject{{"code", "sms_unavailable"}}, 503).parked());
    page.answerQuestion(QStringLiteral("sendDeletionCode"));
    settle([&] { return page.root.fake.heldCount() == 1; }, "the code request");
    QVERIFY(page.screen->isBusy());
    QVERIFY(!page.screen->deleteRow()->pressState().enabled);
    page.root.fake.releaseHeld();
    settle([&] { return !page.screen->isBusy(); }, "the refusal");
    // The service's code decides the message: "sms_unavailable" is told with its own text. The
    // comparison with a list of one also shows that the failure is told once.
    QCOMPARE(toasts(page.root.window),
             QStringList{english().text(QStringLiteral("errorSmsUnavailable"))});
    QVERIFY(page.screen->deleteRow()->pressState().enabled);
    // The code dialog opens only after the service has accepted the request, so a refusal leaves
    // the learner on the page, still signed in.
    QCOMPARE(page.root.window.findChild<DeletionCodeDialog*>(), nullptr);
    QCOMPARE(page.root.root->session().phase(), SessionPhase::ready);
}

void TestAccountScreen::codeDialogTakesSixDigits() {
    SignedInAccount page;
    DeletionCodeDialog* dialog = page.reachCodeDialog();
    // The page is busy only until the code has been sent; from here on the dialog keeps a busy
    // state of its own.
    QVERIFY(!page.screen->isBusy());
    // Neither Escape nor the barrier closes it.
    MivoModalRoute* route = openRoute(page.root.window);
    QTest::keyClick(dialog->codeField()->editor(), Qt::Key_Escape);
    // A point close to the route's corner lies outside the dialog's body and so hits the barrier.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!route->isClosing());

    page.root.fake.set("POST", "/api/v1/me/deletion", FakeReply::json(QJsonObject{}).parked());
    page.typeCode(dialog, QStringLiteral("12345"));
    // With five digits the delete button sends nothing and the dialog does not become busy.
    press(dialog->deleteButton());
    QCoreApplication::processEvents();
    QCOMPARE(page.root.fake.requestsTo("/api/v1/me/deletion").size(), 0);
    QVERIFY(!dialog->isBusy());

    // The sixth digit sends it at once, Persian digits as ASCII.
    page.typeCode(dialog, QStringLiteral("۶"));
    QVERIFY(dialog->isBusy());
    settle([&] { return page.root.fake.heldCount() == 1; }, "the deletion request");
    const QList<FakeRequest> sent = page.root.fake.requestsTo("/api/v1/me/deletion");
    // Completing the code must send one request, not one for each digit or a second one on top.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].json().toObject(), QJsonObject({{"code", "123456"}}));
    page.root.fake.releaseHeld();
    // The sign-out follows the service's answer: the session ends only after the held reply has
    // been released.
    settle([&] { return page.root.root->session().phase() == SessionPhase::signedOut; },
           "the sign-out after the deletion");
    QVERIFY(toasts(page.root.window).contains(english().text(QStringLiteral("accountDeleted"))));
}

void TestAccountScreen::wrongCodeStaysForCorrecting() {
    SignedInAccount page;
    DeletionCodeDialog* dialog = page.reachCodeDialog();
    // The two replies are used in the order they are given: the first attempt gets invalid_code,
    // the second too_many_attempts.
    page.root.fake.on("POST", "/api/v1/me/deletion",
                      FakeReply::json(QJsonObject{{"code", "invalid_code"}}, 422));
    page.root.fake.on("POST", "/api/v1/me/deletion",
                      FakeReply::json(QJsonObject{{"code", "too_many_attempts"}}, 429));
    page.typeCode(dialog, QStringLiteral("000000"));
    settle([&] { return !dialog->isBusy() && dialog->error(); }, "the refusal");
    QCOMPARE(*dialog->error(), english().text(QStringLiteral("errorInvalidCode")));
    // The refused code stays in the field, so the next press sends it again without any typing.
    QCOMPARE(dialog->codeField()->text(), QStringLiteral("000000"));
    QVERIFY(openRoute(page.root.window));

    // Another refusal shows its own message.
    press(dialog->deleteButton());
    settle(
        [&] {
            // The first refusal's message may still be there when the button is pressed again, so
            // a wait for just any error could end on the old one. If the error is cleared
            // meanwhile, an empty optional also differs from the text, and the busy check keeps
            // the wait going.
            return !dialog->isBusy() &&
                   dialog->error() != english().text(QStringLiteral("errorInvalidCode"));
        },
        "the second refusal");
    QCOMPARE(*dialog->error(), english().text(QStringLiteral("errorOtpRateLimited")));
    QCOMPARE(page.root.root->session().phase(), SessionPhase::ready);
    // After a refusal nothing is running any more, so the account can be kept and the dialog
    // closes.
    press(dialog->keepButton());
    settle([&] { return openRoute(page.root.window) == nullptr; }, "the dialog to close");
}

void TestAccountScreen::keepAccountClosesTheCodeDialog() {
    SignedInAccount page;
    DeletionCodeDialog* dialog = page.reachCodeDialog();
    page.typeCode(dialog, QStringLiteral("123"));
    press(dialog->keepButton());
    settle([&] { return openRoute(page.root.window) == nullptr; }, "the dialog to close");
    // The request for the code went to a longer path that begins the same way; it is not counted
    // here, since requestsTo is expected to match the whole path.
    QCOMPARE(page.root.fake.requestsTo("/api/v1/me/deletion").size(), 0);
    QCOMPARE(page.root.root->session().phase(), SessionPhase::ready);
    QVERIFY(!page.screen->isBusy());
    QVERIFY(page.screen->deleteRow()->pressState().enabled);
}

// A deletion on its way cannot be walked away from: keeping the account then does nothing, and
// the deletion, once done, is reported and signs the learner out.
void TestAccountScreen::runningDeletionCannotBeLeft() {
    SignedInAccount page;
    DeletionCodeDialog* dialog = page.reachCodeDialog();
    page.root.fake.set("POST", "/api/v1/me/deletion", FakeReply::json(QJsonObject{}).parked());
    page.typeCode(dialog, QStringLiteral("123456"));
    settle([&] { return page.root.fake.heldCount() == 1; }, "the deletion request");
    QVERIFY(!dialog->keepButton()->pressState().enabled);
    // Tries both ways to the button: the mouse, which a disabled button should ignore, and a
    // direct call to activate, which passes by the mouse handling.
    press(dialog->keepButton());
    dialog->keepButton()->activate();
    QCoreApplication::processEvents();
    // The events have been run by now, so a close that either attempt had started would show here.
    QVERIFY(openRoute(page.root.window));
    QVERIFY(!openRoute(page.root.window)->isClosing());

    page.root.fake.releaseHeld();
    settle([&] { return page.root.root->session().phase() == SessionPhase::signedOut; },
           "the sign-out after the deletion");
    QVERIFY(toasts(page.root.window).contains(english().text(QStringLiteral("accountDeleted"))));
}

// Supplies main for this test class. The class declares Q_OBJECT in a .cpp file, so the generated
// .moc file has to be included after it.
MIVO_GUARDED_TEST_MAIN(TestAccountScreen)
#include "tst_account_screen.moc"
