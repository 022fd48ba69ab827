/*
 * Drives the profile form against a fake service and checks its field rules, its card, its date
 * picker and what happens around a save. The rules for identity numbers, dates and age are tested
 * on static functions; the other tests build a ProfilePage, which signs a client in, opens the
 * form for onboarding or editing, and types and clicks in it. A test registers the service's reply
 * before it presses save. A parked reply keeps the save open, so the busy state can be seen, until
 * the test releases it.
 */
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "kit_input.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/profile_card.h"
#include "screens/profile_completion_screen.h"
#include "services/clock.h"
#include "settle.h"
#include "signed_in_client.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_wheel.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

// saveFailures_data() and replyAfterTheScreenWent_data() carry whole replies in a column, and
// QTest needs a meta type for that.
Q_DECLARE_METATYPE(mivo::test::FakeReply)

namespace {

// A learner who filled in everything, with a national code whose check digit is right.
QJsonObject filledAccount() {
    // The check digit of 1234567891: the first nine digits weighted 10 down to 2 add up to 210,
    // which leaves 1 when divided by 11, and a remainder below 2 is itself the last digit.
    // profile_complete is false although the fields are filled, so a test that needs a completed
    // profile sets it to true in the service's reply.
    return QJsonObject{{"id", "u1"},
                       {"phone", "+989121234567"},
                       {"first_name", "Sara"},
                       {"last_name", "Radmanesh"},
                       {"birth_date", "1996-09-02"},
                       {"city", "Tehran"},
                       {"occupation", "Designer"},
                       {"gender", "female"},
                       {"nationality", "IR"},
                       {"national_id", "1234567891"},
                       {"profile_complete", false}};
}

// With the other keys absent, the form falls back on its defaults, which is where the tests of
// empty fields and of the picker's first date begin.
QJsonObject newAccount() {
    return QJsonObject{{"id", "u1"}, {"phone", "+989121234567"}, {"profile_complete", false}};
}

// The profile form over a fake service, onboarding or edit, in Persian or English.
struct ProfilePage {
    // The order of these members matters: the fixture's initialiser asks the fake for its address,
    // so the fake is constructed first. For the same reason it is destroyed last, after the client
    // that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    ProfileCompletionScreen* screen = nullptr;

    // The onboarding flag decides two things that belong together: the session's phase,
    // needsProfile or ready, and the mode the screen is made in.
    explicit ProfilePage(bool onboarding, const QJsonObject& account = filledAccount(),
                         QSize size = QSize(1280, 800), bool persianInterface = true)
        : fixture({.phase = onboarding ? SessionPhase::needsProfile : SessionPhase::ready,
                   .account = AccountProfile::fromJson(account),
                   .service = fake.baseUrl()}) {
        // Two seconds is also what the time-out row of saveFailures_data() counts on: its reply
        // comes after three.
        fixture.api.setTimeouts(allTimeouts(std::chrono::seconds(2)));
        // Signed in the way the sign-in page does it: the client holds the tokens from then on.
        fake.on("POST", "/api/v1/auth/verify",
                FakeReply::json(QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
        await(fixture.api.verifyOtp(QStringLiteral("09121234567"), QStringLiteral("123456")));
        // Drops the sign-in request from the log, so what is recorded from here on comes from the
        // test.
        fake.clearLog();
        // The direction carries the language: strings() reads it back, right to left meaning
        // Persian. It is set before the screen is made, so the form is built in the language under
        // test.
        if (!persianInterface)
            fixture.setDirection(Qt::LeftToRight);
        // Two steps, so that /account comes before /account/profile and a saved edit has a page to
        // return to.
        if (!onboarding) {
            fixture.router->go(QStringLiteral("/account"));
            fixture.router->go(QStringLiteral("/account/profile"));
        }
        screen = fixture.make<ProfileCompletionScreen>(onboarding);
        fixture.show(size);
    }

    ~ProfilePage() {
        // This body runs while the members still exist. Without the wait, a request still under
        // way would lose its client and its service in the middle.
        settle([this] { return noOutstandingReply(fixture.api); }, "the profile's request to end");
    }

    const AppStrings& strings() const {
        return fixture.window.layoutDirection() == Qt::RightToLeft ? persian() : english();
    }

    // Replaces what the field holds, as select-all and typing do.
    void type(MivoTextField* field, const QString& text) {
        // Key events, unlike setText(), pass through the field's input filter, which
        // identityInput() depends on. An empty text would send no key and leave the selected text
        // in place, hence the Backspace.
        QWidget* editor = field->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            typeText(editor, text);
    }
    void press(MivoPressable* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The click goes to the box inside the field, found by its type, and not to the outer widget.
    void tapBirthDate() {
        auto* box = screen->birthDateField()->findChild<MivoFieldBox*>();
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    }
    // Searched for at each call, so it gives null when the window holds no picker.
    MivoDatePicker* picker() const { return fixture.window.findChild<MivoDatePicker*>(); }
    QList<FakeRequest> sent() const { return fake.requestsTo("/api/v1/me/profile"); }
    // The error a field shows, as screen readers hear it; empty when none.
    static QString errorOf(MivoTextField* field) {
        // Callers look for a message with contains(), so the description may carry other words
        // besides the error.
        return field->editor()->accessibleDescription();
    }
};

} // namespace

// QTest runs the slots in the order declared here and calls a slot once per row of the one with
// the same name and _data at its end. The tests share no page: those that need one build their
// own.
class TestProfileCompletionScreen : public QObject {
    Q_OBJECT

private slots:
    void idError_data();
    void idError();
    void initialBirthDate_data();
    void initialBirthDate();
    void age_data();
    void age();
    void datesAsStored();
    void startingValues();
    void birthDateFollowsTheLanguage();
    void birthDatePicker_data();
    void birthDatePicker();
    void identityInput();
    void cardFollowsTheForm_data();
    void cardFollowsTheForm();
    void signedInAs();
    void languageSwitchIsNamedInTheInterfaceLanguage_data();
    void languageSwitchIsNamedInTheInterfaceLanguage();
    void incompleteFormSendsNothing();
    void savedProfile_data();
    void savedProfile();
    void editSaveGoesBack();
    void onboardingSaveHandsOverTheAccount();
    void saveFailures_data();
    void saveFailures();
    void enterSavesOnce();
    void replyAfterTheScreenWent_data();
    void replyAfterTheScreenWent();
    void theKeyboardStaysThroughAChangeOfWidth_data();
    void theKeyboardStaysThroughAChangeOfWidth();
};

// The error column holds a message key, empty for no error. For IR, ten digits are judged at once,
// while a shorter or blank number is left alone until the form was submitted. Foreign numbers have
// no check digit; their length is what counts, two characters being too few and five enough, and
// the complaint waits for the submission.
void TestProfileCompletionScreen::idError_data() {
    QTest::addColumn<QString>("nationality");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("submitted");
    QTest::addColumn<QString>("error");
    QTest::newRow("ten digits, wrong check, at once")
        << "IR"
        << "1234567890" << false << "invalidNationalCode";
    // Ten equal digits need a rule of their own, because the check digit alone would accept them:
    // 1 times the weights 10 to 2 is 54, which leaves 10 when divided by 11, and 11 - 10 = 1 is
    // the last digit.
    QTest::newRow("ten equal digits, at once") << "IR"
                                               << "1111111111" << false << "invalidNationalCode";
    QTest::newRow("ten Persian digits, wrong check, at once")
        << "IR" << QStringLiteral("۱۲۳۴۵۶۷۸۹۰") << false << "invalidNationalCode";
    QTest::newRow("nine digits before saving") << "IR"
                                               << "123456789" << false << "";
    QTest::newRow("nine digits after") << "IR"
                                       << "123456789" << true << "invalidNationalCode";
    QTest::newRow("valid, surrounded by spaces") << "IR"
                                                 << " 1234567891 " << true << "";
    QTest::newRow("empty before saving") << "IR"
                                         << "" << false << "";
    QTest::newRow("blank after") << "IR"
                                 << "  " << true << "requiredField";
    QTest::newRow("foreign short before saving") << "DE"
                                                 << "ab" << false << "";
    QTest::newRow("foreign short after") << "DE"
                                         << "ab" << true << "invalidIdNumber";
    QTest::newRow("foreign ten digits, no check digit") << "DE"
                                                        << "1234567890" << true << "";
    QTest::newRow("foreign lower case") << "SE"
                                        << "x12-ab" << true << "";
    QTest::newRow("foreign blank after") << "DE"
                                         << " " << true << "requiredField";
    QTest::newRow("unlisted nationality counts as foreign") << "XX"
                                                            << "P1234" << true << "";
}

void TestProfileCompletionScreen::idError() {
    QFETCH(QString, nationality);
    QFETCH(QString, text);
    QFETCH(bool, submitted);
    QFETCH(QString, error);
    // No error and an empty string look the same after value_or, which lets an empty column stand
    // for "none".
    QCOMPARE(ProfileCompletionScreen::_idError(nationality, text, submitted).value_or(QString()),
             error);
}

// Today is a column, so the outcome does not depend on the day of the run. A stored date that can
// be read wins; otherwise the picker starts 18 years before today.
void TestProfileCompletionScreen::initialBirthDate_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("initial");
    QTest::newRow("stored date") << "1996-09-02" << QDate(2026, 6, 15) << QDate(1996, 9, 2);
    QTest::newRow("nothing stored: 18 years before")
        << "" << QDate(2026, 6, 15) << QDate(2008, 6, 15);
    // 2024 - 18 = 2006, which has no 29 February, so the day moves on to 1 March.
    // QDate::addYears() would go back to 28 February, so it does not give this result by itself.
    QTest::newRow("29 February into a common year rolls over")
        << "" << QDate(2024, 2, 29) << QDate(2006, 3, 1);
    QTest::newRow("29 February into a leap year stays")
        << "" << QDate(2032, 2, 29) << QDate(2014, 3, 1);
    // The text has the right shape but names no real day, so it is treated as if nothing were
    // stored.
    QTest::newRow("unreadable stored date")
        << "1996-02-30" << QDate(2026, 1, 31) << QDate(2008, 1, 31);
    QTest::newRow("not a date") << "yesterday" << QDate(2026, 12, 31) << QDate(2008, 12, 31);
}

void TestProfileCompletionScreen::initialBirthDate() {
    QFETCH(QString, stored);
    QFETCH(QDate, today);
    QFETCH(QDate, initial);
    QCOMPARE(ProfileCompletionScreen::_initialBirthDate(stored, today), initial);
}

// The age is the difference in years, less one until the birthday has come. With today at
// 2026-06-15, a birth on 2000-06-16 gives 26 - 1 = 25. A date after today has no age, nor has a
// text that is no date in the stored form.
void TestProfileCompletionScreen::age_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("age"); // -1: none
    QTest::newRow("born today") << "2026-06-15" << 0;
    QTest::newRow("birthday today") << "2000-06-15" << 26;
    QTest::newRow("birthday tomorrow") << "2000-06-16" << 25;
    QTest::newRow("birthday next month") << "2000-07-01" << 25;
    QTest::newRow("birthday last month") << "2000-05-30" << 26;
    QTest::newRow("tomorrow") << "2026-06-16" << -1;
    QTest::newRow("unreadable") << "15/06/2000" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestProfileCompletionScreen::age() {
    QFETCH(QString, stored);
    QFETCH(int, age);
    // A child born today is 0, so -1 cannot be mistaken for a real age.
    QCOMPARE(ProfileCompletionScreen::_age(stored, QDate(2026, 6, 15)).value_or(-1), age);
}

void TestProfileCompletionScreen::datesAsStored() {
    QCOMPARE(ProfileCompletionScreen::_formatIsoDate(QDate(1996, 9, 2)), "1996-09-02");
    // A year below 1000 is padded to four digits, which keeps the stored form at a fixed width.
    QCOMPARE(ProfileCompletionScreen::_formatIsoDate(QDate(905, 11, 20)), "0905-11-20");
}

void TestProfileCompletionScreen::startingValues() {
    // A new account: Iran, no gender, the placeholders.
    {
        QJsonObject account = newAccount();
        // The value "unknown" counts as no answer: the optional is empty and the select shows its
        // placeholder. The absent nationality becomes IR and already counts, so a new form starts
        // with one filled field.
        account["gender"] = "unknown";
        ProfilePage page(true, account);
        QCOMPARE(page.screen->nationality(), "IR");
        QVERIFY(!page.screen->gender());
        QVERIFY(page.screen->genderSelect()->showsPlaceholder());
        QCOMPARE(page.screen->nationalitySelect()->shownText(), persian().text("country.IR"));
        QCOMPARE(page.screen->birthDateField()->text(), "");
        QCOMPARE(page.screen->_filled(), 1); // the nationality
    }
    // An unlisted nationality stays, behind the placeholder.
    QJsonObject account = filledAccount();
    account["nationality"] = "XX";
    // The number is shown in lower case, as stored. Upper case comes with the save, as
    // savedProfile_data() shows.
    account["national_id"] = "p1234";
    ProfilePage page(false, account);
    QCOMPARE(page.screen->nationality(), "XX");
    QVERIFY(page.screen->nationalitySelect()->showsPlaceholder());
    QCOMPARE(page.screen->gender(), std::optional<QString>("female"));
    QCOMPARE(page.screen->idField()->text(), "p1234");
}

// The date of birth is written as every other date of its language; what is stored stays
// year-month-day.
void TestProfileCompletionScreen::birthDateFollowsTheLanguage() {
    ProfilePage page(true);
    const QString jalali = QStringLiteral("۱۲ شهریور ۱۳۷۵");
    QCOMPARE(page.screen->birthDateField()->text(), jalali);
    QCOMPARE(page.screen->birthDateValue(), "1996-09-02");
    // Differs from the stored "Sara" on purpose: if a change of language filled the form from the
    // account again, the edit would be lost and the check below would fail.
    page.screen->firstNameField()->setText(QStringLiteral("Sarah"));

    page.fixture.setDirection(Qt::LeftToRight);
    QCOMPARE(page.screen->birthDateField()->text(), "2 Sep 1996");
    QCOMPARE(page.screen->birthDateValue(), "1996-09-02");
    QCOMPARE(page.screen->firstNameField()->text(), "Sarah"); // values survive the new texts
    page.fixture.setDirection(Qt::RightToLeft);
    QCOMPARE(page.screen->birthDateField()->text(), jalali);

    // A stored text that is no date is shown as it stands in both languages.
    QJsonObject account = filledAccount();
    account["birth_date"] = "soon";
    ProfilePage other(true, account);
    QCOMPARE(other.screen->birthDateField()->text(), "soon");
    other.fixture.setDirection(Qt::LeftToRight);
    QCOMPARE(other.screen->birthDateField()->text(), "soon");
}

void TestProfileCompletionScreen::birthDatePicker_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("shown"); // 2007-03-01 as the field shows it
    QTest::newRow("Jalali wheels") << true << QStringLiteral("۱۰ اسفند ۱۳۸۵");
    QTest::newRow("Gregorian wheels") << false << QStringLiteral("1 Mar 2007");
}

void TestProfileCompletionScreen::birthDatePicker() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, shown);
    // The clock is set before the page exists, so form and picker both see this day. On 29
    // February the "18 years ago" rule meets a day that the target year lacks.
    const Clock::Fixed now(QDateTime(QDate(2024, 2, 29), QTime(15, 30)));
    ProfilePage page(true, newAccount(), QSize(1280, 800), persianInterface);
    page.tapBirthDate();
    MivoDatePicker* picker = page.picker();
    QVERIFY(picker);
    const MivoDatePickerState& state = picker->state();
    // 1900-01-01 to today, from 18 years ago: 29 February 2006 does not exist, so 1 March.
    QCOMPARE(state.toDate(state.first()), QDate(1900, 1, 1));
    QCOMPARE(state.toDate(state.last()), QDate(2024, 2, 29));
    QCOMPARE(state.toDate(state.value()), QDate(2006, 3, 1));
    QCOMPARE(state.value(), persianInterface ? (MivoYmd{1384, 12, 10}) : (MivoYmd{2006, 3, 1}));

    // One year on, confirmed: stored as year-month-day, shown in the interface's calendar.
    QTest::keyClick(picker->yearWheel(), Qt::Key_Down);
    // The wheel has moved from 1384 to 1385 or from 2006 to 2007, with month and day kept. Both
    // calendars land on the same day, 2007-03-01, as both steps are 365 days long.
    picker->confirm();
    // The chosen date may reach the form only after events have run, so the test waits for it and
    // does not read it at once.
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->birthDateValue().isEmpty(); }));
    const QString stored = page.screen->birthDateValue();
    QCOMPARE(stored, "2007-03-01");
    QCOMPARE(page.screen->birthDateField()->text(), shown);
    // 2007 to 2024 is 17 years, but the birthday on 1 March is still a day away on 29 February, so
    // the age is 16.
    QCOMPARE(page.screen->card()->inputs().age, std::optional<int>(16));

    // Closed without confirming: nothing changes.
    page.tapBirthDate();
    QVERIFY(page.picker());
    MivoModalRoute::close(page.picker());
    // There is no signal to wait for when nothing should happen, so a short wait gives a late
    // change the time to show itself.
    QTest::qWait(50);
    QCOMPARE(page.screen->birthDateValue(), stored);
}

void TestProfileCompletionScreen::identityInput() {
    ProfilePage page(true, newAccount());
    MivoTextField* id = page.screen->idField();
    // Iran: Persian and Arabic-Indic digits become ASCII, letters are refused, ten at most.
    page.type(id, QStringLiteral("۱۲٣a4-5"));
    // The third digit is Arabic-Indic, the first two are Persian. The "a" and the hyphen drop out,
    // which leaves 1, 2, 3, 4 and 5.
    QCOMPARE(id->text(), "12345");
    page.type(id, QStringLiteral("12345678912"));
    // Of eleven digits the last is dropped, and the ten that remain have the right check digit, so
    // no error shows. The number typed next differs in its last digit alone and is flagged without
    // a save.
    QCOMPARE(id->text(), "1234567891");
    QVERIFY(ProfilePage::errorOf(id).isEmpty());
    page.type(id, QStringLiteral("1234567890"));
    QVERIFY(ProfilePage::errorOf(id).contains(persian().text("invalidNationalCode")));

    // Iran to Germany clears the number; Germany to Sweden keeps it.
    page.screen->setNationality(QStringLiteral("DE"));
    QCOMPARE(id->text(), "");
    page.type(id, QStringLiteral("ab-12_۳ cd"));
    // Foreign numbers keep letters, digits and hyphens: the underscore and the space drop out and
    // the Persian digit becomes 3. Case is left alone while typing.
    QCOMPARE(id->text(), "ab-123cd");
    page.type(id, QString(25, u'x'));
    // Twenty characters is the limit for a foreign number; the other five are refused.
    QCOMPARE(id->text(), QString(20, u'x'));
    page.screen->setNationality(QStringLiteral("SE"));
    QCOMPARE(id->text(), QString(20, u'x'));
    page.screen->setNationality(QStringLiteral("IR"));
    QCOMPARE(id->text(), "");
}

void TestProfileCompletionScreen::cardFollowsTheForm_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("two panes") << 1280 << true;
    QTest::newRow("one column") << 600 << false;
}

void TestProfileCompletionScreen::cardFollowsTheForm() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    // Holding the day at 2026-06-15 makes the age below certain: born on 1996-09-02, the learner
    // is 30 - 1 = 29, as the birthday is still to come.
    const Clock::Fixed now(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    ProfilePage page(true, filledAccount(), QSize(width, 800));
    QCOMPARE(page.screen->isWide(), wide);
    // In one column there is no card field, so cardField() is null and the greeting is checked
    // under "if (wide)". The card itself exists in both layouts.
    QCOMPARE(page.screen->cardField() != nullptr, wide);
    profile::StudentCard* card = page.screen->card();
    QVERIFY(card && card->isVisible());
    QCOMPARE(card->inputs().compact, !wide);
    // The eight are the three personal details, city, occupation, gender, nationality and number.
    // They are counted from the form: the account's own profile_complete is still false here.
    QCOMPARE(card->inputs().done, 8);
    QVERIFY(card->showsCheck());
    QCOMPARE(card->progressText(), persian().text("profileReady"));
    QCOMPARE(card->nameText(), "Sara Radmanesh");
    QCOMPARE(card->inputs().age, std::optional<int>(29));

    // A national code flagged as wrong is not a filled field: the card is not ready.
    page.type(page.screen->idField(), QStringLiteral("1234567890"));
    QCOMPARE(card->inputs().done, 7);
    QVERIFY(!card->showsCheck());
    page.type(page.screen->idField(), QStringLiteral("1234567891"));
    QVERIFY(card->showsCheck());

    // Spaces alone do not fill a field, so the count falls to seven although the text is not
    // empty.
    page.type(page.screen->cityField(), QStringLiteral("   "));
    QCOMPARE(card->inputs().done, 7);
    QVERIFY(!card->showsCheck());
    QCOMPARE(card->progressText(), persian().text("profileProgress", {{"done", 7}, {"total", 8}}));
    // With the city blank, the first chip shows the word for the field, and its flag is true.
    QCOMPARE(card->chips()[0], std::pair(persian().text("city"), true));
    if (wide)
        QCOMPARE(page.screen->cardField()->greeting()->text(),
                 persian().text("profileHello", {{"name", "Sara"}}));
    page.type(page.screen->firstNameField(), QString());
    if (wide)
        QCOMPARE(page.screen->cardField()->greeting()->text(), persian().text("profileHelloEmpty"));
    // With no first name the last name stands alone, without a space left over from joining the
    // two.
    QCOMPARE(card->nameText(), "Radmanesh");

    // The panes: the form at the start side, the card field at the end side.
    if (wide) {
        // The panes are compared in window coordinates, because x() is relative to a parent and
        // the two may not share one. The page runs right to left, so the start side is the right
        // and the card field has the smaller x.
        const auto xOf = [&](QWidget* widget) {
            return widget->mapTo(&page.fixture.window, QPoint()).x();
        };
        QVERIFY(xOf(page.screen->cardField()) < xOf(page.screen->form()));
        QVERIFY(page.screen->form()->width() <= 560);
        // Worked for 1280: 1280 * 5 / 11 is 581 in whole numbers, and 581 - 32 = 549, so the card
        // field may be 547 to 551 wide.
        QVERIFY(qAbs(page.screen->cardField()->width() + 32 - width * 5 / 11) <= 2);
    }
}

void TestProfileCompletionScreen::signedInAs() {
    // Iran's +98 becomes a leading 0, the way the number is written at home. A number from another
    // country keeps its code, and an empty one stays empty.
    QCOMPARE(profile::SignedInAs::shownPhone("+989121234567"), "09121234567");
    QCOMPARE(profile::SignedInAs::shownPhone("+46701234567"), "+46701234567");
    QCOMPARE(profile::SignedInAs::shownPhone(""), "");

    ProfilePage page(true);
    profile::SignedInAs* line = page.screen->signedInAs();
    QVERIFY(line && line->phoneText()->isVisible());
    // In Persian the line writes the number with Persian digits, and contains() allows for other
    // words around it.
    QVERIFY(line->phoneText()->text().contains(QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷")));
    // Signing out asks the service and forgets the learner whatever it answers.
    page.fake.on("POST", "/api/v1/auth/logout", FakeReply::json(QJsonObject{}));
    page.press(line->signOutLink());
    QVERIFY(QTest::qWaitFor(
        [&page] { return page.fixture.session->phase() == SessionPhase::signedOut; }));

    // When editing, there is no sign-out line, and frame() is there instead.
    ProfilePage edit(false);
    QVERIFY(!edit.screen->signedInAs());
    QVERIFY(edit.screen->frame());
}

void TestProfileCompletionScreen::languageSwitchIsNamedInTheInterfaceLanguage_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("heard");
    QTest::newRow("Persian") << true << "نمایش برنامه به انگلیسی";
    QTest::newRow("English") << false << "Show the app in Persian";
}

void TestProfileCompletionScreen::languageSwitchIsNamedInTheInterfaceLanguage() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, heard);
    // The switch shows the other language's own name; screen readers hear what it does, in the
    // language of the interface, as on the sign-in page.
    ProfilePage page(true, newAccount(), QSize(1280, 800), persianInterface);
    MivoLink* link = page.screen->languageLink();
    QVERIFY(link);
    // Read through the accessible interface, since the text painted on the link is a different
    // one.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(link);
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Name), heard);
}

void TestProfileCompletionScreen::incompleteFormSendsNothing() {
    ProfilePage page(true, newAccount());
    page.type(page.screen->firstNameField(), QStringLiteral("Sara"));
    page.type(page.screen->idField(), QStringLiteral("123"));
    // Before the first attempt to save, empty fields are not marked, and neither is the gender
    // that was not chosen. The same fields are checked again after the press.
    QVERIFY(ProfilePage::errorOf(page.screen->lastNameField()).isEmpty());
    QVERIFY(!page.screen->genderSelect()->error());
    page.press(page.screen->saveButton());
    // A request would go out through the event loop, so the loop has to run for a while before
    // "nothing was sent" means anything.
    QTest::qWait(50);
    QVERIFY(page.sent().isEmpty());
    QVERIFY(!page.screen->isBusy());
    QVERIFY(page.screen->isSubmitted());
    const QString required = persian().text("requiredField");
    QVERIFY(ProfilePage::errorOf(page.screen->firstNameField()).isEmpty());
    // Nationality is not in this list because it starts as IR and so is filled in.
    for (MivoTextField* field : {page.screen->lastNameField(), page.screen->birthDateField(),
                                 page.screen->cityField(), page.screen->occupationField()})
        QVERIFY(ProfilePage::errorOf(field).contains(required));
    QCOMPARE(page.screen->genderSelect()->error(),
             std::optional<QString>(persian().text("chooseOption")));
    QVERIFY(ProfilePage::errorOf(page.screen->idField())
                .contains(persian().text("invalidNationalCode")));
    QCOMPARE(page.screen->firstNameField()->text(), "Sara");

    // A complete form but for an invalid document number still sends nothing.
    ProfilePage foreign(false);
    // The change of nationality clears the valid Iranian number. The three characters typed next
    // are too few, and they are the one thing that stops this save.
    foreign.screen->setNationality(QStringLiteral("DE"));
    foreign.type(foreign.screen->idField(), QStringLiteral("ab1"));
    foreign.press(foreign.screen->saveButton());
    QTest::qWait(50);
    QVERIFY(foreign.sent().isEmpty());
    QVERIFY(ProfilePage::errorOf(foreign.screen->idField())
                .contains(persian().text("invalidIdNumber")));
}

// What is typed and what is sent differ in form: Persian digits go out as ASCII, and foreign
// numbers in upper case. A nationality the select does not list is sent unchanged, and its number
// follows the foreign rule.
void TestProfileCompletionScreen::savedProfile_data() {
    QTest::addColumn<QString>("nationality");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("Iranian code in Persian digits")
        << "IR" << QStringLiteral("۱۲۳۴۵۶۷۸۹۱") << "1234567891";
    QTest::newRow("foreign number upper-cased") << "DE"
                                                << "c01x-ab9"
                                                << "C01X-AB9";
    QTest::newRow("unlisted nationality sent as it stands") << "XX"
                                                            << "p1234"
                                                            << "P1234";
}

void TestProfileCompletionScreen::savedProfile() {
    QFETCH(QString, nationality);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QJsonObject account = filledAccount();
    account["nationality"] = nationality;
    // The number starts empty, so what is sent can come from the typing alone. The spaces around
    // the stored first name show that names are trimmed for the request.
    account["national_id"] = QString();
    account["first_name"] = "  Sara ";
    ProfilePage page(false, account);
    page.type(page.screen->idField(), typed);
    QJsonObject reply = filledAccount();
    reply["profile_complete"] = true;
    page.fake.on("PUT", "/api/v1/me/profile", FakeReply::json(reply));
    page.press(page.screen->saveButton());
    // Both conditions are needed: the request is logged before its reply has been dealt with, and
    // the page should be idle when the test ends.
    QVERIFY(QTest::qWaitFor([&page] { return page.sent().size() == 1 && !page.screen->isBusy(); }));
    const QJsonObject body = page.sent()[0].json().toObject();
    const QJsonObject expected{{"first_name", "Sara"},       {"last_name", "Radmanesh"},
                               {"birth_date", "1996-09-02"}, {"city", "Tehran"},
                               {"occupation", "Designer"},   {"gender", "female"},
                               {"nationality", nationality}, {"national_id", sent}};
    // Comparing the whole object also catches a key too many: id, phone and profile_complete are
    // in the account but do not belong in the request.
    QCOMPARE(body, expected);
}

void TestProfileCompletionScreen::editSaveGoesBack() {
    ProfilePage page(false);
    QCOMPARE(page.fixture.uri(), "/account/profile");
    QJsonObject reply = filledAccount();
    // The form still says Tehran, so Shiraz in the session further down can come from the reply
    // alone.
    reply["city"] = "Shiraz";
    reply["profile_complete"] = true;
    // Parked, the reply is held back by the fake, which keeps the form busy for as long as the
    // checks below need.
    page.fake.on("PUT", "/api/v1/me/profile", FakeReply::json(reply).parked());
    page.press(page.screen->saveButton());
    // No events have been processed by the test since the click, so the form has to turn busy
    // within the press itself.
    QVERIFY(page.screen->isBusy());
    QVERIFY(!page.screen->birthDateField()->isEnabled());
    QVERIFY(!page.screen->genderSelect()->isEnabled());
    // Releasing before the request has arrived would find nothing held, so the test waits for it
    // first.
    QVERIFY(QTest::qWaitFor([&page] { return page.fake.heldCount() == 1; }));
    page.fake.releaseHeld();
    QVERIFY(QTest::qWaitFor([&page] { return page.fixture.uri() == "/account"; }));
    QCOMPARE(page.fixture.session->account()->city(), "Shiraz");
    QCOMPARE(page.fixture.session->phase(), SessionPhase::ready);
}

void TestProfileCompletionScreen::onboardingSaveHandsOverTheAccount() {
    ProfilePage page(true);
    QJsonObject reply = filledAccount();
    // This flag in the reply is what moves the session from needsProfile to ready.
    reply["profile_complete"] = true;
    page.fake.on("PUT", "/api/v1/me/profile", FakeReply::json(reply));
    page.press(page.screen->saveButton());
    QVERIFY(
        QTest::qWaitFor([&page] { return page.fixture.session->phase() == SessionPhase::ready; }));
    QVERIFY(page.fixture.session->account()->profileComplete());

    // A reply that still calls the profile incomplete keeps the form.
    ProfilePage again(true);
    // filledAccount() leaves profile_complete false. The save counts as accepted, so no error
    // appears, but the session stays in its phase and the learner stays on the form.
    again.fake.on("PUT", "/api/v1/me/profile", FakeReply::json(filledAccount()));
    again.press(again.screen->saveButton());
    QVERIFY(
        QTest::qWaitFor([&again] { return again.sent().size() == 1 && !again.screen->isBusy(); }));
    QCOMPARE(again.fixture.session->phase(), SessionPhase::needsProfile);
    QVERIFY(!again.screen->error());
}

void TestProfileCompletionScreen::saveFailures_data() {
    QTest::addColumn<FakeReply>("reply");
    // The screen shows its own translated text, chosen by the kind of failure. The service's
    // message "Nope" is not what the learner should read.
    QTest::addColumn<QString>("messageKey");
    QTest::newRow("validation failed")
        << FakeReply::json(QJsonObject{{"code", "validation_failed"}, {"message", "Nope"}}, 422)
        << "errorValidation";
    QTest::newRow("invalid profile")
        << FakeReply::json(QJsonObject{{"code", "invalid_profile"}}, 422) << "errorInvalidProfile";
    FakeReply late = FakeReply::json(QJsonObject{});
    // Three seconds is past the two-second limit that ProfilePage gives its client, so the client
    // gives up before this reply comes.
    late.delay = std::chrono::milliseconds(3000);
    QTest::newRow("time-out") << late << "errorTimeout";
}

void TestProfileCompletionScreen::saveFailures() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, messageKey);
    ProfilePage page(false);
    page.fake.on("PUT", "/api/v1/me/profile", reply);
    page.press(page.screen->saveButton());
    QVERIFY(page.screen->isBusy());
    // The time-out row spends the client's full two seconds here, so the wait has to be longer
    // than that by a good margin.
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }, 8000));
    QCOMPARE(page.screen->error(), std::optional<QString>(persian().text(messageKey)));
    QVERIFY(page.screen->notice()->isVisible());
    // After a failure the learner stays on the page with the typed values, and the controls that
    // were locked for the save can be used again.
    QCOMPARE(page.fixture.uri(), "/account/profile");
    QCOMPARE(page.screen->cityField()->text(), "Tehran");
    QVERIFY(page.screen->saveButton()->isEnabled());
    QVERIFY(page.screen->birthDateField()->isEnabled());

    // Saving again clears the error first.
    page.fake.set("PUT", "/api/v1/me/profile", FakeReply::json(QJsonObject{}).parked());
    page.press(page.screen->saveButton());
    // The reply is parked and no events have run since the press, so the error has to be cleared
    // by the press and not by the answer.
    QVERIFY(!page.screen->error());
    QVERIFY(!page.screen->notice()->isVisible());
    QVERIFY(QTest::qWaitFor([&page] { return page.fake.heldCount() == 1; }));
    page.fake.releaseHeld();
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }));
}

void TestProfileCompletionScreen::enterSavesOnce() {
    ProfilePage page(true);
    QJsonObject reply = filledAccount();
    // The reply leaves profile_complete false, so the session stays in onboarding and the form is
    // still there to be asked whether it is busy.
    page.fake.on("PUT", "/api/v1/me/profile", FakeReply::json(reply).parked());
    QWidget* editor = page.screen->idField()->editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(page.screen->isBusy());
    // The second Return and the click both come while the first save is open, and neither may
    // start another.
    QTest::keyClick(editor, Qt::Key_Return);
    page.press(page.screen->saveButton());
    QVERIFY(QTest::qWaitFor([&page] { return page.fake.heldCount() == 1; }));
    // Gives a second request, if one had been started, the time to reach the service before the
    // count.
    QTest::qWait(50);
    QCOMPARE(page.sent().size(), 1);
    page.fake.releaseHeld();
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }));
}

void TestProfileCompletionScreen::replyAfterTheScreenWent_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("occupation");
    QJsonObject account = filledAccount();
    // The form and the session both begin with "Designer". "Architect" exists in the reply alone,
    // so finding it in the session proves that the reply was taken in; after a refusal the old
    // value has to remain.
    account["occupation"] = "Architect";
    account["profile_complete"] = true;
    QTest::newRow("saved") << FakeReply::json(account) << "Architect";
    QTest::newRow("refused") << FakeReply::json(QJsonObject{{"code", "validation_failed"}}, 422)
                             << "Designer";
}

void TestProfileCompletionScreen::replyAfterTheScreenWent() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, occupation);
    ProfilePage page(false);
    page.fake.on("PUT", "/api/v1/me/profile", reply.parked());
    page.press(page.screen->saveButton());
    QVERIFY(QTest::qWaitFor([&page] { return page.fake.heldCount() == 1; }));
    // The QPointer turns null when the screen is destroyed, which the last check reads. The plain
    // pointer in the page does not, so it is reset by hand after the delete.
    QPointer<ProfileCompletionScreen> screen = page.screen;
    delete page.screen;
    page.screen = nullptr;
    page.fake.releaseHeld();
    // The session still takes a saved account; the screen that went does nothing.
    settle([&page] { return noOutstandingReply(page.fixture.api); }, "the reply");
    // Lets work queued by the finished reply run, so that a continuation still tied to the deleted
    // screen would act before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(page.fixture.session->account()->occupation(), occupation);
    // editSaveGoesBack() shows that a successful edit returns to /account. Here the address stays,
    // because the screen that would have gone back no longer exists.
    QCOMPARE(page.fixture.uri(), "/account/profile");
    QVERIFY(!screen);
}

void TestProfileCompletionScreen::theKeyboardStaysThroughAChangeOfWidth_data() {
    QTest::addColumn<bool>("persian");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("narrowed, Persian") << true << 1280 << 420;
    QTest::newRow("widened, English") << false << 420 << 1280;
}

// The form laid out again for another width keeps the keyboard on the field it was in.
void TestProfileCompletionScreen::theKeyboardStaysThroughAChangeOfWidth() {
    // This local hides the function persian() for the rest of the test; the texts of the interface
    // are not needed here.
    QFETCH(bool, persian);
    QFETCH(int, from);
    QFETCH(int, to);
    ProfilePage page(true, filledAccount(), QSize(from, 800), persian);
    // QApplication::focusWidget() reports a widget of the active window, so the window has to be
    // active before focus can be checked.
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    QWidget* editor = page.screen->cityField()->editor();
    editor->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), editor);
    page.fixture.window.resize(to, 800);
    // The screen gets its new size directly as well, so the change of layout does not depend on
    // the window passing its own size on.
    page.screen->resize(to, 800);
    // The field is asked for its editor again instead of using the pointer from before the resize,
    // so the check also holds if the new layout brought a new editor. Focus may return a few
    // events later, hence the retry.
    QTRY_COMPARE(QApplication::focusWidget(), page.screen->cityField()->editor());
    // Focus that came back could still be lost to events queued by the new layout, so a few more
    // turns run before the final check.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), page.screen->cityField()->editor());
}

MIVO_GUARDED_TEST_MAIN(TestProfileCompletionScreen)
#include "tst_profile_completion_screen.moc"
