#include "accessibility_walk.h"
#include "animation_clock.h"
#include "app_root.h"
#include "focus_guard.h"
#include "heard_step.h"
#include "kit_input.h"
#include "l10n/app_strings.h"
#include "language_tables.h"
#include "message_capture.h"
#include "screen_fixture.h"
#include "screens/sign_in_screen.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_spinner.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/motion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <optional>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(mivo::test::FakeReply)

namespace {

// The sign-in page of a signed-out root over the fake service.
struct SignInPage {
    AppRoot root;
    SignInScreen* screen = nullptr;

    explicit SignInPage(QSize size = QSize(1280, 800), bool persianInterface = true)
        : root(false, size) {
        if (!persianInterface)
            await(root.root->session().changeLocale(QLocale(QLocale::English)));
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [this] { return (screen = root.window.findChild<SignInScreen*>()) != nullptr; });
    }

    void typePhone(const QString& phone) {
        screen->phoneField()->editor()->setFocus();
        typeText(screen->phoneField()->editor(), phone);
    }
    void typeCode(const QString& code) {
        screen->codeField()->editor()->setFocus();
        typeText(screen->codeField()->editor(), code);
    }
    void press(MivoPressable* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Sends a code for the phone and waits for the code step.
    bool reachCodeStep(const QString& phone = QStringLiteral("09121234567")) {
        root.fake.set("POST", "/api/v1/auth/start", FakeReply::json(QJsonObject{}));
        typePhone(phone);
        press(screen->primaryButton());
        return QTest::qWaitFor([this] { return screen->codeSent() && !screen->isBusy(); });
    }
};

} // namespace

class TestSignInScreen : public QObject {
    Q_OBJECT

private slots:
    void maskedPhone_data();
    void maskedPhone();
    void clock_data();
    void clock();
    void maskedPhoneReadsLeftToRightInPersianText();
    void layoutByWidth_data();
    void layoutByWidth();
    void failingCatalogueLeavesNoCounts();
    void countsPerLanguageFromTheCatalogue();
    void catalogueWaitsForTheFirstFrame();
    void blankPhoneSendsNothing();
    void sentCodeStartsTheCountdown();
    void verifyFailures_data();
    void verifyFailures();
    void incompleteCodeDoesNotVerify();
    void differentPhoneKeepsTheNumber();
    void theStepsFadeIntoEachOtherWhole();
    void failedRequestShowsTheError();
    void tabFollowsTheReadingOrder_data();
    void tabFollowsTheReadingOrder();
    void pageTakesTheKeyboard_data();
    void pageTakesTheKeyboard();
    void keyboardStaysOnItsControl_data();
    void keyboardStaysOnItsControl();
    void narrowPageKeepsClearOfTheWindowButtons();
    void errorIsAnnouncedOnceWithItsText_data();
    void errorIsAnnouncedOnceWithItsText();
    void spokenTextsAreInTheInterfaceLanguage();
};

void TestSignInScreen::maskedPhone_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eight, trimmed, Persian")
        << true << "  12345678  " << QStringLiteral("۱۲۳۴ \u2022\u2022\u2022 ۵۶۷۸");
    QTest::newRow("eight, English")
        << false << "12345678" << QStringLiteral("1234 \u2022\u2022\u2022 5678");
    QTest::newRow("seven overlaps")
        << false << "1234567" << QStringLiteral("1234 \u2022\u2022\u2022 4567");
    QTest::newRow("six whole") << false << "123456" << QStringLiteral("123456");
    QTest::newRow("six whole, Persian") << true << " 123456" << QStringLiteral("۱۲۳۴۵۶");
}

void TestSignInScreen::maskedPhone() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, phone);
    QFETCH(QString, shown);
    QCOMPARE(SignInScreen::_maskedPhone(persianInterface ? persian() : english(), phone),
             QStringLiteral("\u2066") + shown + QStringLiteral("\u2069"));
}

void TestSignInScreen::clock_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("minute") << false << 60 << "1:00";
    QTest::newRow("59") << false << 59 << "0:59";
    QTest::newRow("5") << false << 5 << "0:05";
    QTest::newRow("0") << false << 0 << "0:00";
    QTest::newRow("Persian digits") << true << 60 << QStringLiteral("۱:۰۰");
}

void TestSignInScreen::clock() {
    QFETCH(bool, persianInterface);
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    QCOMPARE(SignInScreen::_clock(persianInterface ? persian() : english(), seconds), shown);
}

// Inside right-to-left Persian text the isolated number keeps its own order: its first digit
// stands left of its last one.
void TestSignInScreen::maskedPhoneReadsLeftToRightInPersianText() {
    const QString masked = SignInScreen::_maskedPhone(persian(), QStringLiteral("09121234567"));
    const QString sentence = persian().text(QStringLiteral("codeSentTo"), {{"phone", masked}});
    QVERIFY(sentence.contains(masked));
    QTextLayout layout(sentence, QFont());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
    const int start = int(sentence.indexOf(masked)) + 1; // past U+2066
    const qreal first = line.cursorToX(start + 1);       // inside "۰۹۱۲"
    const qreal bullets = line.cursorToX(start + 6);     // between the bullets
    const qreal last = line.cursorToX(start + 10);       // inside "۴۵۶۷"
    QVERIFY2(first < bullets && bullets < last,
             qPrintable(QStringLiteral("%1 %2 %3").arg(first).arg(bullets).arg(last)));
    // And the number sits inside the Persian words, which run from the right.
    const qreal sentenceStart = line.cursorToX(0);
    QVERIFY(sentenceStart > last);
}

void TestSignInScreen::layoutByWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("wide");
    QTest::newRow("899 rtl") << 899 << int(Qt::RightToLeft) << false;
    QTest::newRow("900 rtl") << 900 << int(Qt::RightToLeft) << true;
    QTest::newRow("899 ltr") << 899 << int(Qt::LeftToRight) << false;
    QTest::newRow("900 ltr") << 900 << int(Qt::LeftToRight) << true;
}

void TestSignInScreen::layoutByWidth() {
    QFETCH(int, width);
    QFETCH(int, direction);
    QFETCH(bool, wide);
    ScreenFixture fixture({.phase = SessionPhase::signedOut, .account = std::nullopt});
    fixture.setDirection(Qt::LayoutDirection(direction));
    auto* screen = fixture.make<SignInScreen>();
    fixture.show(QSize(width, 760));
    QCOMPARE(screen->isWide(), wide);
    QCOMPARE(screen->brandField() != nullptr, wide);
    QCOMPARE(screen->phoneHero() != nullptr, !wide);

    const auto xOf = [&](QWidget* widget) { return widget->mapTo(&fixture.window, QPoint()).x(); };
    const bool rtl = direction == Qt::RightToLeft;
    QWidget* form = screen->form();
    if (wide) {
        // 5 to 6: the form's column on the start side, the brand field on the end side.
        signin::BrandField* brand = screen->brandField();
        QVERIFY(qAbs(brand->width() - width * 6 / 11) <= 2);
        QCOMPARE(xOf(brand) < xOf(form), rtl);
        QVERIFY(form->width() <= 400);
        QVERIFY(brand->hero()->isVisible());
    } else {
        QVERIFY(form->width() <= 480);
        QVERIFY(screen->phoneHero()->isVisible());
        // The hero stands above the form.
        QVERIFY(screen->phoneHero()->mapTo(&fixture.window, QPoint()).y() <
                form->mapTo(&fixture.window, QPoint()).y());
    }
    // The language switch is at the end side, above the form.
    QWidget* toggle = screen->languageSwitch();
    QVERIFY(toggle->isVisible());
    QCOMPARE(xOf(toggle) + toggle->width() / 2 < xOf(form) + form->width() / 2, rtl);
    // The window's focus chain, which Tab follows from nothing focused: the language switch,
    // then wide the phone field, narrow the phrase block's first chip above the form.
    QWidget* next = toggle->nextInFocusChain();
    while (next && next->focusPolicy() == Qt::NoFocus)
        next = next->nextInFocusChain();
    QCOMPARE(next, wide ? static_cast<QWidget*>(screen->phoneField()->editor())
                        : screen->phoneHero()->chips()->chips().first());
    QTest::qWait(300); // the catalogue's request fails before the fixture goes
}

void TestSignInScreen::failingCatalogueLeavesNoCounts() {
    // The fixture's client reaches no service: the catalogue fails by transport.
    ScreenFixture fixture({.phase = SessionPhase::signedOut, .account = std::nullopt});
    auto* screen = fixture.make<SignInScreen>();
    fixture.show(QSize(1200, 800));
    QTest::qWait(300);
    QVERIFY(!screen->lessonCounts());
    QVERIFY(!screen->error());
    for (signin::LanguageChip* chip : screen->brandField()->chips()->chips()) {
        QVERIFY(!chip->inputs().subLabel);
        QCOMPARE(chip->targetOpacity(), chip->inputs().selected ? 1.0 : 0.6);
    }
    QVERIFY(screen->primaryButton()->isEnabled());
}

void TestSignInScreen::countsPerLanguageFromTheCatalogue() {
    AppRoot root(false);
    const auto course = [](const char* code, const char* title, int lessons) {
        return QJsonObject{{"id", code + QString::number(lessons)},
                           {"code", code},
                           {"title", title},
                           {"lesson_count", lessons}};
    };
    root.fake.on(
        "GET", "/api/v1/courses",
        FakeReply::json(QJsonArray{course("sv", "Svenska A1", 12), course("sv", "Svenska A2", 8),
                                   course("xx", "Klingon", 40), course("de", "Deutsch", 0)}));
    // A new page loads the counts when it is made.
    await(root.root->session().changeLocale(QLocale(QLocale::English)));
    // A second sign-in page, made beside the page stack, takes the keyboard into its field.
    FocusGuard::Pause outsideTheStack("a page made outside the page stack");
    auto* screen = new SignInScreen(root.root);
    screen->resize(1200, 800);
    screen->show();
    QVERIFY(QTest::qWaitFor([screen] { return screen->lessonCounts().has_value(); }));
    const QHash<QString, int> expected{{"Svenska", 20}, {"Deutsch", 0}};
    QCOMPARE(*screen->lessonCounts(), expected);
    const QList<signin::LanguageChip*> chips = screen->brandField()->chips()->chips();
    QCOMPARE(chips[0]->inputs().subLabel, std::optional<QString>("20 lessons"));
    QCOMPARE(chips[2]->inputs().subLabel, std::optional<QString>("Soon"));
    QVERIFY(chips[2]->inputs().soon);
    QCOMPARE(chips[2]->targetOpacity(), 0.4);
    QCOMPARE(chips[3]->inputs().subLabel, std::optional<QString>("Soon"));
    delete screen;
}

// The catalogue's request (and the secure transport it starts) stays off the way to the page's
// first frame: it goes out once the page has been painted.
void TestSignInScreen::catalogueWaitsForTheFirstFrame() {
    FakeService fake;
    fake.on("GET", "/api/v1/courses", FakeReply::json(QJsonArray{}));
    ScreenFixture fixture(
        {.phase = SessionPhase::signedOut, .account = std::nullopt, .service = fake.baseUrl()});
    auto* screen = fixture.make<SignInScreen>();
    QTest::qWait(100);
    QVERIFY(fake.requestsTo("/api/v1/courses").isEmpty());
    fixture.show(QSize(1200, 800));
    QVERIFY(QTest::qWaitFor([screen] { return screen->lessonCounts().has_value(); }));
    QCOMPARE(fake.requestsTo("/api/v1/courses").size(), 1);
    // Later frames ask for nothing more.
    screen->repaint();
    QTest::qWait(100);
    QCOMPARE(fake.requestsTo("/api/v1/courses").size(), 1);
}

void TestSignInScreen::blankPhoneSendsNothing() {
    SignInPage page;
    page.typePhone(QStringLiteral("   "));
    page.press(page.screen->primaryButton());
    QTest::qWait(100);
    QVERIFY(page.root.fake.requestsTo("/api/v1/auth/start").isEmpty());
    QVERIFY(!page.screen->isBusy());
    QVERIFY(!page.screen->error());
    QVERIFY(!page.screen->notice()->isVisible());
}

void TestSignInScreen::sentCodeStartsTheCountdown() {
    SignInPage page(QSize(1280, 800), false);
    page.screen->setCountdownInterval(20);
    QVERIFY(page.reachCodeStep(QStringLiteral(" 12345678 ")));
    const QList<FakeRequest> sent = page.root.fake.requestsTo("/api/v1/auth/start");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(sent[0].body)["phone"].toString(), "12345678");
    QVERIFY(page.screen->subtitle()->text().contains(
        QStringLiteral("\u20661234 \u2022\u2022\u2022 5678\u2069")));
    // Counting down from a minute, the resend link in its place at 0.
    QVERIFY(page.screen->secondsLeft() > 40);
    QVERIFY(page.screen->countdownText()->isVisible());
    QVERIFY(!page.screen->resendLink()->isVisible());
    QVERIFY(QTest::qWaitFor([&page] { return page.screen->secondsLeft() == 0; }, 5000));
    QVERIFY(!page.screen->countdownText()->isVisible());
    QVERIFY(page.screen->resendLink()->isVisible());

    // A failed resend keeps the step, the code and the link.
    page.typeCode(QStringLiteral("123"));
    page.root.fake.set("POST", "/api/v1/auth/start",
                       FakeReply::json(QJsonObject{{"code", "too_many_attempts"}}, 429));
    page.press(page.screen->resendLink());
    QVERIFY(QTest::qWaitFor([&page] { return page.screen->error().has_value(); }));
    QVERIFY(page.screen->codeSent());
    QCOMPARE(page.screen->codeField()->text(), "123");
    QVERIFY(page.screen->resendLink()->isVisible());
    QVERIFY(page.screen->notice()->isVisible());

    // A successful resend restarts the minute and empties the boxes.
    page.screen->setCountdownInterval(1000);
    page.root.fake.set("POST", "/api/v1/auth/start", FakeReply::json(QJsonObject{}));
    page.press(page.screen->resendLink());
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->error() && !page.screen->isBusy(); }));
    QCOMPARE(page.screen->secondsLeft(), 60);
    QCOMPARE(page.screen->countdownText()->text(), "Resend code in 1:00");
    QCOMPARE(page.screen->codeField()->text(), "");
}

void TestSignInScreen::verifyFailures_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<bool>("marked");
    QTest::newRow("invalid code") << FakeReply::json(QJsonObject{{"code", "invalid_code"}}, 400)
                                  << "errorInvalidCode" << true;
    QTest::newRow("other refusal")
        << FakeReply::json(QJsonObject{{"code", "too_many_attempts"}}, 429) << "" << false;
    FakeReply late = FakeReply::json(QJsonObject{});
    late.delay = std::chrono::milliseconds(3000);
    QTest::newRow("time-out") << late << "errorTimeout" << false;
}

void TestSignInScreen::verifyFailures() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, messageKey);
    QFETCH(bool, marked);
    SignInPage page;
    QVERIFY(page.reachCodeStep());
    page.root.fake.set("POST", "/api/v1/auth/verify", reply);
    page.typeCode(QStringLiteral("123456")); // the sixth digit verifies
    QVERIFY(page.screen->isBusy());
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }, 8000));
    QCOMPARE(page.root.fake.requestsTo("/api/v1/auth/verify").size(), 1);
    QCOMPARE(page.screen->codeInvalid(), marked);
    QVERIFY(page.screen->error());
    if (!messageKey.isEmpty())
        QCOMPARE(*page.screen->error(), persian().text(messageKey));
    QCOMPARE(page.screen->codeField()->text(), "123456");
    QVERIFY(page.screen->notice()->isVisible());

    // The notice follows a change of language.
    await(page.root.root->session().changeLocale(QLocale(QLocale::English)));
    if (!messageKey.isEmpty())
        QTRY_COMPARE(page.screen->error().value_or(QString()), english().text(messageKey));
    QTRY_VERIFY(page.screen->notice()->isVisible());
    const auto* shown = page.screen->notice()->findChild<DirectedText*>();
    QVERIFY(shown);
    QCOMPARE(shown->text(), page.screen->error().value_or(QString()));
    QCOMPARE(AppStrings::of(page.screen).languageCode(), QStringLiteral("en"));
}

void TestSignInScreen::incompleteCodeDoesNotVerify() {
    SignInPage page;
    QVERIFY(page.reachCodeStep());
    page.typeCode(QStringLiteral("12345"));
    page.press(page.screen->primaryButton());
    QTest::qWait(100);
    QVERIFY(page.root.fake.requestsTo("/api/v1/auth/verify").isEmpty());
    QVERIFY(!page.screen->isBusy());
}

void TestSignInScreen::differentPhoneKeepsTheNumber() {
    SignInPage page;
    QVERIFY(page.reachCodeStep(QStringLiteral("09121234567")));
    page.root.fake.set("POST", "/api/v1/auth/verify",
                       FakeReply::json(QJsonObject{{"code", "invalid_code"}}, 400));
    page.typeCode(QStringLiteral("111111"));
    QVERIFY(QTest::qWaitFor([&page] { return page.screen->codeInvalid(); }));
    page.press(page.screen->differentPhoneLink());
    QVERIFY(!page.screen->codeSent());
    QVERIFY(!page.screen->error());
    QVERIFY(!page.screen->codeInvalid());
    QCOMPARE(page.screen->secondsLeft(), 0);
    QCOMPARE(page.screen->phoneField()->text(), "09121234567");
    QVERIFY(!page.screen->notice()->isVisible());
    // Back on the code step, the boxes are empty.
    QVERIFY(page.reachCodeStep(QString()));
    QCOMPARE(page.screen->codeField()->text(), "");
}

// The code step fades into the phone step and back. The code boxes hide their editor behind an
// effect of its own; each frame of the fades paints every form whole, no painter being refused
// for that editor (which would leave the boxes unpainted for the frame).
void TestSignInScreen::theStepsFadeIntoEachOtherWhole() {
    SignInPage page(QSize(420, 800));
    QVERIFY(page.reachCodeStep());
    MivoMotion::setReduced(false);
    AnimationClock clock;
    MessageCapture messages;
    const auto fade = [&] {
        for (int elapsed = 0; elapsed <= 240; elapsed += 20) {
            page.root.window.repaint();
            clock.advance(std::chrono::milliseconds(20));
        }
    };
    page.press(page.screen->differentPhoneLink());
    fade();
    QVERIFY(page.reachCodeStep(QString()));
    fade();
    MivoMotion::setReduced(true);
    QCOMPARE(messages.messages().filter(QStringLiteral("QPainter")), QStringList());
}

void TestSignInScreen::failedRequestShowsTheError() {
    SignInPage page(QSize(600, 800));
    page.root.fake.set("POST", "/api/v1/auth/start",
                       FakeReply::json(QJsonObject{{"code", "invalid_phone"}}, 422));
    page.typePhone(QStringLiteral("12"));
    page.press(page.screen->primaryButton());
    QVERIFY(page.screen->isBusy());
    QVERIFY(!page.screen->phoneField()->isEnabled());
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }));
    QVERIFY(!page.screen->codeSent());
    QCOMPARE(*page.screen->error(), persian().text(QStringLiteral("errorInvalidPhone")));
    QVERIFY(page.screen->notice()->isVisible());
    QVERIFY(page.screen->phoneField()->isEnabled());
}

void TestSignInScreen::tabFollowsTheReadingOrder_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<bool>("codeStep");
    QTest::newRow("wide, Persian") << 1280 << true << false;
    QTest::newRow("wide, English") << 1280 << false << false;
    QTest::newRow("narrow, Persian") << 600 << true << false;
    QTest::newRow("narrow, English") << 600 << false << false;
    QTest::newRow("420, Persian") << 420 << true << false;
    QTest::newRow("420, English") << 420 << false << false;
    QTest::newRow("wide, code step") << 1280 << true << true;
    QTest::newRow("narrow, code step") << 600 << true << true;
}

// From the language switch at the top, Tab visits the page as it reads: wide, the form from its
// top, then the brand panel beside it; narrow, the phrase block's chips, then the form below
// them. Shift+Tab walks the same way back.
void TestSignInScreen::tabFollowsTheReadingOrder() {
    QFETCH(int, width);
    QFETCH(bool, persianInterface);
    QFETCH(bool, codeStep);
    MivoMotion::setReduced(true);
    SignInPage page(QSize(width, 800), persianInterface);
    if (codeStep)
        QVERIFY(page.reachCodeStep());
    SignInScreen* screen = page.screen;

    QList<QWidget*> form;
    if (codeStep)
        form << screen->codeField()->editor() << screen->differentPhoneLink();
    else
        form << screen->phoneField()->editor();
    form << screen->primaryButton();
    if (!codeStep && width < SignInScreen::wideFrom)
        form << screen->form()->findChildren<MivoButton*>().last(); // the sample lesson
    QList<QWidget*> expected{screen->languageSwitch()};
    if (signin::BrandField* brand = screen->brandField()) {
        expected << form;
        for (signin::LanguageChip* chip : brand->chips()->chips())
            expected << chip;
        expected << brand->hero();
    } else {
        for (signin::LanguageChip* chip : screen->phoneHero()->chips()->chips())
            expected << chip;
        expected << screen->phoneHero()->chips()->more() << form;
    }

    page.root.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.root.window));
    screen->languageSwitch()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{QApplication::focusWidget()};
    visited << walkKeys(int(expected.size()) - 1);
    const auto names = [](const QList<QWidget*>& widgets) {
        QStringList out;
        for (QWidget* widget : widgets)
            out << (widget ? QString::fromLatin1(widget->metaObject()->className()) : u"-"_s);
        return out.join(u' ');
    };
    QVERIFY2(visited == expected, qPrintable(names(visited) + u" / "_s + names(expected)));
    QList<QWidget*> back = walkKeys(int(expected.size()) - 1, Qt::ShiftModifier);
    back.prepend(expected.last());
    std::reverse(back.begin(), back.end());
    QVERIFY2(back == expected, qPrintable(names(back) + u" / "_s + names(expected)));
    MivoMotion::setReduced(false);
}

void TestSignInScreen::pageTakesTheKeyboard_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("backFromTheCode"); // else as the page first shows
    QTest::addColumn<int>("resizedTo"); // the width the window takes once the page shows; 0: none
    QTest::newRow("shown, 1200, Persian") << 1200 << int(Qt::RightToLeft) << false << 0;
    QTest::newRow("shown, 1200, English") << 1200 << int(Qt::LeftToRight) << false << 0;
    QTest::newRow("shown, 420, Persian") << 420 << int(Qt::RightToLeft) << false << 0;
    QTest::newRow("shown, 420, English") << 420 << int(Qt::LeftToRight) << false << 0;
    QTest::newRow("different phone, 1200") << 1200 << int(Qt::RightToLeft) << true << 0;
    QTest::newRow("different phone, 420") << 420 << int(Qt::LeftToRight) << true << 0;
    // A first start opens the window wide; the learner (or the window manager) narrows it.
    QTest::newRow("shown, 1200, then 420, Persian") << 1200 << int(Qt::RightToLeft) << false << 420;
    QTest::newRow("shown, 1200, then 420, English") << 1200 << int(Qt::LeftToRight) << false << 420;
    QTest::newRow("shown, 420, then 1200, Persian") << 420 << int(Qt::RightToLeft) << false << 1200;
}

// The page takes the keyboard as it shows, at every width, on its phone field, the page's entry
// (narrow, not on the language switch above the form, where Space would change the language).
// Going back from the code step by its link, which goes with that step, gives the keyboard to
// the phone field, the one control a screen reader hears. A window that crosses from one width to
// the other lays the page out again, and the keyboard stays in it. Left without the focus, the next
// Tab would start over from the window's buttons.
void TestSignInScreen::pageTakesTheKeyboard() {
    QFETCH(int, width);
    QFETCH(int, direction);
    QFETCH(bool, backFromTheCode);
    QFETCH(int, resizedTo);
    std::optional<ScreenFixture> fixture;
    std::optional<SignInPage> page;
    QWidget* window = nullptr;
    SignInScreen* screen = nullptr;
    if (backFromTheCode) {
        page.emplace(QSize(width, 800), direction == Qt::RightToLeft);
        window = &page->root.window;
        screen = page->screen;
    } else {
        fixture.emplace(CannedState{.phase = SessionPhase::signedOut, .account = std::nullopt});
        fixture->setDirection(Qt::LayoutDirection(direction));
        fixture->show(QSize(width, 800));
        window = &fixture->window;
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (!backFromTheCode) {
        // The page arrives in the window the learner is in.
        screen = fixture->make<SignInScreen>();
        screen->setGeometry(window->rect());
        screen->show();
    }
    if (resizedTo) {
        QTRY_VERIFY(QApplication::focusWidget() &&
                    screen->isAncestorOf(QApplication::focusWidget()));
        window->resize(resizedTo, 800);
        screen->setGeometry(window->rect());
    }
    QWidget* expected = screen->phoneField()->editor();
    if (backFromTheCode) {
        QVERIFY(page->reachCodeStep());
        screen->differentPhoneLink()->setFocus(Qt::TabFocusReason);
        FocusGuard::listen();
        QTest::keyClick(screen->differentPhoneLink(), Qt::Key_Space);
        QVERIFY(!screen->codeSent());
        expected = screen->phoneField()->editor();
    }
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    if (backFromTheCode) {
        // Heard: the phone field, not the link again as its step goes.
        QTest::qWait(50);
        const QString wrong = heardStepFault({expected});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // The next Tab goes on inside the page.
    const QList<QWidget*> next = walkKeys(1);
    QVERIFY(!next.isEmpty() && next.first() && screen->isAncestorOf(next.first()));
    QTest::qWait(300); // the catalogue's request fails before the fixture goes
}

void TestSignInScreen::keyboardStaysOnItsControl_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("persian");
    QTest::newRow("short phone and Enter, wide") << "phone" << 1280 << true;
    QTest::newRow("short phone and Enter, narrow") << "phone" << 420 << true;
    QTest::newRow("short phone and Enter, English") << "phone" << 1280 << false;
    QTest::newRow("wrong code") << "code" << 1280 << true;
    QTest::newRow("wrong code, narrow, English") << "code" << 420 << false;
    QTest::newRow("wrong code by its button") << "codeButton" << 1280 << true;
    QTest::newRow("code sent, wide") << "sent" << 1280 << true;
    QTest::newRow("code sent, narrow") << "sent" << 420 << true;
    QTest::newRow("code sent, English") << "sent" << 1280 << false;
    QTest::newRow("code sent by its button") << "sentButton" << 420 << true;
    QTest::newRow("language switch, wide") << "switch" << 1280 << true;
    QTest::newRow("language switch, narrow") << "switch" << 420 << true;
}

// A change made from the keyboard leaves the keyboard on the control in question: a refused
// request turns the form off while it runs and gives the focus back to its field, a code sent
// takes it from the phone to the code by way of the button sending it only (a screen reader
// reads every stop on the way), and the language switch, made again in the new language, keeps
// it, with no stop on the way. Left nowhere, the next Tab would start over from the window's own
// buttons. A screen reader hears the button the request waits on once (not again as it loads or
// comes back), then the control the keyboard lands on; a request sent from its button keeps the
// keyboard there, heard no more, until the step goes on.
void TestSignInScreen::keyboardStaysOnItsControl() {
    QFETCH(QString, change);
    QFETCH(int, width);
    QFETCH(bool, persian);
    SignInPage page(QSize(width, 800), persian);
    page.root.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.root.window));
    SignInScreen* screen = page.screen;
    std::function<QWidget*()> expected;
    QList<Told> told; // what a screen reader hears, in order
    if (change == u"phone") {
        page.root.fake.set("POST", "/api/v1/auth/start",
                           FakeReply::json(QJsonObject{{"code", "invalid_phone"}}, 422));
        page.typePhone(QStringLiteral("12"));
        FocusGuard::listen();
        QTest::keyClick(screen->phoneField()->editor(), Qt::Key_Return);
        QVERIFY(screen->isBusy());
        QVERIFY(QTest::qWaitFor([screen] { return !screen->isBusy(); }));
        QVERIFY(screen->error());
        expected = [screen] { return screen->phoneField()->editor(); };
        told = {screen->primaryButton(), screen->phoneField()->editor()};
    } else if (change == u"code" || change == u"codeButton") {
        QVERIFY(page.reachCodeStep());
        page.root.fake.set("POST", "/api/v1/auth/verify",
                           FakeReply::json(QJsonObject{{"code", "invalid_code"}}, 400));
        page.typeCode(QStringLiteral("11111"));
        if (change == u"codeButton") {
            // Verified once by the sixth digit and refused; then again from the button.
            QTest::keyClick(screen->codeField()->editor(), Qt::Key_1);
            QVERIFY(QTest::qWaitFor([screen] { return screen->codeInvalid(); }));
            screen->primaryButton()->setFocus(Qt::TabFocusReason);
            FocusGuard::listen();
            QTest::keyClick(screen->primaryButton(), Qt::Key_Space);
            expected = [screen] { return screen->primaryButton(); };
        } else {
            FocusGuard::listen();
            QTest::keyClick(screen->codeField()->editor(), Qt::Key_1); // the sixth digit verifies
            expected = [screen] { return screen->codeField()->editor(); };
            told = {screen->primaryButton(), screen->codeField()->editor()};
        }
        QVERIFY(screen->isBusy());
        QVERIFY(QTest::qWaitFor([screen] { return !screen->isBusy(); }));
        QVERIFY(screen->codeInvalid());
    } else if (change == u"sent" || change == u"sentButton") {
        page.root.fake.set("POST", "/api/v1/auth/start", FakeReply::json(QJsonObject{}));
        page.typePhone(QStringLiteral("09121234567"));
        QWidget* phone = screen->phoneField()->editor();
        QWidget* send = screen->primaryButton();
        if (change == u"sentButton")
            send->setFocus(Qt::TabFocusReason);
        else
            told = {send}; // as the phone field turns off; gone with its form since
        QList<QPointer<QWidget>> passed;
        const QMetaObject::Connection watch =
            connect(qApp, &QApplication::focusChanged, this,
                    [&passed](QWidget*, QWidget* now) { passed << QPointer<QWidget>(now); });
        FocusGuard::listen();
        if (change == u"sentButton")
            QTest::keyClick(send, Qt::Key_Space);
        else
            QTest::keyClick(phone, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([screen] { return screen->codeSent() && !screen->isBusy(); }));
        QTRY_COMPARE(QApplication::focusWidget(), screen->codeField()->editor());
        disconnect(watch);
        for (const QPointer<QWidget>& stop : passed)
            QVERIFY2(!stop || stop == screen->codeField()->editor() || stop == send,
                     qPrintable(FocusGuard::describe(stop)));
        expected = [screen] { return screen->codeField()->editor(); };
        told.append(screen->codeField()->editor());
    } else {
        screen->languageSwitch()->setFocus(Qt::TabFocusReason);
        QList<QPointer<QWidget>> passed;
        const QMetaObject::Connection watch =
            connect(qApp, &QApplication::focusChanged, this,
                    [&passed](QWidget*, QWidget* now) { passed << QPointer<QWidget>(now); });
        QTest::keyClick(screen->languageSwitch(), Qt::Key_Space);
        QTRY_COMPARE(AppStrings::of(screen).languageCode(), QStringLiteral("en"));
        QTRY_COMPARE(QApplication::focusWidget(), screen->languageSwitch());
        disconnect(watch);
        // Straight to the switch made again: not by way of the phone field (read out first).
        for (const QPointer<QWidget>& stop : passed)
            QVERIFY2(!stop || stop == screen->languageSwitch(),
                     qPrintable(FocusGuard::describe(stop)));
        expected = [screen] { return screen->languageSwitch(); };
    }
    QTRY_COMPARE(QApplication::focusWidget(), expected());
    if (change != u"switch") {
        QTest::qWait(50); // what the form does once settled, heard too
        const QString wrong = heardStepFault(told);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // The next Tab goes on inside the page.
    const QList<QWidget*> next = walkKeys(1);
    QVERIFY(!next.isEmpty() && next.first() && screen->isAncestorOf(next.first()));
}

// The window's own buttons stand over the top 32 px of the window. The narrow page starts below
// them and scrolls under them, but a control Tab reaches is shown clear of them: the phone field
// the page starts on, and the language switch at the top when the learner comes back to it from
// the end of the page.
void TestSignInScreen::narrowPageKeepsClearOfTheWindowButtons() {
    SignInPage page(QSize(420, 520));
    page.root.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.root.window));
    SignInScreen* screen = page.screen;
    QVERIFY(!screen->brandField());
    const auto topOf = [&page](const QWidget* widget) {
        return widget->mapTo(&page.root.window, QPoint()).y();
    };
    QTRY_COMPARE(QApplication::focusWidget(), screen->phoneField()->editor());
    QTRY_VERIFY2(topOf(screen->phoneField()) >= 32,
                 qPrintable(QString::number(topOf(screen->phoneField()))));
    QWidget* last = screen->form()->findChildren<MivoButton*>().last(); // the sample lesson
    last->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(topOf(screen->languageSwitch()) < 0); // scrolled away
    screen->languageSwitch()->setFocus(Qt::BacktabFocusReason);
    QTRY_VERIFY2(topOf(screen->languageSwitch()) >= 32,
                 qPrintable(QString::number(topOf(screen->languageSwitch()))));
}

void TestSignInScreen::errorIsAnnouncedOnceWithItsText_data() {
    QTest::addColumn<bool>("codeStep");
    QTest::addColumn<QSize>("size");
    QTest::newRow("phone, wide") << false << QSize(1280, 800);
    QTest::newRow("phone, narrow") << false << QSize(420, 800);
    QTest::newRow("code, wide") << true << QSize(1280, 800);
    QTest::newRow("code, narrow") << true << QSize(420, 800);
}

// The error notice is heard once, as it appears, with its message, on either step; the
// countdown's ticks do not repeat it, and its text is not read a second time as a child.
void TestSignInScreen::errorIsAnnouncedOnceWithItsText() {
    QFETCH(bool, codeStep);
    QFETCH(QSize, size);
    SignInPage page(size);
    QString message;
    std::optional<EventRecorder> recorder;
    if (codeStep) {
        QVERIFY(page.reachCodeStep());
        page.screen->setCountdownInterval(5);
        recorder.emplace();
        page.root.fake.set("POST", "/api/v1/auth/verify",
                           FakeReply::json(QJsonObject{{"code", "invalid_code"}}, 400));
        page.typeCode(QStringLiteral("123456"));
        message = persian().text(QStringLiteral("errorInvalidCode"));
    } else {
        recorder.emplace();
        page.root.fake.set("POST", "/api/v1/auth/start",
                           FakeReply::json(QJsonObject{{"code", "invalid_phone"}}, 422));
        page.typePhone(QStringLiteral("12"));
        page.press(page.screen->primaryButton());
        message = persian().text(QStringLiteral("errorInvalidPhone"));
    }
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }));
    QTest::qWait(100); // ticks of the countdown
    MivoNotice* notice = page.screen->notice();
    QVERIFY(notice->isVisible());
    const QList<RecordedEvent> shown = EventRecorder::of(notice, QAccessible::ObjectShow);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().name, message);
    QCOMPARE(shown.first().role, QAccessible::AlertMessage);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(node->role(), QAccessible::AlertMessage);
    QCOMPARE(node->text(QAccessible::Name), message);
    for (int i = 0; i < node->childCount(); ++i)
        QVERIFY(node->child(i)->text(QAccessible::Name) != message);
}

// With the Persian interface, what screen readers say on the page is Persian: the switch says
// what it does, the phone example has Persian digits, the busy button's spinner is named.
void TestSignInScreen::spokenTextsAreInTheInterfaceLanguage() {
    SignInPage page(QSize(600, 800));
    const auto latin = [](const QString& text) {
        for (QChar c : text)
            if (c.unicode() < 0x80 && c.isLetterOrNumber())
                return true;
        return false;
    };
    QAccessibleInterface* toggle =
        QAccessible::queryAccessibleInterface(page.screen->languageSwitch());
    QCOMPARE(toggle->text(QAccessible::Name), persian().text(QStringLiteral("switchLanguage")));
    QAccessibleInterface* phone =
        QAccessible::queryAccessibleInterface(page.screen->phoneField()->editor());
    QVERIFY(!phone->text(QAccessible::Description).isEmpty());
    QVERIFY2(!latin(phone->text(QAccessible::Description)),
             qPrintable(phone->text(QAccessible::Description)));

    FakeReply held = FakeReply::json(QJsonObject{});
    held.delay = std::chrono::milliseconds(500);
    page.root.fake.set("POST", "/api/v1/auth/start", held);
    page.typePhone(QStringLiteral("09121234567"));
    page.press(page.screen->primaryButton());
    auto* spinner = page.screen->primaryButton()->findChild<MivoSpinner*>();
    QVERIFY(spinner);
    QCOMPARE(spinner->accessibleName(), persian().text(QStringLiteral("loading")));
    QVERIFY(QTest::qWaitFor([&page] { return !page.screen->isBusy(); }));
}

MIVO_GUARDED_TEST_MAIN(TestSignInScreen)
#include "tst_sign_in_screen.moc"
