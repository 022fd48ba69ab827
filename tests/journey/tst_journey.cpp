// A learner's way through the application: the real root in a window against the development
// service, typed into and pressed through the widgets' own events.

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/host_menu.h"
#include "app/mivo_app.h"
#include "app/mivo_channel.h"
#include "app/mivo_links.h"
#include "app/mivo_navigator.h"
#include "app/mivo_router_delegate.h"
#include "app/mivo_screen.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_side_bar_entry.h"
#include "app/mivo_top_bar.h"
#include "app/store_controller.h"
#include "app/update_controller.h"
#include "app/update_scope.h"
#include "await.h"
#include "data/demo_lesson.h"
#include "dev_service.h"
#include "epub_test_main.h"
#include "focus_guard.h"
#include "frame_of.h"
#include "in_sight.h"
#include "install_folder_fixture.h"
#include "kit_input.h"
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "screens/account_screen.h"
#include "screens/account_setting_row.h"
#include "screens/badges/badge_detail.h"
#include "screens/badges/badge_tile.h"
#include "screens/badges_screen.h"
#include "screens/billing_screen.h"
#include "screens/book_reader_screen.h"
#include "screens/course/course_hero.h"
#include "screens/course/course_preview.h"
#include "screens/course/course_section_card.h"
#include "screens/course_screen.h"
#include "screens/deletion_code_dialog.h"
#include "screens/epub_reader_screen.h"
#include "screens/exam/exam_blank_sentence.h"
#include "screens/exam/exam_choice_row.h"
#include "screens/exam/exam_match_board.h"
#include "screens/exam/exam_true_false.h"
#include "screens/feed_row.h"
#include "screens/highlights/highlight_book_header.h"
#include "screens/highlights/highlight_card.h"
#include "screens/highlights_screen.h"
#include "screens/home/course_grid.h"
#include "screens/home/courses_tab.h"
#include "screens/home/goal_sheet.h"
#include "screens/home/goal_track.h"
#include "screens/home/home_course_card.h"
#include "screens/home/home_goal_card.h"
#include "screens/home/home_hero.h"
#include "screens/home/learn_tab.h"
#include "screens/home/my_course.h"
#include "screens/home/progress_summary.h"
#include "screens/home/progress_view.h"
#include "screens/home/skill_filter.h"
#include "screens/home_screen.h"
#include "screens/lesson/exercise_tiles.h"
#include "screens/lesson/exercise_view.h"
#include "screens/lesson_player_panels.h"
#include "screens/lesson_player_screen.h"
#include "screens/library/library_entry_card.h"
#include "screens/library/library_tile.h"
#include "screens/library_screen.h"
#include "screens/notifications_screen.h"
#include "screens/profile_completion_screen.h"
#include "screens/reader/highlight_editor.h"
#include "screens/reader/pdf_search_view.h"
#include "screens/reader/reader_search.h"
#include "screens/section_exam_screen.h"
#include "screens/sign_in_brand.h"
#include "screens/sign_in_screen.h"
#include "screens/store/store_book_card.h"
#include "screens/store/store_grid.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_shelf.h"
#include "screens/store_book_screen.h"
#include "screens/store_browse_screen.h"
#include "screens/store_cart_screen.h"
#include "screens/store_order_screen.h"
#include "screens/store_orders_screen.h"
#include "screens/store_screen.h"
#include "screens/tutor/slot_picker.h"
#include "screens/tutor/submission_status_banner.h"
#include "screens/tutor_practice_screen.h"
#include "screens/tutor_screen.h"
#include "scripted_epub_page.h"
#include "scripted_file_picker.h"
#include "scripted_media.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "services/reading/pdf_position.h"
#include "services/reading/reading_sync.h"
#include "services/records/reading_position.h"
#include "services/records/reading_state.h"
#include "services/records/tutoring_overview.h"
#include "settle.h"
#include "ui/badge_reveal.h"
#include "ui/bell_button.h"
#include "ui/epub/native_epub_bridge.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_path_row.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_sheet_option.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/kit/mivo_wheel.h"
#include "ui/motion.h"
#include "ui/pdf/pdf_text_searcher.h"
#include "ui/pdf/pdf_viewer.h"
#include "ui/update_badge.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkReply>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>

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
    ~Journey() {
        // A load still on its way (a feed refresh a page started as it went, its requests sent
        // a few turns later) ends before the client goes, else its task is left waiting for
        // good: the client stays idle for some turns of the event loop.
        // So does a dialog that opened by itself at the end (a badge celebrated), dismissed as
        // a learner would, whose task ends on a later turn.
        [[maybe_unused]] const bool ended = QTest::qWaitFor(
            [this] {
                for (MivoModalRoute* route : window.findChildren<MivoModalRoute*>()) {
                    if (!route->isClosing())
                        MivoModalRoute::close(route);
                }
                return noOutstandingReply(api) && window.findChildren<MivoModalRoute*>().isEmpty();
            },
            20000);
        MivoMotion::setReduced(false);
    }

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
    // The frame of the page on top.
    MivoScreen* topScreen() const {
        const QStringList names = root->navigator().pageNames();
        return frameOf(names.isEmpty() ? nullptr : root->navigator().content(names.last()));
    }
    // A destination of the side bar chosen from the keyboard: the page chosen takes it, in its
    // body (not in the bars).
    bool chooseFromTheKeyboard(int destination) {
        MivoScreen* screen = topScreen();
        if (!screen || !screen->sideBar())
            return false;
        MivoSideBarEntry* entry = screen->sideBar()->entries().value(destination);
        if (!entry)
            return false;
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_Space);
        return waitFor([this] {
            MivoScreen* shown = topScreen();
            QWidget* focus = window.focusWidget();
            return shown && focus && shown->body()->isAncestorOf(focus) && focus->isVisible();
        });
    }
    // The keyboard is on a named control shown in the page on top, as it enters or comes back.
    bool keyboardInPage() {
        return waitFor([this] {
            QWidget* focus = window.focusWidget();
            const QStringList names = root->navigator().pageNames();
            const QWidget* top =
                names.isEmpty() ? nullptr : root->navigator().content(names.last());
            QAccessibleInterface* node =
                focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
            return focus && top && top->isAncestorOf(focus) && focus->isVisible() && node &&
                   !node->text(QAccessible::Name).isEmpty();
        });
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
    void sectionExamAndPlacement();
    void dailyGoal();
    void badgeCelebration();
    void homeLearnAndProgress();
    void libraryHighlights();
    void accountLanguageAboutAndDeletion();
    void updateInstallsItself();
    void billingAndOrders();
    void storeBookCartAndCheckout();
    void epubReader();
    void tutoring();
    void storeSearchAndBrowse();
    void pdfReader();
    void libraryShelf();
    void aboutFromMenu();
    void epubReaderOnItsPage();

private:
    static void epubReaderSteps();
    static void epubReaderOnItsPageSteps();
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
    // Signed in again, home takes the keyboard.
    QVERIFY(journey.keyboardInPage());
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

    // A second, fresh learner starts at the home page, with nothing of the last one's to go
    // back to; then deletes the account with the code the service sent.
    journey.signOut();
    journey.completeLearner(QStringLiteral("09120000004"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000004")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    QCOMPARE(journey.root->navigator().pageNames(), QStringList{QStringLiteral("home")});
    QVERIFY(journey.root->routerDelegate().history().isEmpty());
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

// An update offered in the top bar and installed from it: the development service offers a newer
// version for Linux, signed with its development key, and the learner's install folder (a tiny
// one, as the archive is) becomes that version's.
void TestJourney::updateInstallsItself() {
    {
        Journey journey;
        InstallFolderUpdate install(QStringLiteral("99.0.0"));
        dev::DevService downloads(
            QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
            [](const QString&, const QString&, const QString&) {}, install.keys, install.archive);
        UpdateController updates(install.updater(QUrl(downloads.baseUrl())
                                                     .resolved(QUrl(QString::fromLatin1(
                                                         dev::UpdateOperations::manifestPath)))),
                                 nullptr);
        // In place of the build's own updater, before the learner's pages are made.
        UpdateScope::provide(journey.root, &updates);
        journey.completeLearner(QStringLiteral("09120000023"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000023")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));

        await(updates.check(QStringLiteral("fa")));
        QCOMPARE(updates.phase(), UpdatePhase::ready);
        const auto badge = [&]() -> UpdateBadge* {
            for (UpdateBadge* found : journey.window.findChildren<UpdateBadge*>()) {
                if (found->isVisible())
                    return found;
            }
            return nullptr;
        };
        QVERIFY(journey.waitFor([&] { return badge() && badge()->isEnabled(); }));
        QVERIFY2(badge()->label().contains(QStringLiteral("۹۹.۰.۰")), qPrintable(badge()->label()));

        // The swap script inherits the environment: the stand-in program is not started.
        qputenv("MIVO_UPDATE_NO_RELAUNCH", "1");
        journey.press(badge());
        QVERIFY(journey.waitFor([&] { return install.program->exitStatus.has_value(); }));
        qunsetenv("MIVO_UPDATE_NO_RELAUNCH");
        QCOMPARE(install.program->exitStatus, std::optional<int>(0));
        QVERIFY(journey.waitFor([&] { return install.swappedTo(QStringLiteral("99.0.0")); }));
        updates.dispose();
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    QCoreApplication::processEvents();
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
    QCOMPARE(form->birthDateField()->text(), dateText(strings, chosen));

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
    QVERIFY(!session.enrollmentFor(QStringLiteral("sv-fa"))->currentNodeKey().isEmpty());
    // The course's first lesson: the one after it is free too, so "Next lesson" leads there.
    const QString node = QStringLiteral("s1-hej");
    MivoRouterDelegate& router = journey.root->routerDelegate();
    const QList<QUrl> before = router.history() + QList<QUrl>{router.currentUri()};
    QCOMPARE(router.currentUri(), QUrl(MivoLinks::home()));
    router.go(MivoLinks::course(QStringLiteral("sv-fa")));
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
    router.go(MivoLinks::lesson(QStringLiteral("sv-fa"), node));

    // The lesson of `key` on top, once it shows.
    const auto playerOf = [&](const QString& key) {
        LessonPlayerScreen* found = nullptr;
        journey.waitFor([&] {
            for (LessonPlayerScreen* each : journey.window.findChildren<LessonPlayerScreen*>()) {
                if (each->nodeKey() == key && each->isVisible())
                    found = each;
            }
            return found != nullptr;
        });
        return found;
    };
    // Every step answered, checked and passed, up to the completion page.
    const auto finish = [&](LessonPlayerScreen* player) {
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
                QVERIFY(
                    journey.waitFor([&] { return player->isChecked() && !player->isChecking(); }));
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
            QVERIFY(journey.waitFor(
                [&] { return player->isFinished() || player->stepIndex() != step; }));
        }
        QVERIFY(exercises > 0);
        QVERIFY(player->completionPanel());
        QVERIFY(player->result());
        QVERIFY(player->result()->completed());
    };

    LessonPlayerScreen* player = playerOf(node);
    QVERIFY(player);
    finish(player);
    if (QTest::currentTestFailed())
        return;
    // "Next lesson" puts the next lesson in place of the finished one.
    QVERIFY(player->completionPanel()->nextButton());
    int revision = session.revision();
    journey.press(player->completionPanel()->nextButton());
    QVERIFY(journey.waitFor([&] { return session.revision() > revision; }));
    QVERIFY(journey.waitFor([&] {
        const QStringList pages = journey.root->navigator().pageNames();
        return pages.size() == 3 && pages.last().startsWith(u"courses/sv-fa/lessons/") &&
               !pages.last().endsWith(u'/' + node);
    }));
    const QString next = journey.root->navigator().pageNames().last().section(u'/', -1);
    QCOMPARE(next, QStringLiteral("s1-jag-heter"));
    player = playerOf(next);
    QVERIFY(player);
    finish(player);
    if (QTest::currentTestFailed())
        return;

    // Back to the roadmap from the second lesson: the course page, and before it home, as
    // before the first lesson.
    revision = session.revision();
    journey.press(player->completionPanel()->returnButton());
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
    QCOMPARE(journey.root->navigator().pageNames(),
             QStringList({QStringLiteral("home"), QStringLiteral("courses/sv-fa")}));
    QCOMPARE(router.history(), before);
    QVERIFY(session.revision() > revision);
    // The course page reloads with both lessons done.
    const auto nodeState = [&](const QString& key) -> QString {
        const auto* course = journey.window.findChild<CourseScreen*>();
        if (!course || !course->roadmap())
            return {};
        for (const RoadmapNode& each : course->roadmap()->nodes()) {
            if (each.key() == key)
                return each.state();
        }
        return {};
    };
    QVERIFY(journey.waitFor([&] {
        return nodeState(node) == QLatin1String("completed") &&
               nodeState(next) == QLatin1String("completed");
    }));
    // The course was opened from home: its back button leads there.
    auto* course = journey.window.findChild<CourseScreen*>();
    journey.press(course->frame()->topBar()->backButton());
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    QCOMPARE(journey.root->navigator().pageNames(), QStringList({QStringLiteral("home")}));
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

namespace {

// The service's own requests, with the client's token: what a tutor does on the other side.
struct ServiceCalls : CoreApi {
    using CoreApi::_send;
};

} // namespace

// The seeded learner finishes the first section's lessons, takes its exam with every kind of
// question (a spoken answer among them) and sees it wait for a tutor; the tutor's review,
// played through the development service, passes it. Then the placement test is taken and its
// starting point confirmed.
void TestJourney::sectionExamAndPlacement() {
    // The microphone is scripted: what the learner "says" is a few bytes the recorder writes.
    test::ScriptedMediaBackend microphone;
    Journey journey;
    const QString phone = QStringLiteral("09120000071");
    const QString course = QStringLiteral("sv-fa");
    const auto topIs = [&](const QString& key) {
        return journey.waitFor([&] { return journey.root->navigator().pageNames().endsWith(key); });
    };
    journey.completeLearner(phone);
    QVERIFY(journey.signInWith(phone));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    AppSession& session = journey.root->session();
    QVERIFY(journey.waitFor([&] { return session.enrollmentFor(course).has_value(); }));
    const QString enrollment = session.enrollmentFor(course)->id();
    // The lessons before the exam; the lesson player has its own journey.
    const QJsonObject lessonAnswers{{"heter-order", QJsonArray{"Jag", "kommer", "från", "Iran"}},
                                    {"heter-gaps", QJsonArray{"heter", "kommer"}},
                                    {"heter-short", "jag talar persiska"},
                                    {"heter-multi", QJsonArray{"c", "a"}}};
    QVERIFY(
        await(journey.api.submitLesson(enrollment, QStringLiteral("s1-jag-heter"), lessonAnswers))
            .completed());

    // The section exam.
    // Exams open from the course page, where their page's back button returns to.
    const auto openExam = [&](const QString& path, bool placement) -> SectionExamScreen* {
        journey.root->routerDelegate().go(MivoLinks::course(course));
        if (!topIs(QStringLiteral("courses/sv-fa")))
            return nullptr;
        journey.root->routerDelegate().go(path);
        SectionExamScreen* found = nullptr;
        journey.waitFor([&] {
            found = journey.window.findChild<SectionExamScreen*>();
            return found && found->isVisible() && found->isPlacement() == placement;
        });
        return found;
    };
    SectionExamScreen* exam = openExam(MivoLinks::exam(course, QStringLiteral("s1")), false);
    QVERIFY(exam);
    QVERIFY(!exam->result());
    QCOMPARE(exam->questionCards().size(), 9);
    QStringList types;
    for (const QJsonObject& item : exam->_items())
        types.append(item.value("type").toString());
    types.sort();
    QCOMPARE(types,
             QStringList({"fill_blank", "listening", "matching", "multiple_choice", "ordering",
                          "short_answer", "single_choice", "speaking", "true_false"}));
    const auto pressIn = [&](MivoPressable* button) {
        QVERIFY(button);
        button->activate();
    };
    pressIn(exam->choiceRows("q1").at(1));
    pressIn(exam->trueFalse("q2")->pills(0).at(0));
    pressIn(exam->trueFalse("q2")->pills(1).at(1));
    journey.type(exam->blankSentence("q3")->blanks().at(0)->editor(), QStringLiteral("heter"));
    // q4's order stands as it was served once the learner keeps it.
    QCOMPARE(exam->answeredCount(), 3);
    pressIn(exam->keepOrderButton("q4"));
    QCOMPARE(exam->answeredCount(), 4);
    ExamMatchBoard* board = exam->matchBoard("q5");
    const QStringList left = {"hej", "tack", "hej då"};
    const QStringList right = {"ممنون", "خداحافظ", "سلام"};
    const QStringList meaning = {"سلام", "ممنون", "خداحافظ"};
    for (int row = 0; row < 3; ++row) {
        QTest::mouseClick(board, Qt::LeftButton, {}, board->leftDot(row).toPoint());
        QTest::mouseClick(board, Qt::LeftButton, {},
                          board->rightDot(int(right.indexOf(meaning.at(row)))).toPoint());
    }
    journey.type(exam->textField("q6")->editor(),
                 QStringLiteral("Jag heter Sara. Jag kommer från Iran."));
    journey.type(exam->textField("q7")->editor(), QStringLiteral("God morgon"));
    pressIn(exam->choiceRows("q8").at(0));
    pressIn(exam->choiceRows("q8").at(2));
    // The spoken answer: recorded from the (scripted) microphone and uploaded as it ends.
    ExamRecorder* recorder = exam->recorder("q9");
    QVERIFY(recorder);
    journey.press(recorder->button());
    QVERIFY(
        journey.waitFor([&] { return recorder->state() == ExamRecorder::RecordState::recording; }));
    journey.press(recorder->button());
    QVERIFY(journey.waitFor([&] { return recorder->state() == ExamRecorder::RecordState::saved; }));
    QVERIFY(!microphone.recorders.isEmpty());
    QVERIFY(!QFileInfo::exists(microphone.recorders.last()->startedWith));
    QCOMPARE(exam->answeredCount(), 9);
    QCOMPARE(exam->answers().value("q5").toObject(),
             QJsonObject({{"hej", "سلام"}, {"tack", "ممنون"}, {"hej då", "خداحافظ"}}));

    journey.press(exam->actionButton());
    QVERIFY(journey.waitFor([&] { return exam->result().has_value(); }));
    QVERIFY(!exam->error());
    QVERIFY(exam->isPendingReview());
    const AppStrings strings = AppStrings::of(exam);
    QCOMPARE(exam->headline()->text(), strings.text("examPendingTitle"));
    QVERIFY(exam->uncheckedNotice());
    QCOMPARE(exam->actionButton()->label(), strings.text("examBackToCourse"));
    journey.press(exam->actionButton());
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
    const auto examState = [&]() -> QString {
        const auto* page = journey.window.findChild<CourseScreen*>();
        if (!page || !page->roadmap())
            return {};
        for (const RoadmapExam& each : page->roadmap()->exams()) {
            if (each.sectionKey() == u"s1")
                return each.state();
        }
        return {};
    };

    // Opened again, the exam shows the attempt that waits.
    exam = openExam(MivoLinks::exam(course, QStringLiteral("s1")), false);
    QVERIFY(exam && exam->isPendingReview());
    journey.press(exam->actionButton());
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));

    // The tutor's review, through the development service.
    const auto send = &ServiceCalls::_send;
    const QJsonValue review = await((journey.api.*send)(
        QStringLiteral("POST"),
        QStringLiteral("/enrollments/%1/sections/s1/exam/review").arg(enrollment),
        SendOptions::withBody(QJsonObject{{"feedback", "Bra uttal!"}})));
    QCOMPARE(review["passed"], QJsonValue(true));
    // Back on the course page another time, the exam is passed and the next section open.
    journey.root->routerDelegate().go(MivoLinks::home());
    QVERIFY(journey.waitFor([&] {
        return journey.root->navigator().pageNames() == QStringList{QStringLiteral("home")};
    }));
    journey.root->routerDelegate().go(MivoLinks::course(course));
    QVERIFY(journey.waitFor([&] { return examState() == u"passed"; }));

    // The placement test, taken and its starting point confirmed.
    SectionExamScreen* placement = openExam(MivoLinks::placement(course), true);
    QVERIFY(placement);
    pressIn(placement->choiceRows("p1").at(0));
    journey.type(placement->blankSentence("p2")->blanks().at(0)->editor(),
                 QStringLiteral("kommer"));
    pressIn(placement->choiceRows("p3").at(1));
    pressIn(placement->trueFalse("p4")->pills(0).at(1));
    pressIn(placement->keepOrderButton("p5"));
    journey.type(placement->textField("p6")->editor(), QStringLiteral("En kaffe, tack."));
    journey.press(placement->actionButton());
    QVERIFY(journey.waitFor([&] { return placement->result().has_value(); }));
    QCOMPARE(placement->headline()->text(), strings.text("resultReady"));
    QCOMPARE(placement->actionButton()->label(), strings.text("useStartingPoint"));
    const int revision = session.revision();
    journey.press(placement->actionButton());
    QVERIFY(topIs(QStringLiteral("courses/sv-fa")));
    QVERIFY(session.revision() > revision);
    QVERIFY(journey.waitFor([&] {
        const auto* page = journey.window.findChild<CourseScreen*>();
        return page && page->roadmap() && page->roadmap()->placementState() == u"confirmed";
    }));
    // Home names the same next lesson as the course's hero: the one placement recommended.
    const QString recommended =
        journey.window.findChild<CourseScreen*>()->hero()->headline()->text();
    await(journey.root->feed().refresh());
    QCOMPARE(journey.root->feed().nextLessonTitle(), std::optional<QString>(recommended));
    QVERIFY(journey.waitFor([&] { return journey.api.findChildren<QNetworkReply*>().isEmpty(); }));
}

// The seeded learner changes the daily goal from the home page with the keyboard, and the
// service keeps it.
void TestJourney::dailyGoal() {
    {
        Journey journey;
        journey.completeLearner(QStringLiteral("09120000005"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000005")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        auto* home = journey.window.findChild<HomeScreen*>();
        QVERIFY(home);
        FeedController& feed = journey.root->feed();
        QVERIFY(journey.waitFor([&] { return feed.loaded(); }));
        QCOMPARE(feed.study().goalMinutes(), 15);

        // The card's link opens the sheet; a home page without the card opens it itself.
        auto* card = home->findChild<HomeGoalCard*>();
        if (card && card->isVisible())
            journey.press(card->editLink());
        else
            showGoalSheet(home->frame());
        QPointer<GoalSheet> sheet;
        QVERIFY(journey.waitFor([&] {
            sheet = journey.window.findChild<GoalSheet*>();
            return sheet && sheet->isVisible();
        }));
        QCOMPARE(sheet->_minutes(), 15);

        // Right to left: the left arrow goes forward, and so does the up arrow.
        GoalTrack* track = sheet->track();
        track->setFocus(Qt::TabFocusReason);
        QTest::keyClick(track, Qt::Key_Left);
        QTest::keyClick(track, Qt::Key_Up);
        QCOMPARE(sheet->_minutes(), 30);
        QTest::keyClick(track, Qt::Key_Right);
        QCOMPARE(sheet->_minutes(), 20);
        journey.press(sheet->saveButton());
        QCOMPARE(feed.study().goalMinutes(), 20);
        QVERIFY(journey.waitFor([&] { return !sheet || !sheet->isVisible(); }));

        const StudyStats kept = await(journey.api.studyStats());
        QCOMPARE(kept.goalMinutes(), 20);
    }
    QCoreApplication::processEvents();
}

// The seeded learner completes a lesson and earns a badge: it is celebrated once, "see all" opens
// the badges page, and a family's detail opens from there.
void TestJourney::badgeCelebration() {
    {
        Journey journey;
        // The celebration open now.
        const auto open = [&]() -> MivoModalRoute* {
            for (MivoModalRoute* route : journey.window.findChildren<MivoModalRoute*>()) {
                if (!route->isClosing() && route->findChild<BadgeReveal*>())
                    return route;
            }
            return nullptr;
        };
        const auto button = [&](const QString& label) -> MivoButton* {
            for (MivoButton* found :
                 open() ? open()->findChildren<MivoButton*>() : QList<MivoButton*>()) {
                if (found->label() == label)
                    return found;
            }
            return nullptr;
        };
        const auto texts = [&] {
            QStringList shown;
            for (const DirectedText* text : open()->findChildren<DirectedText*>())
                shown << text->text();
            return shown;
        };

        journey.completeLearner(QStringLiteral("09120000006"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000006")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        const AppStrings strings = AppStrings::of(journey.root);

        // The badge the seed left unseen is announced first; "nice" closes it.
        QVERIFY(journey.waitFor([&] { return open() != nullptr; }));
        QVERIFY(texts().contains(QStringLiteral("کتاب‌خوان")));
        journey.press(button(strings.text(QStringLiteral("badgeNice"))));
        QVERIFY(journey.waitFor([&] { return !open(); }));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
        // Closed, it leaves the keyboard in Home's page, not on the top bar where it waited
        // while Home loaded under the dialog.
        QVERIFY(journey.waitFor([&] {
            const QWidget* focus = QApplication::focusWidget();
            const MivoScreen* home = journey.topScreen();
            return focus && home && home->isAncestorOf(focus) &&
                   !home->topBar()->isAncestorOf(focus);
        }));

        // A completed lesson earns "Five lessons"; the feed brings it and it is celebrated.
        const std::optional<LearnerEnrollment> enrollment =
            journey.root->session().enrollmentFor(QStringLiteral("sv-fa"));
        QVERIFY(enrollment);
        const QJsonObject answers{{"heter-order", QJsonArray{"Jag", "kommer", "från", "Iran"}},
                                  {"heter-gaps", QJsonArray{"heter", "kommer"}},
                                  {"heter-short", "jag talar persiska"},
                                  {"heter-multi", QJsonArray{"c", "a"}}};
        const NodeGradeResult graded = await(
            journey.api.submitLesson(enrollment->id(), QStringLiteral("s1-jag-heter"), answers));
        QVERIFY(graded.completed());
        await(journey.root->feed().refresh());
        QVERIFY(journey.waitFor([&] { return open() != nullptr; }));
        const QPointer<MivoModalRoute> celebration = open();
        QVERIFY(texts().contains(QStringLiteral("پنج درس")));
        QVERIFY(!texts().contains(
            strings.text(QStringLiteral("badgeMoreCount"), {{QStringLiteral("n"), 1}})));

        // Seen once: the next refresh announces nothing again.
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
        await(journey.root->feed().refresh());
        QCoreApplication::processEvents();
        QCOMPARE(open(), celebration.data());
        QVERIFY(journey.root->feed().badges().unseen().isEmpty());

        // "See all" closes the dialog and opens the badges page.
        journey.press(button(strings.text(QStringLiteral("badgeSeeAll"))));
        QVERIFY(journey.waitFor([&] {
            return journey.root->navigator().pageNames().endsWith(QStringLiteral("badges"));
        }));
        QVERIFY(!open());
        await(journey.root->feed().refresh());
        QTest::qWait(50);
        QVERIFY(!open());
        BadgesScreen* page = nullptr;
        QVERIFY(journey.waitFor([&] {
            page = journey.window.findChild<BadgesScreen*>();
            return page && !page->isLoading() && !page->tiles().isEmpty();
        }));
        BadgeTile* lessons = nullptr;
        for (BadgeTile* tile : page->tiles()) {
            if (tile->family().family() == u"lessons")
                lessons = tile;
        }
        QVERIFY(lessons);
        QCOMPARE(lessons->family().shown().code(), QStringLiteral("lessons_5"));

        // The family's detail lists its three levels.
        journey.press(lessons);
        BadgeDetail* detail = nullptr;
        QVERIFY(journey.waitFor([&] {
            detail = journey.window.findChild<BadgeDetail*>();
            return detail && detail->isVisible();
        }));
        QCOMPARE(detail->family().family(), QStringLiteral("lessons"));
        QCOMPARE(detail->levelRows().size(), 3);
        QVERIFY(detail->earnedDate());
    }
    // Dialogs that went with the window end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The seeded learner lands on the learn tab with the next lesson to continue, then follows the
// progress tab and the badges page.
void TestJourney::homeLearnAndProgress() {
    {
        Journey journey;
        const auto home = [&] { return journey.window.findChild<HomeScreen*>(); };
        journey.completeLearner(QStringLiteral("09120000011"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000011")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));

        // The Swedish course, with its second lesson next.
        const AppStrings strings = AppStrings::of(journey.root);
        const QString next = strings.text(QStringLiteral("homeNextLesson"),
                                          {{QStringLiteral("title"), "خودتان را معرفی کنید"}});
        QVERIFY(journey.waitFor([&] {
            return home() && home()->learnTab() && home()->learnTab()->hero() &&
                   home()->learnTab()->hero()->lineText() &&
                   home()->learnTab()->hero()->lineText()->text() == next;
        }));
        QCOMPARE(home()->learnTab()->hero()->titleText()->text(),
                 QStringLiteral("سوئدی برای فارسی‌زبانان"));
        QCOMPARE(home()->learnTab()->heroCourseId(), QStringLiteral("sv-fa"));
        // The Latin greeting is set apart inside the Persian title.
        QCOMPARE(home()->frame()->options().title,
                 AppStrings::isolate(QStringLiteral("Hej, ") +
                                     AppStrings::isolate(QStringLiteral("سارا"))));

        // The progress tab fills its figures once the roadmaps are in.
        journey.root->routerDelegate().go(MivoLinks::progress());
        QVERIFY(journey.waitFor([&] {
            return home() && home()->progressView() && home()->progressView()->summary() &&
                   home()->progressView()->summary()->figures().at(1).value != u"·";
        }));
        QCOMPARE(home()->progressView()->summary()->figures().at(0).value, strings.number(1));

        // The badges page, by its route.
        journey.root->routerDelegate().go(MivoLinks::badges());
        QVERIFY(journey.waitFor([&] {
            return journey.root->navigator().pageNames().endsWith(QStringLiteral("badges"));
        }));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The plans page: three extra tutor hours bought through the payment simulator and counted in
// the learner's balance; then the store orders and the page of one of them.
void TestJourney::billingAndOrders() {
    {
        Journey journey;
        journey.completeLearner(QStringLiteral("09120000011"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000011")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        const AppStrings strings = AppStrings::of(journey.root);
        const auto topIs = [&](const QString& key) {
            return journey.waitFor(
                [&] { return journey.root->navigator().pageNames().endsWith(key); });
        };
        const auto dialogButton = [&](const QString& label) -> MivoButton* {
            for (MivoModalRoute* route : journey.window.findChildren<MivoModalRoute*>()) {
                for (MivoButton* found : route->findChildren<MivoButton*>()) {
                    if (!route->isClosing() && found->label() == label)
                        return found;
                }
            }
            return nullptr;
        };
        const int before = await(journey.api.tutoring()).balance().purchasedMinutes();

        journey.root->routerDelegate().go(MivoLinks::plus());
        BillingScreen* billing = nullptr;
        QVERIFY(journey.waitFor([&] {
            billing = journey.window.findChild<BillingScreen*>();
            return billing && !billing->loading() && billing->moreHours();
        }));
        journey.press(billing->moreHours());
        QVERIFY(journey.waitFor([&] { return billing->hours() == 2 && billing->moreHours(); }));
        // The next hour from the keyboard: the button keeps it as the page is made anew.
        billing->moreHours()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(billing->moreHours(), Qt::Key_Space);
        QVERIFY(
            journey.waitFor([&] { return billing->hours() == 3 && billing->button("payAmount"); }));
        QVERIFY(
            journey.waitFor([&] { return QApplication::focusWidget() == billing->moreHours(); }));
        journey.press(billing->button("payAmount"));
        MivoButton* pay = nullptr;
        QVERIFY(journey.waitFor([&] {
            pay = dialogButton(strings.text(QStringLiteral("simulateSuccess")));
            return pay != nullptr;
        }));
        journey.press(pay);
        const QString added = strings.text(QStringLiteral("hoursAdded"), {{"n", 3}});
        QVERIFY(journey.waitFor([&] {
            for (const MivoToast* toast : journey.window.findChildren<MivoToast*>()) {
                if (toast->message() == added)
                    return !billing->busy();
            }
            return false;
        }));
        QCOMPARE(await(journey.api.tutoring()).balance().purchasedMinutes(), before + 180);

        // The orders placed before: the latest first; its page.
        journey.root->routerDelegate().go(MivoLinks::orders());
        QVERIFY(topIs(QStringLiteral("store/orders")));
        StoreOrdersScreen* orders = nullptr;
        QVERIFY(journey.waitFor([&] {
            orders = journey.window.findChild<StoreOrdersScreen*>();
            return orders && orders->cards().size() == 2;
        }));
        journey.press(orders->cards().at(1));
        StoreOrderScreen* order = nullptr;
        QVERIFY(journey.waitFor([&] {
            order = journey.window.findChild<StoreOrderScreen*>();
            return order && order->order() && !order->loading();
        }));
        QVERIFY(order->order()->paid());
        QCOMPARE(order->actions().first()->label(), strings.text(QStringLiteral("storeRead")));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The store: two books into the cart from their pages, a refused and an accepted coupon,
// payment through the simulator to the order page, then a free book claimed.
void TestJourney::storeBookCartAndCheckout() {
    {
        Journey journey;
        journey.completeLearner(QStringLiteral("09120000011"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000011")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        StoreController& store = journey.root->store();
        const auto topIs = [&](const QString& key) {
            return journey.waitFor(
                [&] { return journey.root->navigator().pageNames().endsWith(key); });
        };
        const auto bookPage = [&]() -> StoreBookScreen* {
            for (StoreBookScreen* page : journey.window.findChildren<StoreBookScreen*>()) {
                if (page->isVisible() && page->book())
                    return page;
            }
            return nullptr;
        };
        const auto cart = [&] { return journey.window.findChild<StoreCartScreen*>(); };
        const auto button = [&](const QString& label) -> MivoButton* {
            StoreBookScreen* page = bookPage();
            for (MivoButton* found : page ? page->actionButtons() : QList<MivoButton*>()) {
                if (found->label() == label)
                    return found;
            }
            return nullptr;
        };
        const auto openBook = [&](const QString& slug, const QString& id) {
            journey.root->routerDelegate().go(MivoLinks::storeBook(slug));
            return topIs(QStringLiteral("store/book/") + slug) &&
                   journey.waitFor([&] { return bookPage() && bookPage()->book()->id() == id; });
        };

        // The seeded cart holds one book: emptied first on the cart page.
        journey.root->routerDelegate().go(MivoLinks::cart());
        QVERIFY(topIs(QStringLiteral("store/cart")));
        QVERIFY(journey.waitFor([&] { return cart() && cart()->removeButtons().size() == 1; }));
        journey.press(cart()->removeButtons().first());
        QVERIFY(journey.waitFor([&] { return cart()->emptyCard() != nullptr; }));

        // Two books added from their pages.
        QVERIFY(openBook(QStringLiteral("svenska-i-vardagen"), QStringLiteral("bk-vardag")));
        const AppStrings strings = AppStrings::of(bookPage());
        const QString addToCart = strings.text(QStringLiteral("storeAddToCart"));
        QVERIFY(journey.waitFor([&] { return button(addToCart) != nullptr; }));
        journey.press(button(addToCart));
        QVERIFY(journey.waitFor([&] { return store.inCart(QStringLiteral("bk-vardag")); }));
        QVERIFY(openBook(QStringLiteral("fika-be-suedi"), QStringLiteral("bk-fika")));
        QVERIFY(journey.waitFor([&] { return button(addToCart) != nullptr; }));
        journey.press(button(addToCart));
        QVERIFY(journey.waitFor([&] { return store.inCart(QStringLiteral("bk-fika")); }));
        QVERIFY(journey.waitFor(
            [&] { return button(strings.text(QStringLiteral("storeViewCart"))) != nullptr; }));

        // The cart: a coupon refused with its reason, then one applied.
        journey.press(button(strings.text(QStringLiteral("storeViewCart"))));
        QVERIFY(topIs(QStringLiteral("store/cart")));
        QVERIFY(journey.waitFor([&] { return cart() && cart()->lines().size() == 2; }));
        journey.type(cart()->couponField()->editor(), QStringLiteral("NOWRUZ"));
        journey.press(cart()->applyButton());
        QVERIFY(journey.waitFor([&] { return store.couponProblem() == u"coupon_expired"; }));
        QVERIFY(journey.waitFor([&] {
            const QList<DirectedText*> texts = cart()->couponField()->findChildren<DirectedText*>();
            return std::any_of(texts.begin(), texts.end(), [&](const DirectedText* text) {
                return text->text() == strings.text(QStringLiteral("couponExpired"));
            });
        }));
        journey.type(cart()->couponField()->editor(), QStringLiteral("WELCOME10"));
        journey.press(cart()->applyButton());
        QVERIFY(journey.waitFor([&] { return cart()->removeCouponLink() != nullptr; }));
        QCOMPARE(store.quote().discount(), 20850); // 10 % of 73,500 and 135,000

        // Paid through the simulator, whose first answer fails on the way: the cart stays
        // with the payment error, and paying again pays the same order. The order page then
        // replaces the cart.
        const auto succeedButton = [&]() -> MivoButton* {
            for (MivoDialogBody* dialog : journey.window.findChildren<MivoDialogBody*>()) {
                for (MivoButton* found : dialog->findChildren<MivoButton*>()) {
                    if (found->label() == strings.text(QStringLiteral("simulateSuccess")) &&
                        found->isVisible())
                        return found;
                }
            }
            return nullptr;
        };
        const auto paidOrders = [&] {
            const QList<StoreOrder> orders = await(journey.api.storeOrders());
            return int(std::count_if(orders.begin(), orders.end(),
                                     [](const StoreOrder& order) { return order.paid(); }));
        };
        const int paidBefore = paidOrders();
        journey.service.keepRequests();
        journey.service.failNext("POST", "/api/v1/me/store/orders/{}/simulate", 503);
        journey.press(cart()->payButton());
        QVERIFY(journey.waitFor([&] { return succeedButton() != nullptr; }));
        journey.press(succeedButton());
        QVERIFY(journey.waitFor([&] { return cart()->payErrorNotice() != nullptr; }));
        QVERIFY(journey.root->navigator().pageNames().endsWith(QStringLiteral("store/cart")));
        QVERIFY(journey.waitFor([&] { return !cart()->busy() && succeedButton() == nullptr; }));
        journey.press(cart()->payButton());
        QVERIFY(journey.waitFor([&] { return succeedButton() != nullptr; }));
        journey.press(succeedButton());
        QVERIFY(journey.waitFor([&] {
            return journey.root->routerDelegate().currentUri().path().startsWith(
                QStringLiteral("/store/orders/"));
        }));
        QVERIFY(!journey.root->navigator().pageNames().contains(QStringLiteral("store/cart")));
        const QString orderId = journey.root->routerDelegate().currentUri().path().section('/', 3);
        QSet<QByteArray> keys;
        for (const FakeRequest& request : journey.service.requests()) {
            if (request.method == "POST" && request.path() == "/api/v1/me/store/orders")
                keys.insert(request.header("Idempotency-Key"));
        }
        QCOMPARE(keys.size(), 1);
        QCOMPARE(paidOrders(), paidBefore + 1);
        const QList<StoreOrder> orders = await(journey.api.storeOrders());
        QVERIFY(std::any_of(orders.begin(), orders.end(), [&](const StoreOrder& order) {
            return order.id() == orderId && order.paid();
        }));
        QVERIFY(journey.waitFor([&] { return store.owns(QStringLiteral("bk-fika")); }));

        // The bought book is owned: its page offers reading.
        QVERIFY(openBook(QStringLiteral("fika-be-suedi"), QStringLiteral("bk-fika")));
        QVERIFY(journey.waitFor([&] { return store.owns(QStringLiteral("bk-fika")); }));
        QVERIFY(journey.waitFor(
            [&] { return button(strings.text(QStringLiteral("storeRead"))) != nullptr; }));

        // A free book is claimed.
        QVERIFY(
            openBook(QStringLiteral("vazhe-haye-porkarbord-suedi"), QStringLiteral("bk-ordlista")));
        const QString claim = strings.text(QStringLiteral("storeClaim"));
        QVERIFY(journey.waitFor([&] { return button(claim) != nullptr; }));
        journey.press(button(claim));
        QVERIFY(journey.waitFor([&] { return store.owns(QStringLiteral("bk-ordlista")); }));
        QVERIFY(journey.waitFor(
            [&] { return button(strings.text(QStringLiteral("storeRead"))) != nullptr; }));
        // The keyboard, on the button that claimed it, is on "Read" in its place, in sight.
        QVERIFY(journey.waitFor([&] {
            QWidget* read = button(strings.text(QStringLiteral("storeRead")));
            const MivoScrollView* view = MivoScrollView::of(read);
            return read && journey.window.focusWidget() == read && view && view->shows(read);
        }));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
        // From the book's page, the library chosen in the side bar takes the keyboard.
        QVERIFY(journey.chooseFromTheKeyboard(2));
        QVERIFY(journey.keyboardInPage());
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // A badge celebration that went with the window ends its task from the event loop.
    QCoreApplication::processEvents();
}

// The seeded learner reads the travel guide as EPUB: turns pages with the arrow keys in its
// Persian and its Swedish chapter, searches, highlights a sentence with a note, changes the theme
// and the text size, and finds the highlight again after opening the book anew.
void TestJourney::epubReader() {
    // The reader page the EPUB reader talks to: the scripted one until the web view's page is
    // driven here too. This is the one place that chooses it.
    EpubReaderScreen::setDefaultBridgeFactory(
        [] { return std::make_unique<ScriptedEpubPage>(ScriptedEpubPage::sampleBook()); });
    struct Restore {
        ~Restore() { EpubReaderScreen::setDefaultBridgeFactory({}); }
    } restore;
    epubReaderSteps();
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

void TestJourney::epubReaderSteps() {
    Journey journey;
    journey.completeLearner(QStringLiteral("09120000009"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000009")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    const auto openBook = [&journey]() -> EpubReaderScreen* {
        journey.root->routerDelegate().go(
            MivoLinks::bookReader(QStringLiteral("bk-resguide"), QStringLiteral("epub")));
        EpubReaderScreen* reader = nullptr;
        journey.waitFor([&] {
            reader = journey.window.findChild<EpubReaderScreen*>();
            return reader && reader->isReady() && !reader->cfi().isEmpty();
        });
        return reader;
    };
    EpubReaderScreen* reader = openBook();
    QVERIFY(reader);
    auto* page = dynamic_cast<ScriptedEpubPage*>(reader->bridge());
    QVERIFY(page);
    QVERIFY(reader->rtlBook());

    // Right to left: the left arrow goes on, in the Persian chapter and in the Swedish one.
    const auto key = [&](Qt::Key pressed, int expected) {
        reader->readerFocus()->setFocus();
        QTest::keyClick(reader->readerFocus(), pressed);
        return journey.waitFor([&] { return page->page() == expected; });
    };
    // From wherever the reading state opened it, to the beginning.
    QVERIFY(reader->_command(ReaderCommand::first));
    QVERIFY(journey.waitFor([&] { return page->page() == 0 && reader->atStart(); }));
    QVERIFY(key(Qt::Key_Left, 1));
    QVERIFY(key(Qt::Key_Right, 0));
    QVERIFY(key(Qt::Key_Left, 1));
    QVERIFY(key(Qt::Key_Left, 2));
    QVERIFY(key(Qt::Key_Left, 3));
    QVERIFY(journey.waitFor([&] { return reader->chapter() == u"Fika"; }));
    QVERIFY(key(Qt::Key_Left, 4));
    QVERIFY(key(Qt::Key_Right, 3));

    // Search.
    QVERIFY(reader->_command(ReaderCommand::search));
    ReaderSearchPanel* search = reader->searchPanel();
    QVERIFY(search);
    journey.type(search->field()->editor(), QStringLiteral("fika"));
    QTest::keyClick(search->field()->editor(), Qt::Key_Return);
    QVERIFY(journey.waitFor([&] { return !reader->query().isEmpty() && !reader->isSearching(); }));
    QCOMPARE(reader->hits().size(), 2);
    journey.press(qobject_cast<MivoPressable*>(search->rows().at(0)));
    QCOMPARE(reader->openPanel(), EpubReaderScreen::Panel::none);

    // A highlight with a note, through the page's popup and the editor.
    const QString quote = QStringLiteral("Fika är en paus med kaffe.");
    page->select(quote, 3);
    QVERIFY(journey.waitFor([&] { return reader->popup().has_value(); }));
    page->choose(QStringLiteral("note"));
    HighlightEditorBody* editor = nullptr;
    QVERIFY(journey.waitFor([&] {
        editor = journey.window.findChild<HighlightEditorBody*>();
        return editor != nullptr;
    }));
    editor->choose(QStringLiteral("green"));
    journey.type(editor->noteField()->editor(), QStringLiteral("Svenska pausen"));
    const HighlightChoice choice = editor->choice();
    MivoModalRoute::close(editor, QVariant(QStringList{choice.first, choice.second}));
    QVERIFY(journey.waitFor([&] { return reader->sync()->annotations().size() == 4; }));

    // Theme and text size.
    QVERIFY(reader->_command(ReaderCommand::textSettings));
    journey.press(reader->panelBody()->findChild<MivoPressable*>(QStringLiteral("theme-sepia")));
    QCOMPARE(reader->settings().theme, QStringLiteral("sepia"));
    const int fontSize = std::min(reader->settings().fontSize + 10, 200);
    QVERIFY(reader->_command(ReaderCommand::zoomIn));
    QCOMPARE(
        QJsonValue(page->sentOf(QStringLiteral("settings")).last()),
        QJsonValue(QJsonObject{{"type", "settings"}, {"theme", "sepia"}, {"fontSize", fontSize}}));

    // The highlight reaches the service.
    QVERIFY(journey.waitFor(
        [&] { return !reader->sync()->annotations().constLast().id().startsWith(u"local-"); }));
    journey.root->routerDelegate().go(MivoLinks::library());
    QVERIFY(journey.waitFor([&] { return !journey.window.findChild<EpubReaderScreen*>(); }));

    // Opened again: the settings hold, and the highlight is listed with its note.
    reader = openBook();
    QVERIFY(reader);
    page = dynamic_cast<ScriptedEpubPage*>(reader->bridge());
    const QJsonObject open = page->sentOf(QStringLiteral("open")).first();
    QCOMPARE(open[QStringLiteral("theme")].toString(), QStringLiteral("sepia"));
    QCOMPARE(open[QStringLiteral("fontSize")].toInt(), fontSize);
    // The learner opens the panel once the book has taken the keyboard at its start, and the
    // focus guard has seen it there (a machine under load opens the book slower).
    QVERIFY(journey.waitFor([&] {
        const MivoFocusScope* scope = MivoFocusScope::of(reader);
        return scope && QApplication::focusWidget() == scope->start() &&
               MivoFocusScope::recovering() == 0;
    }));
    for (int turn = 0; turn < 12; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(reader->_command(ReaderCommand::highlights));
    QStringList quotes;
    QStringList notes;
    for (const MivoPressable* row :
         reader->panelBody()->findChildren<MivoPressable*>(QStringLiteral("highlight"))) {
        quotes << row->label();
    }
    for (const DirectedText* note :
         reader->panelBody()->findChildren<DirectedText*>(QStringLiteral("note")))
        notes << note->text();
    QVERIFY(quotes.contains(quote));
    // Listed by chapter: the guide's first chapter, then this one, then chapters the page
    // does not list.
    QCOMPARE(quotes.size(), 4);
    QCOMPARE(quotes.at(1), quote);
    QVERIFY(notes.contains(QStringLiteral("Svenska pausen")));
    const ReadingState state =
        await(journey.api.readingState(QStringLiteral("bk-resguide"), QStringLiteral("epub")));
    QVERIFY(std::any_of(state.annotations().begin(), state.annotations().end(),
                        [&](const ReadingAnnotation& annotation) {
                            return annotation.quote() == quote &&
                                   annotation.note() == u"Svenska pausen" &&
                                   annotation.color() == u"green";
                        }));

    // The service's reading part goes down; a highlight with a note is made all the same.
    journey.service.refuse([](const FakeRequest& request) {
        return request.path().contains("/me/library/bk-resguide/");
    });
    const QString offline = QStringLiteral("Vi tar en fika klockan tre.");
    QVERIFY(reader->_command(ReaderCommand::highlights)); // closes the panel
    page->select(offline, 4);
    QVERIFY(journey.waitFor([&] { return reader->popup().has_value(); }));
    page->choose(QStringLiteral("note"));
    QVERIFY(journey.waitFor([&] {
        editor = journey.window.findChild<HighlightEditorBody*>();
        return editor != nullptr;
    }));
    journey.type(editor->noteField()->editor(), QStringLiteral("Klockan tre"));
    const HighlightChoice later = editor->choice();
    MivoModalRoute::close(editor, QVariant(QStringList{later.first, later.second}));
    QVERIFY(journey.waitFor([&] { return reader->sync()->annotations().size() == 5; }));
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    QVERIFY(reader->sync()->annotations().constLast().id().startsWith(u"local-"));

    // The application is closed and started again while the service is still down; then the
    // service is back and the book is opened again.
    delete journey.root;
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    journey.root = new MivoApp(journey.api, journey.preferences, journey.channel, &journey.window);
    journey.window.layout()->addWidget(journey.root);
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    journey.service.refuse({});
    reader = openBook();
    QVERIFY(reader);
    QVERIFY(journey.waitFor([&] {
        const QList<ReadingAnnotation>& annotations = reader->sync()->annotations();
        return annotations.size() == 5 &&
               std::none_of(annotations.begin(), annotations.end(), [](const ReadingAnnotation& a) {
                   return a.id().startsWith(u"local-");
               });
    }));
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    const ReadingState back =
        await(journey.api.readingState(QStringLiteral("bk-resguide"), QStringLiteral("epub")));
    QCOMPARE(std::count_if(back.annotations().begin(), back.annotations().end(),
                           [&](const ReadingAnnotation& annotation) {
                               return annotation.quote() == offline &&
                                      annotation.note() == u"Klockan tre";
                           }),
             1);
    journey.root->routerDelegate().go(MivoLinks::library());
    QVERIFY(journey.waitFor([&] { return !journey.window.findChild<EpubReaderScreen*>(); }));
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
}

// The seeded learner's tutoring: booking a session in one of the tutor's open times and
// cancelling it, answering the practice the tutor sent back with a recording attached, and the
// tutor's review of it, played through the development service.
void TestJourney::tutoring() {
    {
        Journey journey;
        ScriptedFilePicker picker;
        journey.completeLearner(QStringLiteral("09120000011"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000011")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        journey.root->routerDelegate().go(MivoLinks::tutor());
        TutorScreen* dashboard = nullptr;
        QVERIFY(journey.waitFor([&] {
            dashboard = journey.window.findChild<TutorScreen*>();
            return dashboard && dashboard->overview() && noOutstandingReply(journey.api);
        }));
        QVERIFY(dashboard->twoColumns());
        QCOMPARE(dashboard->overview()->upcomingSessions().size(), 1);
        QCOMPARE(dashboard->reviewRows().size(), 1);
        // A badge earned on the way may be celebrated in a dialog of its own meanwhile.
        const auto answer = [&](const QString& key) {
            MivoButton* chosen = nullptr;
            const QString label = AppStrings::of(journey.root).text(key);
            journey.waitFor([&] {
                for (MivoModalRoute* route : journey.window.findChildren<MivoModalRoute*>()) {
                    if (route->isClosing())
                        continue;
                    for (MivoButton* button : route->findChildren<MivoButton*>()) {
                        if (button->label() == label && button->isVisible() &&
                            !button->rect().isEmpty())
                            chosen = button;
                    }
                }
                return chosen != nullptr;
            });
            if (chosen)
                journey.press(chosen);
            return chosen != nullptr;
        };

        // Booking: the first open time, confirmed.
        journey.press(dashboard->bookButtons().first());
        SlotPicker* times = nullptr;
        QVERIFY(journey.waitFor([&] {
            times = journey.window.findChild<SlotPicker*>();
            return times && times->isVisible() && !times->timeButtons().isEmpty() &&
                   times->timeButtons().first()->isVisible() &&
                   !times->timeButtons().first()->rect().isEmpty();
        }));
        journey.press(times->timeButtons().first());
        QVERIFY(answer(QStringLiteral("book")));
        QVERIFY(journey.waitFor([&] {
            return dashboard->overview()->upcomingSessions().size() == 2 && !dashboard->isBusy();
        }));

        // Cancelling it again: it is the later of the two.
        QCOMPARE(dashboard->cancelButtons().size(), 2);
        journey.press(dashboard->cancelButtons().last());
        QVERIFY(answer(QStringLiteral("cancelSession")));
        QVERIFY(journey.waitFor([&] {
            return dashboard->overview()->upcomingSessions().size() == 1 && !dashboard->isBusy();
        }));
        QCOMPARE(dashboard->overview()->recentSessions().first().status(),
                 QStringLiteral("cancelled"));

        // The practice the tutor asked changes for: a new attempt with a recording.
        const TutorSubmission sentBack = dashboard->overview()->submissions().first();
        QCOMPARE(sentBack.status(), QStringLiteral("changes_requested"));
        journey.root->routerDelegate().go(
            MivoLinks::practice(QStringLiteral("sv-fa"), sentBack.nodeKey()));
        TutorPracticeScreen* practice = nullptr;
        QVERIFY(journey.waitFor([&] {
            practice = journey.window.findChild<TutorPracticeScreen*>();
            return practice && !practice->isLoading() && practice->answerField();
        }));
        QFile recording(journey.folder.filePath(QStringLiteral("kvall.m4a")));
        QVERIFY(recording.open(QIODevice::WriteOnly));
        recording.write(QByteArray(2048, '\x01'));
        recording.close();
        picker.files << PickedFile{.path = recording.fileName(), .name = "kvall.m4a", .size = {}};
        journey.press(practice->attachButton());
        QVERIFY(journey.waitFor([&] { return practice->attachments().size() == 1; }));
        QVERIFY(practice->attachments().first().audio);
        journey.type(practice->answerField()->editor(),
                     QStringLiteral("På kvällen lagar jag mat och läser en bok."));
        journey.press(practice->sendButton());
        QVERIFY(journey.waitFor([&] {
            return !practice->isBusy() && !practice->isLoading() && practice->submission() &&
                   practice->submission()->status() == u"submitted";
        }));
        QVERIFY(!practice->canSend());
        QCOMPARE(practice->submission()->history().last().assetIds().size(), 1);

        // The tutor approves it; the dashboard, opened again, shows the review.
        const auto send = &ServiceCalls::_send;
        const QJsonValue review = await((journey.api.*send)(
            QStringLiteral("POST"),
            QStringLiteral("/me/tutoring/submissions/%1/review").arg(sentBack.id()),
            SendOptions::withBody(
                QJsonObject{{"outcome", "approved"}, {"feedback", "Mycket bra!"}})));
        QCOMPARE(review["status"], QJsonValue("approved"));
        // The practice's Back leads to its course; the course's Back to where the learner came
        // from, the dashboard, never into the practice again.
        MivoRouterDelegate& router = journey.root->routerDelegate();
        journey.press(practice->frame()->topBar()->backButton());
        CourseScreen* course = nullptr;
        QVERIFY(journey.waitFor([&] {
            course = journey.window.findChild<CourseScreen*>();
            return course &&
                   router.currentUri() == QUrl(MivoLinks::course(QStringLiteral("sv-fa")));
        }));
        journey.press(course->frame()->topBar()->backButton());
        QVERIFY(journey.waitFor([&] { return router.currentUri() == QUrl(MivoLinks::tutor()); }));
        journey.root->routerDelegate().go(MivoLinks::tutor());
        QVERIFY(journey.waitFor([&] {
            dashboard = journey.window.findChild<TutorScreen*>();
            return dashboard && dashboard->overview() &&
                   dashboard->overview()->submissions().first().status() == u"approved" &&
                   noOutstandingReply(journey.api);
        }));
        journey.press(dashboard->reviewRows().first());
        QVERIFY(journey.waitFor([&] {
            const auto* banner = journey.window.findChild<SubmissionStatusBanner*>();
            return banner && banner->isVisible() &&
                   banner->detailText() ==
                       AppStrings::of(journey.root).text(QStringLiteral("practiceApproved"));
        }));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The store: the home's shelves, a search, a category and an order in the list, the next page,
// clearing the filters and a book's page.
void TestJourney::storeSearchAndBrowse() {
    Journey journey;
    journey.completeLearner(QStringLiteral("09120000031"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000031")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    const auto top = [&journey] { return journey.root->navigator().pageNames().constLast(); };

    journey.root->routerDelegate().go(MivoLinks::store());
    StoreScreen* store = nullptr;
    QVERIFY(journey.waitFor([&] {
        store = journey.window.findChild<StoreScreen*>();
        return store && !store->shelves().isEmpty();
    }));
    QVERIFY(!store->quickLinks().isEmpty());
    QVERIFY(!store->shelves().constFirst()->cards().isEmpty());

    // A word from the graded readers' English titles: 26 books, 24 on the first page.
    journey.type(store->searchField()->editor(), QStringLiteral("Reader"));
    QTest::keyClick(store->searchField()->editor(), Qt::Key_Return);
    QVERIFY(journey.waitFor([&] { return top() == QStringLiteral("store/books"); }));
    StoreBrowseScreen* browse = nullptr;
    QVERIFY(journey.waitFor([&] {
        browse = journey.window.findChild<StoreBrowseScreen*>();
        return browse && !browse->isLoading() && browse->total() == 26;
    }));
    QCOMPARE(browse->books().size(), 24);
    QCOMPARE(journey.root->routerDelegate().currentUri().toString(),
             QStringLiteral("/store/books?q=Reader"));

    // Their category, then the order by title from the sheet.
    QVERIFY(
        journey.waitFor([&] { return browse->categoryPill(QStringLiteral("graded-readers")); }));
    journey.press(browse->categoryPill(QStringLiteral("graded-readers")));
    QVERIFY(journey.waitFor([&] { return !browse->isLoading(); }));
    QCOMPARE(browse->total(), 26);
    journey.press(browse->sortPill());
    MivoChoiceSheet* sheet = nullptr;
    QVERIFY(
        journey.waitFor([&] { return (sheet = journey.window.findChild<MivoChoiceSheet*>()); }));
    QCOMPARE(sheet->rows().size(), 6);
    journey.press(sheet->rows().at(5));
    QVERIFY(journey.waitFor([&] { return browse->sort() == QStringLiteral("title"); }));
    QVERIFY(journey.waitFor([&] { return !browse->isLoading(); }));
    QCOMPARE(journey.root->routerDelegate().currentUri().toString(),
             QStringLiteral("/store/books?q=Reader&category=graded-readers&sort=title"));

    // The last two books.
    QVERIFY(browse->showMoreButton());
    journey.press(browse->showMoreButton());
    QVERIFY(journey.waitFor([&] { return browse->books().size() == 26; }));
    QVERIFY(!browse->showMoreButton());

    // Nothing found, then every filter cleared: the whole store in that order.
    journey.type(browse->searchField()->editor(), QStringLiteral("zzzz"));
    QTest::keyClick(browse->searchField()->editor(), Qt::Key_Return);
    QVERIFY(journey.waitFor([&] { return !browse->isLoading() && browse->clearFiltersButton(); }));
    journey.press(browse->clearFiltersButton());
    QVERIFY(journey.waitFor([&] { return !browse->isLoading() && browse->total() == 31; }));
    QCOMPARE(journey.root->routerDelegate().currentUri().toString(),
             QStringLiteral("/store/books?sort=title"));

    // A book's page.
    StoreBookCard* card = browse->grid()->cards().constFirst();
    const QString slug = card->book().slug();
    journey.press(card);
    QVERIFY(journey.waitFor([&] { return top() == QStringLiteral("store/book/") + slug; }));
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
}

// The learner's PDF book: opened by its reader route where another session left it, searched,
// a match chosen, left and opened again where the reading stopped, which the service holds too.
void TestJourney::pdfReader() {
    {
        Journey journey;
        [&] {
            const QString phone = QStringLiteral("09120000081");
            const QString bookId = QStringLiteral("bk-sma-berattelser");
            journey.completeLearner(phone);
            {
                CoreApi client(journey.service.baseUrl(), std::make_unique<MemorySecureStore>());
                await(client.startOtp(phone));
                await(client.verifyOtp(phone, journey.lastCode));
                await(client.saveReadingPosition(bookId, QStringLiteral("pdf"), QStringLiteral("3"),
                                                 0.4, QDateTime::currentDateTimeUtc()));
            }
            QVERIFY(journey.signInWith(phone));
            QVERIFY(journey.waitForPage(QStringLiteral("home")));

            const auto reader = [&] { return journey.window.findChild<BookReaderScreen*>(); };
            journey.root->routerDelegate().go(MivoLinks::bookReader(bookId, QStringLiteral("pdf")));
            QVERIFY(journey.waitFor([&] { return reader() && reader()->isReady(); }));
            // The service's place: the book opens there when the service answers before the book
            // shows, else the banner offers it.
            QVERIFY(journey.waitFor(
                [&] { return reader()->position().page() == 3 || reader()->banner(); }));
            if (reader()->banner()) {
                QCOMPARE(reader()->remote()->locator(), QStringLiteral("3"));
                reader()->_jumpToRemote();
            }
            QVERIFY(journey.waitFor([&] { return reader()->position().page() == 3; }));
            // The learner takes the book in hand, then searches it.
            reader()->findChild<PdfViewer*>()->setFocus(Qt::MouseFocusReason);

            // A word of the first story, and its first match.
            reader()->_openPanel(BookReaderScreen::Panel::search);
            auto* search = reader()->findChild<PdfSearchView*>();
            QVERIFY(search);
            search->panel()->setText(QStringLiteral("Moses"));
            search->panel()->submit();
            QVERIFY(journey.waitFor([&] {
                return !reader()->searcher()->searching() && !search->panel()->rows().isEmpty();
            }));
            const int matchPage = reader()->searcher()->matches().first().page;
            QVERIFY(matchPage != 3);
            emit static_cast<MivoPressable*>(search->panel()->rows().first())->tapped();
            // The panel closes and the match comes into view.
            QVERIFY(journey.waitFor([&] {
                PdfViewer* viewer = reader()->viewer();
                return reader()->panel() == BookReaderScreen::Panel::none &&
                       viewer->visibleRect().intersects(viewer->pageLayout().at(matchPage - 1)) &&
                       qAbs(reader()->position().page() - matchPage) <= 1;
            }));
            QTest::qWait(400); // the move ends
            const QString left = reader()->position().locator();

            // Left: the service holds the place; opened again, the reader starts there.
            journey.root->routerDelegate().back();
            QVERIFY(journey.waitFor([&] { return !reader(); }));
            QVERIFY(journey.waitFor([&] {
                const ReadingState state =
                    await(journey.api.readingState(bookId, QStringLiteral("pdf")));
                return state.position() && state.position()->locator() == left;
            }));
            journey.root->routerDelegate().go(MivoLinks::bookReader(bookId, QStringLiteral("pdf")));
            QVERIFY(journey.waitFor([&] { return reader() && reader()->isReady(); }));
            QCOMPARE(reader()->initial()->locator(), left);

            QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
        }();
    }
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The seeded learner's shelf: a travel guide in EPUB, read on another device, and a story book in
// PDF. Filters, order and search narrow it; the highlights are one tap away; a book opens in its
// reader.
void TestJourney::libraryShelf() {
    // The guide opens in the scripted reader page, which is ready at once.
    EpubReaderScreen::setDefaultBridgeFactory(
        [] { return std::make_unique<ScriptedEpubPage>(ScriptedEpubPage::sampleBook()); });
    struct Restore {
        ~Restore() { EpubReaderScreen::setDefaultBridgeFactory({}); }
    } restore;
    {
        Journey journey;
        const QString phone = QStringLiteral("09120000021");
        journey.completeLearner(phone);
        {
            CoreApi client(journey.service.baseUrl(), std::make_unique<MemorySecureStore>());
            await(client.startOtp(phone));
            await(client.verifyOtp(phone, journey.lastCode));
            await(client.saveReadingPosition(QStringLiteral("bk-resguide"), QStringLiteral("epub"),
                                             QStringLiteral("epubcfi(/6/8!/4/2/2,/1:0)"), 0.4,
                                             QDateTime::currentDateTimeUtc()));
        }
        QVERIFY(journey.signInWith(phone));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        journey.root->routerDelegate().go(MivoLinks::library());
        LibraryScreen* library = nullptr;
        const auto shelf = [&] {
            QStringList ids;
            for (const LibraryTile* tile : library->tiles())
                ids << tile->bookId();
            return ids;
        };
        const auto pill = [&](const QString& label) -> StorePill* {
            for (StorePill* found : library->pills()) {
                if (found->label() == label)
                    return found;
            }
            return nullptr;
        };
        const auto tap = [&](MivoPressable* pressable) {
            QVERIFY(pressable);
            journey.press(pressable);
            QCoreApplication::processEvents();
        };
        QVERIFY(journey.waitFor([&] {
            library = journey.window.findChild<LibraryScreen*>();
            return library && library->body() == LibraryScreen::Body::content &&
                   library->continueTitle() && library->highlightCount();
        }));
        const AppStrings strings = AppStrings::of(library);
        QCOMPARE(library->continueTitle()->text(), QStringLiteral("راهنمای سفر به سوئد"));
        QCOMPARE(shelf(), (QStringList{"bk-resguide", "bk-sma-berattelser"}));

        tap(pill(QStringLiteral("PDF")));
        QCOMPARE(shelf(), QStringList{"bk-sma-berattelser"});
        tap(pill(QStringLiteral("PDF")));
        tap(pill(strings.text(QStringLiteral("libraryFilterReading"))));
        QCOMPARE(shelf(), QStringList{"bk-resguide"});
        tap(pill(strings.text(QStringLiteral("libraryFilterAll"))));
        tap(pill(strings.text(QStringLiteral("librarySortRecent"))));
        QCOMPARE(shelf(), (QStringList{"bk-sma-berattelser", "bk-resguide"})); // د before ر
        journey.type(library->searchField()->editor(), QStringLiteral("سفر"));
        QVERIFY(journey.waitFor([&] { return shelf() == QStringList{"bk-resguide"}; }));

        tap(library->highlightsEntry());
        QVERIFY(journey.waitFor([&] {
            return journey.root->navigator().pageNames().endsWith(
                QStringLiteral("library/highlights"));
        }));
        journey.root->routerDelegate().back();
        QVERIFY(journey.waitFor([&] {
            return journey.root->navigator().pageNames().endsWith(QStringLiteral("library"));
        }));
        // The same page kept its filters.
        QCOMPARE(journey.window.findChild<LibraryScreen*>(), library);
        QCOMPARE(shelf(), QStringList{"bk-resguide"});

        // The story book opened from the keyboard and left with Back: the keyboard is on its
        // tile again, on the shelf the page built anew meanwhile.
        journey.type(library->searchField()->editor(), QString());
        QTest::keyClick(library->searchField()->editor(), Qt::Key_Backspace);
        QVERIFY(journey.waitFor([&] { return shelf().size() == 2; }));
        const auto cover = [&]() -> QWidget* {
            for (LibraryTile* tile : library->tiles()) {
                if (tile->bookId() == u"bk-sma-berattelser")
                    return tile->coverButton();
            }
            return nullptr;
        };
        QVERIFY(journey.waitFor([&] { return cover() && cover()->isVisible(); }));
        cover()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cover(), Qt::Key_Space);
        const auto reader = [&] { return journey.window.findChild<BookReaderScreen*>(); };
        QVERIFY(journey.waitFor([&] { return reader() && reader()->isReady(); }));
        QVERIFY(journey.waitFor([&] { return reader()->viewer()->isDrawn(1); }));
        journey.root->routerDelegate().back();
        QVERIFY(journey.waitFor([&] { return !reader(); }));
        QVERIFY(journey.waitFor([&] { return QApplication::focusWidget() == cover(); }));

        // The guide, opened from the keyboard with its Read button and left with Back: the
        // keyboard is on that button again, in sight.
        const auto read = [&] { return library->continueButton(); };
        QVERIFY(journey.waitFor([&] { return read() && read()->isVisible(); }));
        read()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(read(), Qt::Key_Space);
        const auto epub = [&] { return journey.window.findChild<EpubReaderScreen*>(); };
        QVERIFY(journey.waitFor([&] { return epub() && epub()->isReady(); }));
        QVERIFY(journey.root->navigator().pageNames().endsWith(
            QStringLiteral("library/bk-resguide/read//")));
        journey.root->routerDelegate().back();
        QVERIFY(journey.waitFor([&] { return !epub(); }));
        const auto where = [] {
            QWidget* focus = QApplication::focusWidget();
            return FocusGuard::describe(focus) +
                   (focus && !inSight(focus) ? QStringLiteral(", out of sight") : QString());
        };
        QVERIFY2(journey.waitFor([&] {
            return read() && QApplication::focusWidget() == read() && inSight(read());
        }),
                 qPrintable(where()));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // Loads of the pages that went with the window end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The host's About item reaches the application through the channel: the about page opens.
void TestJourney::aboutFromMenu() {
    {
        Journey journey;
        QMainWindow host;
        QAction* about = addHostAboutMenu(host, journey.channel, QStringLiteral("Mivo"),
                                          QStringLiteral("About Mivo"));
        journey.completeLearner(QStringLiteral("09120000022"));
        QVERIFY(journey.signInWith(QStringLiteral("09120000022")));
        QVERIFY(journey.waitForPage(QStringLiteral("home")));
        about->trigger();
        QVERIFY(journey.waitFor([&] {
            return journey.root->navigator().pageNames().endsWith(QStringLiteral("about"));
        }));
        QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
    }
    // Loads of the pages that went with the window end their tasks from the event loop.
    QCoreApplication::processEvents();
}

// The same reading, on the reader page itself in its web view: the development service's guide,
// its right-to-left Persian chapters and its left-to-right Swedish one.
void TestJourney::epubReaderOnItsPage() {
    epubReaderOnItsPageSteps();
    // Dialogs that went with the window (a badge celebration) end their tasks from the event loop.
    QCoreApplication::processEvents();
}

void TestJourney::epubReaderOnItsPageSteps() {
    Journey journey;
    journey.completeLearner(QStringLiteral("09120000009"));
    QVERIFY(journey.signInWith(QStringLiteral("09120000009")));
    QVERIFY(journey.waitForPage(QStringLiteral("home")));
    // The web engine is slow to start under the sanitizers, and slower still on a busy machine.
    const auto waitLong = [](const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 90000);
    };
    const auto openBook = [&journey, &waitLong]() -> EpubReaderScreen* {
        journey.root->routerDelegate().go(
            MivoLinks::bookReader(QStringLiteral("bk-resguide"), QStringLiteral("epub")));
        EpubReaderScreen* reader = nullptr;
        waitLong([&] {
            reader = journey.window.findChild<EpubReaderScreen*>();
            return reader && reader->isReady() && !reader->cfi().isEmpty();
        });
        return reader;
    };
    const auto pageOf = [](EpubReaderScreen* reader) -> QWebEnginePage* {
        auto* bridge = dynamic_cast<NativeEpubBridge*>(reader->bridge());
        return bridge ? bridge->page() : nullptr;
    };
    const auto evaluate = [&waitLong](QWebEnginePage* page, const QString& script) {
        QVariant result;
        bool done = false;
        page->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!waitLong([&] { return done; }))
            qWarning("the reader page did not answer");
        return result;
    };
    EpubReaderScreen* reader = openBook();
    QVERIFY(reader);
    QWebEnginePage* page = pageOf(reader);
    QVERIFY(page);
    QVERIFY(reader->rtlBook());
    const QString swedish = QStringLiteral("Ett vykort från Stockholm");
    QCOMPARE(reader->contentsEntries().size(), 5);
    QCOMPARE(reader->contentsEntries().constLast().label, swedish);
    const auto chapterIndex = [&] {
        for (qsizetype i = 0; i < reader->contentsEntries().size(); ++i)
            if (reader->contentsEntries().at(i).label == reader->chapter())
                return int(i);
        return -1;
    };

    // One arrow key: the page moves on (or back) in the book, a chapter at most.
    const auto turn = [&](Qt::Key pressed, bool forward) {
        const QString before = reader->cfi();
        const double progress = reader->progress().value_or(0);
        const int chapter = chapterIndex();
        reader->readerFocus()->setFocus();
        QTest::keyClick(reader->readerFocus(), pressed);
        // A turn past a chapter's last page passes through the empty page after its text first
        // (a location naming just the chapter's body), then goes on to the next chapter.
        const auto rests = [&] {
            return reader->cfi() != before && !reader->cfi().endsWith(u"!/4)");
        };
        if (!waitLong(rests))
            return false;
        for (QString seen; seen != reader->cfi();) {
            seen = reader->cfi();
            QTest::qWait(300);
        }
        const int now = chapterIndex();
        const double at = reader->progress().value_or(0);
        return forward ? (at > progress && now >= chapter && now <= chapter + 1)
                       : (at < progress && now <= chapter && now >= chapter - 1);
    };
    QVERIFY(reader->_command(ReaderCommand::first));
    QVERIFY(waitLong([&] { return reader->atStart() && chapterIndex() == 0; }));
    // Right to left: the left arrow goes on, in the Persian chapters and in the Swedish one.
    QVERIFY(turn(Qt::Key_Left, true));
    QVERIFY(turn(Qt::Key_Right, false));
    QVERIFY(reader->atStart());
    for (int presses = 0; reader->chapter() != swedish; ++presses) {
        QVERIFY2(presses < 20, "the Swedish chapter was never reached");
        QVERIFY(turn(Qt::Key_Left, true));
    }
    QVERIFY(turn(Qt::Key_Right, false));
    QVERIFY(reader->chapter() != swedish);
    QVERIFY(turn(Qt::Key_Left, true));
    QCOMPARE(reader->chapter(), swedish);

    // Search: the old town's name is in a Persian chapter and in the Swedish one.
    QVERIFY(reader->_command(ReaderCommand::search));
    ReaderSearchPanel* search = reader->searchPanel();
    QVERIFY(search);
    journey.type(search->field()->editor(), QStringLiteral("gamla stan"));
    QTest::keyClick(search->field()->editor(), Qt::Key_Return);
    QVERIFY(waitLong([&] { return !reader->query().isEmpty() && !reader->isSearching(); }));
    QCOMPARE(reader->hits().size(), 2);
    QCOMPARE(reader->hits().at(0).chapter, reader->contentsEntries().at(1).label);
    QCOMPARE(reader->hits().at(1).chapter, swedish);
    for (const EpubReaderScreen::SearchHit& hit : reader->hits())
        QVERIFY(hit.excerpt.contains(QStringLiteral("Gamla stan")));
    journey.press(qobject_cast<MivoPressable*>(search->rows().at(0)));
    QCOMPARE(reader->openPanel(), EpubReaderScreen::Panel::none);
    QVERIFY(waitLong([&] { return chapterIndex() == 1; }));
    QVERIFY(reader->_command(ReaderCommand::last));
    QVERIFY(waitLong([&] { return reader->chapter() == swedish; }));

    // A highlight with a note: the words selected in the page, the note through the popup.
    const QString quote = QStringLiteral("Hej Mina! Nu är jag i Stockholm.");
    const QString select =
        QStringLiteral(
            "(() => { const view = document.querySelector('foliate-view');"
            " const doc = view.renderer.getContents().map(c => c.doc)"
            "   .find(d => d.documentElement.lang === 'sv');"
            " const text = doc.querySelector('section p').firstChild;"
            " const range = doc.createRange(); range.setStart(text, 0); range.setEnd(text, %1);"
            " doc.getSelection().removeAllRanges(); doc.getSelection().addRange(range);"
            " return doc.getSelection().toString() })()")
            .arg(quote.size());
    QCOMPARE(evaluate(page, select).toString(), quote);
    QVERIFY(waitLong([&] { return reader->popup() && reader->popup()->selection; }));
    QCOMPARE(reader->popup()->selection->text, quote);
    QCOMPARE(reader->popup()->selection->chapter, swedish);
    evaluate(page, QStringLiteral("document.querySelector('#popup [data-action=note]').click()"));
    HighlightEditorBody* editor = nullptr;
    QVERIFY(waitLong([&] {
        editor = journey.window.findChild<HighlightEditorBody*>();
        return editor != nullptr;
    }));
    editor->choose(QStringLiteral("blue"));
    journey.type(editor->noteField()->editor(), QStringLiteral("Ett vykort till Mina"));
    const HighlightChoice choice = editor->choice();
    MivoModalRoute::close(editor, QVariant(QStringList{choice.first, choice.second}));
    QVERIFY(waitLong([&] { return reader->sync()->annotations().size() == 4; }));

    // Theme and text size, on the page too.
    QVERIFY(reader->_command(ReaderCommand::textSettings));
    journey.press(reader->panelBody()->findChild<MivoPressable*>(QStringLiteral("theme-sepia")));
    QCOMPARE(reader->settings().theme, QStringLiteral("sepia"));
    const int fontSize = std::min(reader->settings().fontSize + 10, 200);
    QVERIFY(reader->_command(ReaderCommand::zoomIn));
    QCOMPARE(reader->settings().fontSize, fontSize);
    QVERIFY(waitLong([&] {
        return evaluate(page, QStringLiteral("document.body.className")).toString() ==
               u"theme-sepia";
    }));

    // The highlight reaches the service.
    QVERIFY(waitLong(
        [&] { return !reader->sync()->annotations().constLast().id().startsWith(u"local-"); }));
    const QString id = reader->sync()->annotations().constLast().id();
    journey.root->routerDelegate().go(MivoLinks::library());
    QVERIFY(waitLong([&] { return !journey.window.findChild<EpubReaderScreen*>(); }));

    // Opened again: the settings hold, the highlight is listed with its note, and the page knows
    // it where it was made.
    reader = openBook();
    QVERIFY(reader);
    page = pageOf(reader);
    QVERIFY(page);
    QCOMPARE(reader->settings().theme, QStringLiteral("sepia"));
    QCOMPARE(reader->settings().fontSize, fontSize);
    QCOMPARE(evaluate(page, QStringLiteral("document.body.className")).toString(),
             QStringLiteral("theme-sepia"));
    QVERIFY(reader->_command(ReaderCommand::highlights));
    QStringList notes;
    for (const DirectedText* note :
         reader->panelBody()->findChildren<DirectedText*>(QStringLiteral("note")))
        notes << note->text();
    QVERIFY(notes.contains(QStringLiteral("Ett vykort till Mina")));
    MivoPressable* row = nullptr;
    for (MivoPressable* each :
         reader->panelBody()->findChildren<MivoPressable*>(QStringLiteral("highlight")))
        if (each->label() == quote)
            row = each;
    QVERIFY(row);
    journey.press(row);
    QVERIFY(waitLong([&] { return reader->chapter() == swedish; }));
    QCOMPARE(evaluate(page, select).toString(), quote);
    QVERIFY(waitLong([&] { return reader->popup() && reader->popup()->highlightId == id; }));
    const ReadingState state =
        await(journey.api.readingState(QStringLiteral("bk-resguide"), QStringLiteral("epub")));
    QVERIFY(std::any_of(state.annotations().begin(), state.annotations().end(),
                        [&](const ReadingAnnotation& annotation) {
                            return annotation.id() == id && annotation.quote() == quote &&
                                   annotation.note() == u"Ett vykort till Mina" &&
                                   annotation.color() == u"blue" && annotation.chapter() == swedish;
                        }));
    // Leaving reports the time read; nothing is left waiting on the service.
    journey.root->routerDelegate().go(MivoLinks::library());
    QVERIFY(waitLong([&] { return !journey.window.findChild<EpubReaderScreen*>(); }));
    QVERIFY(journey.waitFor([&] { return noOutstandingReply(journey.api); }));
}

MIVO_EPUB_TEST_MAIN(TestJourney)

#include "tst_journey.moc"
