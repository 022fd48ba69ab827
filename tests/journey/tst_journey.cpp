// A learner's way through the application: the real root in a window against the development
// service, typed into and pressed through the widgets' own events.

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_links.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "app/mivo_screen.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_side_bar_entry.h"
#include "await.h"
#include "data/demo_lesson.h"
#include "dev_service.h"
#include "kit_input.h"
#include "l10n/app_strings.h"
#include "screens/account_screen.h"
#include "screens/account_setting_row.h"
#include "screens/course/course_hero.h"
#include "screens/course/course_preview.h"
#include "screens/course/course_section_card.h"
#include "screens/course_screen.h"
#include "screens/deletion_code_dialog.h"
#include "screens/feed_row.h"
#include "screens/highlights/highlight_book_header.h"
#include "screens/highlights/highlight_card.h"
#include "screens/highlights_screen.h"
#include "screens/home/course_grid.h"
#include "screens/home/courses_tab.h"
#include "screens/home/home_course_card.h"
#include "screens/home/my_course.h"
#include "screens/home/skill_filter.h"
#include "screens/home_screen.h"
#include "screens/lesson/exercise_tiles.h"
#include "screens/lesson/exercise_view.h"
#include "screens/lesson_player_panels.h"
#include "screens/lesson_player_screen.h"
#include "screens/notifications_screen.h"
#include "screens/profile_completion_screen.h"
#include "screens/sign_in_brand.h"
#include "screens/sign_in_screen.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "settle.h"
#include "ui/bell_button.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_path_row.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_sheet_option.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_wheel.h"
#include "ui/motion.h"

#include <QLineEdit>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace mivo;
using namespace mivo::test;

namespace {

// The application as a person meets it: a window with the root, over the development service on
// a free port whose text messages (the one-time codes) arrive here.
struct Journey {
    QString lastCode; // the last text message, as the service's console shows it
    dev::DevService service{
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [this](const QString&, const QString&, const QString& code) { lastCode = code; }};
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    CoreApi api{service.baseUrl(), std::make_unique<MemorySecureStore>()};
    MivoChannel channel;
    QWidget window;
    MivoApp* root = new MivoApp(api, preferences, channel, &window);

    Journey() {
        MivoMotion::setReduced(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window.resize(1280, 800);
        window.show();
    }
    ~Journey() { MivoMotion::setReduced(false); }

    QString page() const { return root->navigator().pageNames().value(0); }
    SignInScreen* signIn() const { return window.findChild<SignInScreen*>(); }

    // --- one helper per kind of step ---

    bool waitForPage(const QString& key) {
        return QTest::qWaitFor([this, key] { return page() == key; }, 10000);
    }
    // Replaces what the field holds, as select-all and typing do.
    void type(QWidget* editor, const QString& text) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeText(editor, text);
    }
    void press(MivoPressable* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 10000);
    }

    // --- steps built from them ---

    // Asks for a code for the phone and types the one the service sent (or `code`).
    bool signInWith(const QString& phone, const std::optional<QString>& code = std::nullopt) {
        if (!waitForPage(QStringLiteral("sign-in")))
            return false;
        type(signIn()->phoneField()->editor(), phone);
        press(signIn()->primaryButton());
        if (!waitFor([this] { return signIn()->codeSent() && !signIn()->isBusy(); }))
            return false;
        type(signIn()->codeField()->editor(), code.value_or(lastCode));
        return true;
    }

    // A learner who signed in before and completed the profile, made through the service.
    void completeLearner(const QString& phone) {
        CoreApi client(service.baseUrl(), std::make_unique<MemorySecureStore>());
        await(client.startOtp(phone));
        await(client.verifyOtp(phone, lastCode));
        ProfileUpdate profile;
        profile.firstName = QStringLiteral("سارا");
        profile.lastName = QStringLiteral("رادمنش");
        await(client.updateProfile(profile));
    }

    void signOut() { await(root->session().signOut()); }
};

} // namespace

class TestJourney : public QObject {
    Q_OBJECT

private slots:
    void signIn();
    void sampleLesson();
    void completeProfile();
    void catalogueTab();
    void coursePage();
    void courseLesson();
    void notifications();
    void libraryHighlights();
    void accountLanguageAboutAndDeletion();

private:
    static void accountSteps(Journey& journey);
};

void TestJourney::signIn() {
    Journey journey;
    QVERIFY(journey.service.port() != 0);
    QVERIFY(journey.waitForPage(QStringLiteral("sign-in")));

    // Switching the language flips the layout direction.
    QCOMPARE(journey.root->layoutDirection(), Qt::RightToLeft);
    journey.press(journey.signIn()->languageSwitch());
    QVERIFY(journey.waitFor([&] { return journey.root->layoutDirection() == Qt::LeftToRight; }));
    QCOMPARE(journey.signIn()->languageSwitch()->label(), QStringLiteral("فارسی"));
    journey.press(journey.signIn()->languageSwitch());
    QVERIFY(journey.waitFor([&] { return journey.root->layoutDirection() == Qt::RightToLeft; }));

    // A wrong code marks the boxes and keeps the page.
    QVERIFY(journey.signInWith(QStringLiteral("09120000001"), QStringLiteral("000000")));
    QVERIFY(journey.waitFor([&] { return journey.signIn()->codeInvalid(); }));
    QCOMPARE(journey.page(), QStringLiteral("sign-in"));

    // The right one signs the new learner in, who is asked for a profile.
    journey.press(journey.signIn()->differentPhoneLink());
    QVERIFY(journey.signInWith(QStringLiteral("09120000001")));
    QVERIFY(journey.waitForPage(QStringLiteral("setup-profile")));

    // A learner with a complete profile lands on the home page.
    journey.signOut();
    journey.completeLearner(QStringLiteral("09120000002"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000002")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
}

// A course's roadmap with its sections, then a second course started and left again.
void TestJourney::coursePage() {
    {
        Journey journey;
        const auto course = [&] { return journey.window.findChild<CourseScreen*>(); };
        const auto topIs = [&](const QString& key) {
            return journey.waitFor(
                [&] { return journey.root->navigator().pageNames().endsWith(key); });
        };
        const auto sections = [&] {
            return course() ? course()->sectionCards() : QList<CourseSectionCard*>();
        };
        const auto button = [&](const QString& label) -> MivoButton* {
            for (MivoModalRoute* route : journey.window.findChildren<MivoModalRoute*>()) {
                for (MivoButton* found : route->findChildren<MivoButton*>()) {
                    if (!route->isClosing() && found->label() == label)
                        return found;
                }
            }
            return nullptr;
        };

        journey.completeLearner(QStringLiteral("09120000005"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000005")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));

        // The Swedish course: the first lesson is done, the second is next.
        journey.root->routerDelegate().go(MivoLinks::course(QStringLiteral("sv-fa")));
        QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
        QVERIFY(journey.waitFor([&] { return course()->hero() && sections().size() == 3; }));
        const AppStrings strings = AppStrings::of(course());
        QCOMPARE(course()->hero()->headline()->text(), QStringLiteral("خودتان را معرفی کنید"));
        QCOMPARE(course()->hero()->button()->label(),
                 strings.text(QStringLiteral("continueLearning")));
        QVERIFY(sections().at(0)->isExpanded());

        // The second section opens by hand and shows its lessons.
        QVERIFY(!sections().at(1)->isExpanded());
        journey.press(sections().at(1)->header());
        QVERIFY(journey.waitFor([&] { return sections().at(1)->body()->isVisible(); }));
        QCOMPARE(sections().at(1)->body()->findChildren<MivoPathRow*>().size(), 3);

        // The English course is not started: its preview starts it.
        journey.root->routerDelegate().go(MivoLinks::course(QStringLiteral("en-fa")));
        QVERIFY(topIs(QStringLiteral("courses/en-fa")));
        QVERIFY(journey.waitFor([&] { return course()->preview() != nullptr; }));
        journey.press(course()->preview()->startButton());
        QVERIFY(journey.waitFor([&] { return course()->hero() && !course()->isLoading(); }));
        QVERIFY(journey.root->session().enrollmentFor(QStringLiteral("en-fa")));
        QCOMPARE(course()->hero()->headline()->text(), QStringLiteral("سلام کردن"));
        QCOMPARE(course()->hero()->button()->label(), strings.text(QStringLiteral("start")));

        // Left again through the question: back home, without the enrolment.
        journey.press(course()->leaveButton());
        const QString confirm = strings.text(QStringLiteral("courseRemoveConfirm"));
        QVERIFY(journey.waitFor([&] { return button(confirm) != nullptr; }));
        journey.press(button(confirm));
        QVERIFY(journey.waitFor([&] {
            return journey.root->routerDelegate().currentUri().toString() == MivoLinks::home();
        }));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        QVERIFY(!journey.root->session().enrollmentFor(QStringLiteral("en-fa")));
        QVERIFY(journey.root->session().enrollmentFor(QStringLiteral("sv-fa")));
        // The feed refresh that leaving started ends before the window goes.
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// Anybody can try the sample lesson from the sign-in page, without an account.
void TestJourney::sampleLesson() {
    Journey journey;
    QVERIFY(journey.waitForPage(QStringLiteral("sign-in")));
    auto* brand = journey.window.findChild<signin::BrandField*>();
    QVERIFY(brand && brand->isVisible());
    journey.press(brand->hero());
    QVERIFY(journey.waitFor(
        [&] { return journey.root->navigator().pageNames().endsWith(QStringLiteral("sample")); }));
    auto* player = journey.window.findChild<LessonPlayerScreen*>();
    QVERIFY(player);
    const QString title = demoLesson().title();
    QVERIFY(journey.waitFor([&] {
        const QList<DirectedText*> texts = player->findChildren<DirectedText*>();
        return std::any_of(texts.begin(), texts.end(), [&](const DirectedText* text) {
            return text->isVisible() && text->text().contains(title);
        });
    }));
    QVERIFY(!player->isOnline());

    // Played to its end without the service: every exercise answered, the first one on the view's
    // own tiles and wrong before right, the second one revealed.
    QSet<ExerciseType> types;
    int exercises = 0;
    while (!player->isFinished()) {
        const int step = player->stepIndex();
        LessonBottomBar* bar = player->bottomBar();
        QVERIFY(bar);
        if (player->exerciseInputs()) {
            // A copy: handing over an answer gives the view new inputs.
            const ExerciseView::Inputs inputs = *player->exerciseInputs();
            types.insert(inputs.payload.type());
            const std::optional<QJsonValue> solution = inputs.payload.localSolution();
            QVERIFY(solution);
            const auto check = [&](std::optional<bool> expected) {
                journey.press(bar->primary());
                return journey.waitFor(
                    [&] { return player->isChecked() && player->lastCorrect() == expected; });
            };
            if (exercises == 0) {
                QCOMPARE(inputs.payload.type(), ExerciseType::singleChoice);
                const auto tile = [&](bool right) -> ChoiceTile* {
                    for (ChoiceTile* found : player->exerciseView()->findChildren<ChoiceTile*>()) {
                        const bool isRight =
                            std::any_of(inputs.payload.options().begin(),
                                        inputs.payload.options().end(), [&](const auto& option) {
                                            return option.key() == solution->toString() &&
                                                   option.text() == found->text();
                                        });
                        if (isRight == right)
                            return found;
                    }
                    return nullptr;
                };
                journey.press(tile(false));
                QVERIFY(check(false));
                const int pointsBefore = player->points();
                journey.press(bar->primary()); // try again
                QVERIFY(journey.waitFor([&] { return !player->isChecked(); }));
                journey.press(tile(true));
                QVERIFY(check(true));
                QVERIFY(player->points() > pointsBefore);
            } else if (exercises == 1) {
                // A wrong choice, then the right ones shown.
                QCOMPARE(inputs.payload.type(), ExerciseType::multipleChoice);
                QString wrong;
                for (const ExerciseOption& option : inputs.payload.options()) {
                    if (!solution->toArray().contains(option.key()))
                        wrong = option.key();
                }
                QVERIFY(!wrong.isEmpty());
                inputs.onChanged(QJsonArray{wrong});
                QVERIFY(check(false));
                const int pointsBefore = player->points();
                journey.press(bar->reveal());
                QVERIFY(journey.waitFor(
                    [&] { return player->revealedKeys().contains(inputs.blockKey); }));
                QCOMPARE(player->points(), pointsBefore);
            } else {
                inputs.onChanged(*solution);
                QVERIFY(check(true));
            }
            ++exercises;
        }
        journey.press(bar->primary());
        QVERIFY(
            journey.waitFor([&] { return player->isFinished() || player->stepIndex() != step; }));
    }
    QCOMPARE(exercises, 7);
    QCOMPARE(types.size(), 7);
    QVERIFY(player->completionPanel());
    QVERIFY(!player->result());
    // Nothing was asked of the service for the lesson; the completion panel leads back out.
    QVERIFY(player->completionPanel()->returnButton());

    // The sign-in page below asked the service for its figures; let it hear back.
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
}

// The seeded learner opens every highlight: counted, and grouped by book in the order the
// service lists them (the newest first).
void TestJourney::libraryHighlights() {
    Journey journey;
    journey.completeLearner(QStringLiteral("09120000007"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000007")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    journey.root->routerDelegate().go(MivoLinks::highlights());
    HighlightsScreen* page = nullptr;
    QVERIFY(journey.waitFor([&] {
        page = journey.window.findChild<HighlightsScreen*>();
        return page && page->body() == HighlightsScreen::Body::content;
    }));
    QVERIFY(journey.root->navigator().pageNames().endsWith(QStringLiteral("library/highlights")));

    QStringList figures;
    for (const DirectedText* figure : page->figures())
        figures << figure->text();
    QCOMPARE(figures, (QStringList{"۵", "۳", "۲"})); // highlights, notes, books
    QStringList books;
    for (const HighlightBookHeader* header : page->headers())
        books << header->title()->text() + " " + header->count()->text();
    QCOMPARE(books,
             (QStringList{
                 "راهنمای سفر به سوئد ۳ هایلایت",
                 "داستان‌های کوتاه به سوئدی ساده ۲ هایلایت"}));
    const QList<HighlightCard*> cards = page->cards();
    QCOMPARE(cards.size(), 5);
    QCOMPARE(cards.at(0)->quote()->textDirection(), Qt::RightToLeft);
    QCOMPARE(cards.at(3)->quote()->textDirection(), Qt::LeftToRight);
    QCOMPARE(cards.at(3)->highlight().annotation().locator(), QStringLiteral("2.35"));

    // The home page below asked for the feed; let it hear back before the window goes.
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
}

// The learner's account page: the interface language, the about page, and deleting an account
// with the code the service sends.
void TestJourney::accountLanguageAboutAndDeletion() {
    {
        Journey journey;
        accountSteps(journey);
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

void TestJourney::accountSteps(Journey& journey) {
    const auto account = [&] { return journey.window.findChild<AccountScreen*>(); };
    // The page on top of the stack, where the home page stands below.
    const auto topIs = [&](const QString& key) {
        return journey.waitFor([&] { return journey.root->navigator().pageNames().endsWith(key); });
    };
    // A button of an open dialog (a badge celebration may be open too).
    const auto button = [&](const QString& label) -> MivoButton* {
        for (MivoModalRoute* route : journey.window.findChildren<MivoModalRoute*>()) {
            for (MivoButton* found : route->findChildren<MivoButton*>()) {
                if (!route->isClosing() && found->label() == label)
                    return found;
            }
        }
        return nullptr;
    };

    journey.completeLearner(QStringLiteral("09120000003"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000003")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    journey.root->routerDelegate().go(MivoLinks::account());
    QVERIFY(topIs(QStringLiteral("account")));
    QCOMPARE(account()->nameText()->text(), QStringLiteral("سارا رادمنش"));

    // English from the language row's sheet.
    journey.press(account()->languageRow());
    QVERIFY(journey.waitFor([&] { return journey.window.findChild<MivoChoiceSheet*>(); }));
    journey.press(journey.window.findChild<MivoChoiceSheet*>()->rows().at(1));
    QVERIFY(journey.waitFor([&] { return journey.root->layoutDirection() == Qt::LeftToRight; }));
    QCOMPARE(account()->languageRow()->accessibleValue(), QStringLiteral("English"));
    QCOMPARE(account()->deleteRow()->label(), QStringLiteral("Delete account"));

    // The about page and back.
    journey.press(account()->aboutRow());
    QVERIFY(topIs(QStringLiteral("about")));
    journey.root->routerDelegate().back();
    QVERIFY(topIs(QStringLiteral("account")));

    // A second, fresh learner deletes the account with the code the service sent.
    journey.signOut();
    journey.completeLearner(QStringLiteral("09120000004"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000004")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    journey.root->routerDelegate().go(MivoLinks::account());
    QVERIFY(topIs(QStringLiteral("account")));
    journey.press(account()->deleteRow());
    QVERIFY(journey.waitFor([&] { return button(QStringLiteral("Send code")) != nullptr; }));
    journey.lastCode.clear();
    journey.press(button(QStringLiteral("Send code")));
    QVERIFY(journey.waitFor([&] { return journey.window.findChild<DeletionCodeDialog*>(); }));
    QVERIFY(!journey.lastCode.isEmpty());
    auto* dialog = journey.window.findChild<DeletionCodeDialog*>();
    journey.type(dialog->codeField()->editor(), journey.lastCode);
    QVERIFY(journey.waitForPage(QStringLiteral("sign-in")));
    QCOMPARE(journey.root->session().phase(), SessionPhase::signedOut);

    // The deleted learner is gone: signing in again makes a new one, who is asked for a profile.
    QVERIFY(journey.signInWith(QStringLiteral("09120000004")));
    QVERIFY(journey.waitForPage(QStringLiteral("setup-profile")));
}

void TestJourney::completeProfile() {
    Journey journey;
    QVERIFY(journey.signInWith(QStringLiteral("09120000003")));
    QVERIFY(journey.waitForPage(QStringLiteral("setup-profile")));
    auto* form = journey.window.findChild<ProfileCompletionScreen*>();
    QVERIFY(form);
    const AppStrings strings = AppStrings::of(form);

    journey.type(form->firstNameField()->editor(), QStringLiteral("سارا"));
    journey.type(form->lastNameField()->editor(), QStringLiteral("رادمنش"));
    journey.type(form->cityField()->editor(), QStringLiteral("شیراز"));
    journey.type(form->occupationField()->editor(), QStringLiteral("طراح"));

    // The date of birth on Jalali wheels: a year before the one offered, confirmed.
    auto* dateBox = form->birthDateField()->findChild<MivoFieldBox*>();
    QTest::mouseClick(dateBox, Qt::LeftButton, {}, dateBox->rect().center());
    MivoDatePicker* picker = nullptr;
    QVERIFY(
        journey.waitFor([&] { return (picker = journey.window.findChild<MivoDatePicker*>()); }));
    QTest::keyClick(picker->yearWheel(), Qt::Key_Up);
    const QDate chosen = picker->state().toDate(picker->state().value());
    journey.press(picker->findChild<MivoButton*>());
    QVERIFY(journey.waitFor([&] { return !form->birthDateValue().isEmpty(); }));
    QCOMPARE(form->birthDateValue(), chosen.toString(Qt::ISODate));
    QCOMPARE(form->birthDateField()->text(),
             ProfileCompletionScreen::_formatJalali(strings, chosen));

    // The gender from its choice sheet.
    journey.press(form->genderSelect()->box());
    MivoChoiceSheet* sheet = nullptr;
    QVERIFY(
        journey.waitFor([&] { return (sheet = journey.window.findChild<MivoChoiceSheet*>()); }));
    journey.press(sheet->rows().at(0));
    QVERIFY(journey.waitFor([&] { return form->gender() == QStringLiteral("female"); }));

    // A national code with a wrong check digit is refused with its message; nothing is sent.
    journey.type(form->idField()->editor(), QStringLiteral("1234567890"));
    QVERIFY(form->idField()->editor()->accessibleDescription().contains(
        strings.text(QStringLiteral("invalidNationalCode"))));
    journey.press(form->saveButton());
    QVERIFY(!form->isBusy());
    QTest::qWait(200);
    QCOMPARE(journey.page(), QStringLiteral("setup-profile"));

    // The right one, typed in Persian digits, completes the profile.
    journey.type(form->idField()->editor(), QStringLiteral("۱۲۳۴۵۶۷۸۹۱"));
    QVERIFY(form->idField()->editor()->accessibleDescription().isEmpty());
    journey.press(form->saveButton());
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    QCOMPARE(journey.root->session().phase(), SessionPhase::ready);
    const AccountProfile& account = *journey.root->session().account();
    QCOMPARE(account.nationalId(), QStringLiteral("1234567891"));
    QCOMPARE(account.birthDate(), chosen.toString(Qt::ISODate));
    QCOMPARE(account.gender(), QStringLiteral("female"));
}

// The next lesson of the Swedish course, played through against the service: every exercise
// answered and checked (a wrong one revealed), the lesson submitted, and back to the course.
void TestJourney::courseLesson() {
    Journey journey;
    const auto topIs = [&](const QString& key) {
        return journey.waitFor([&] { return journey.root->navigator().pageNames().endsWith(key); });
    };
    journey.completeLearner(QStringLiteral("09120000004"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000004")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    AppSession& session = journey.root->session();
    QVERIFY(journey.waitFor(
        [&] { return session.enrollmentFor(QStringLiteral("sv-fa")).has_value(); }));
    const QString node = session.enrollmentFor(QStringLiteral("sv-fa"))->currentNodeKey();
    QVERIFY(!node.isEmpty());
    journey.root->routerDelegate().go(MivoLinks::course(QStringLiteral("sv-fa")));
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
    journey.root->routerDelegate().go(MivoLinks::lesson(QStringLiteral("sv-fa"), node));
    LessonPlayerScreen* player = nullptr;
    QVERIFY(journey.waitFor([&] {
        player = journey.window.findChild<LessonPlayerScreen*>();
        return player && player->isVisible();
    }));
    QVERIFY(player->isServerGraded());
    QVERIFY(player->steps().size() > 1);

    int exercises = 0;
    while (!player->isFinished()) {
        const int step = player->stepIndex();
        LessonBottomBar* bar = player->bottomBar();
        QVERIFY(bar);
        if (player->exerciseInputs()) {
            // A copy: handing over an answer gives the view new inputs.
            const std::optional<ExerciseView::Inputs> inputs = player->exerciseInputs();
            ++exercises;
            // The answer the view would hand over: the expected one where the lesson holds it.
            const std::optional<QJsonValue> solution = inputs->payload.localSolution();
            inputs->onChanged(solution.value_or(QJsonValue(QStringLiteral("?"))));
            journey.press(bar->primary());
            QVERIFY(journey.waitFor([&] { return player->isChecked() && !player->isChecking(); }));
            QVERIFY(!player->checkError());
            if (player->lastCorrect() != true) {
                journey.press(bar->reveal());
                QVERIFY(journey.waitFor([&] {
                    return !player->isChecking() &&
                           player->revealedKeys().contains(inputs->blockKey);
                }));
            }
        }
        journey.press(bar->primary());
        QVERIFY(
            journey.waitFor([&] { return player->isFinished() || player->stepIndex() != step; }));
    }
    QVERIFY(exercises > 0);
    CompletionPanel* panel = player->completionPanel();
    QVERIFY(panel);
    QVERIFY(player->result());
    const bool completed = player->result()->completed();
    const int revision = session.revision();
    journey.press(panel->returnButton());
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
    QCOMPARE(session.revision() > revision, completed);
    // The course page reloads with the lesson done.
    QVERIFY(completed);
    const auto nodeState = [&]() -> QString {
        const auto* course = journey.window.findChild<CourseScreen*>();
        if (!course || !course->roadmap())
            return {};
        for (const RoadmapNode& each : course->roadmap()->nodes()) {
            if (each.key() == node)
                return each.state();
        }
        return {};
    };
    QVERIFY(journey.waitFor([&] { return nodeState() == QLatin1String("completed"); }));
    // The feed's reload after the submission and the course's reload end before the window goes.
    QVERIFY(journey.waitFor([&] { return journey.api.findChildren<QNetworkReply*>().isEmpty(); }));
}

// The seeded learner sees what is unread on the bell, opens the notifications from it and reads
// them all; the bell has nothing left to count.
void TestJourney::notifications() {
    {
        Journey journey;
        journey.completeLearner(QStringLiteral("09120000005"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000005")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        // The bell of the page shown.
        const auto bell = [&]() -> BellButton* {
            for (BellButton* found : journey.window.findChildren<BellButton*>()) {
                if (found->isVisible())
                    return found;
            }
            return nullptr;
        };
        QVERIFY(journey.waitFor([&] { return bell() && bell()->count() == 3; }));
        QCOMPARE(bell()->countText(), QStringLiteral("۳"));

        journey.press(bell());
        // On top of the home page.
        QVERIFY(journey.waitFor([&] {
            return journey.root->navigator().pageNames().endsWith(QStringLiteral("notifications"));
        }));
        NotificationsScreen* page = nullptr;
        QVERIFY(journey.waitFor([&] {
            page = journey.window.findChild<NotificationsScreen*>();
            return page && !page->isLoading() && page->rows().size() == 6;
        }));
        // The load the page asked for has landed, so no reply from before the marking comes.
        await(journey.root->feed().refresh());
        QVERIFY(page->markAllButton());
        journey.press(page->markAllButton());
        QVERIFY(journey.waitFor([&] { return !page->markAllButton() && bell()->count() == 0; }));
        for (const FeedRow* row : page->rows())
            QVERIFY(!row->isUnread());
        QVERIFY(bell()->countText().isEmpty());

        // The service keeps it: once it has the marking, a fresh load counts nothing unread.
        QVERIFY(journey.waitFor([&] {
            await(journey.root->feed().refresh());
            return journey.root->feed().notifications().unreadCount() == 0;
        }));
        QCOMPARE(bell()->count(), 0);
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The seeded learner's courses: their own course above the rest of the catalogue, which the
// skill filter narrows, and a course's card opens its page.
void TestJourney::catalogueTab() {
    Journey journey;
    journey.completeLearner(QStringLiteral("09120000005"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000005")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    auto* home = journey.window.findChild<HomeScreen*>();
    QVERIFY(home);

    // The side bar's Courses entry.
    const QString coursesLabel = AppStrings::of(journey.root).text(QStringLiteral("tabCourses"));
    MivoSideBarEntry* entry = nullptr;
    for (MivoSideBarEntry* candidate : home->frame()->sideBar()->entries()) {
        if (candidate->label() == coursesLabel)
            entry = candidate;
    }
    QVERIFY(entry);
    journey.press(entry);
    QVERIFY(journey.waitFor([&] {
        return home->coursesTab() && home->coursesTab()->myCourses() &&
               home->coursesTab()->catalogue();
    }));
    QCOMPARE(journey.root->routerDelegate().currentUri().path(), QStringLiteral("/courses"));

    // The course the seed enrols every learner in, with its sections once the roadmaps came;
    // the other courses below.
    const auto mine = [&] {
        return qobject_cast<MyCourse*>(home->coursesTab()->myCourses()->cards().value(0));
    };
    QVERIFY(journey.waitFor([&] { return mine() && mine()->sectionList(); }));
    QCOMPARE(mine()->course().id(), QStringLiteral("sv-fa"));
    const auto shown = [&] {
        QStringList ids;
        for (QWidget* card : home->coursesTab()->catalogue()->cards())
            ids.append(qobject_cast<HomeCourseCard*>(card)->course().id());
        return ids;
    };
    QCOMPARE(shown().size(), 4);
    QVERIFY(shown().contains(QStringLiteral("sv-fa-a2")));
    QVERIFY(shown().contains(QStringLiteral("en-fa")));

    // Narrowed to Swedish: the second Swedish course alone.
    SkillFilter* filter = home->coursesTab()->skillFilter();
    QVERIFY(filter);
    MivoFilterChip* swedish = nullptr;
    for (MivoFilterChip* chip : filter->chips()) {
        if (chip->label() == QStringLiteral("سوئدی"))
            swedish = chip;
    }
    QVERIFY(swedish);
    journey.press(swedish);
    QVERIFY(journey.waitFor([&] { return shown() == QStringList{QStringLiteral("sv-fa-a2")}; }));
    QCOMPARE(mine()->course().id(), QStringLiteral("sv-fa"));

    // Its card opens its course page.
    journey.press(qobject_cast<MivoPressable*>(home->coursesTab()->catalogue()->cards().first()));
    QVERIFY(journey.waitFor([&] {
        return journey.root->navigator().pageNames().endsWith(QStringLiteral("courses/sv-fa-a2"));
    }));
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
