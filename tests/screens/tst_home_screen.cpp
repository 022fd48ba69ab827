// The home page: its title and greeting, which tab it shows, how it keeps the catalogue loaded,
// and the learn tab's parts and layouts.

#include "app/bar_inset_scope.h"
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "home_feed.h"
#include "l10n/study_duration.h"
#include "l10n/tutor_time_texts.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/home/book_tiles.h"
#include "screens/home/cards_pair.h"
#include "screens/home/courses_tab.h"
#include "screens/home/home_bonus_card.h"
#include "screens/home/home_columns.h"
#include "screens/home/home_exam_card.h"
#include "screens/home/home_goal_card.h"
#include "screens/home/home_greeting.h"
#include "screens/home/home_hero.h"
#include "screens/home/home_tutor_card.h"
#include "screens/home/learn_tab.h"
#include "screens/home/notification_row.h"
#include "screens/home/notifications_panel.h"
#include "screens/home/progress_view.h"
#include "screens/home_screen.h"
#include "services/clock.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/home_support.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/language_look.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// "id:code:skill" to catalogue courses.
QList<CourseSummary> catalogue(const QStringList& entries) {
    // value() gives an empty string for a part the entry lacks, so a short entry still makes a
    // course. The title and description come from the id: "a:no:Norwegian" becomes "Course a" with
    // "About a", which is what the hero rows compare with.
    QList<CourseSummary> courses;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(':');
        courses.append(
            CourseSummary::fromJson(QJsonObject{{"id", parts.value(0)},
                                                {"code", parts.value(1)},
                                                {"title", "Course " + parts.value(0)},
                                                {"description", "About " + parts.value(0)},
                                                {"skill", QJsonObject{{"name", parts.value(2)}}},
                                                {"lesson_count", 4}}));
    }
    return courses;
}

// "courseId:completed/required" to enrolments with the ids "e-" + course id.
QList<LearnerEnrollment> enrolments(const QStringList& entries) {
    // "b:1/4" gives the enrolment "e-b" in course b, with 1 of 4 required lessons done. toInt()
    // turns a missing or unreadable count into 0 rather than failing.
    QList<LearnerEnrollment> enrollments;
    for (const QString& entry : entries) {
        const QString courseId = entry.section(':', 0, 0);
        const QString counts = entry.section(':', 1);
        enrollments.append(LearnerEnrollment::fromJson(
            QJsonObject{{"id", "e-" + courseId},
                        {"course_id", courseId},
                        {"completed_count", counts.section('/', 0, 0).toInt()},
                        {"required_count", counts.section('/', 1).toInt()}}));
    }
    return enrollments;
}

// The name goes in exactly as given, spaces and tabs included, because trimming it is part of what
// the title test checks.
AccountProfile learner(const QString& firstName) {
    return AccountProfile::fromJson(
        QJsonObject{{"id", "u1"}, {"first_name", firstName}, {"profile_complete", true}});
}

// The time of creation is the same for every notification made here, so tests tell them apart by
// id, kind and payload.
AppNotification notification(const QString& id, const QString& kind,
                             const QJsonObject& payload = {}) {
    return AppNotification::fromJson(QJsonObject{
        {"id", id}, {"kind", kind}, {"payload", payload}, {"created_at", "2026-12-01T10:00:00Z"}});
}

// Makes one submission per status, numbered from s0, so the tests choose cards by status alone.
// The session is optional, while the balance of 90 minutes is there in either case.
TutoringOverview tutoring(const QStringList& statuses, bool session = false) {
    QJsonArray submissions;
    for (qsizetype i = 0; i < statuses.size(); ++i)
        submissions.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i)},
                                       {"node_title", QStringLiteral("Practice %1").arg(i)},
                                       {"status", statuses[i]}});
    QJsonArray sessions;
    if (session)
        sessions.append(QJsonObject{{"id", "t1"}, {"starts_at", "2026-12-20T15:00:00Z"}});
    return TutoringOverview::fromJson(
        QJsonObject{{"submissions", submissions},
                    {"upcoming_sessions", sessions},
                    {"balance", QJsonObject{{"available_minutes", 90}}}});
}

// Ids count from 0 and each book is half read. The second tile is therefore b1, which
// readingRowOpensBooks expects in the route it opens.
QList<BookProgress> books(int count) {
    QList<BookProgress> reading;
    for (int i = 0; i < count; ++i)
        reading.append(BookProgress(
            LibraryBook::fromJson(QJsonObject{{"id", QStringLiteral("b%1").arg(i)},
                                              {"title", QStringLiteral("Book %1").arg(i)}}),
            0.5));
    return reading;
}

// Clicks through QTest so that the widget's own mouse handling runs, then delivers what the click
// has queued, so callers can compare the route on the next line.
void tap(MivoPressable* pressable) {
    QTest::mouseClick(pressable, Qt::LeftButton, {}, pressable->rect().center());
    QCoreApplication::processEvents();
}

// Resizes the window until the widget is exactly `width` wide (the page's padding and the frame's
// side bar take the rest).
void widen(ScreenFixture& fixture, QWidget* widget, int width) {
    // Repeats because a new window width may change the space around the widget, and with it the
    // difference still to make up. It gives up after four rounds without a word, so a caller that
    // depends on the width has to compare it afterwards, as learnTabLayouts does.
    for (int attempt = 0; attempt < 4 && widget->width() != width; ++attempt) {
        // The window grows or shrinks by what the widget lacks: with a window of 1400, a widget of
        // 1100 and a wanted width of 980, the window becomes 1280. The height stays as it is.
        fixture.window.resize(fixture.window.width() + width - widget->width(),
                              fixture.window.height());
        // The window's direct children are fitted to it by hand, so that the new size reaches them
        // before the widget is measured again. Deeper widgets are left to their own layouts.
        for (QWidget* child : fixture.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(fixture.window.rect());
        QCoreApplication::processEvents();
    }
}

// The top edge of a widget in the coordinates of another.
QRect placeIn(const QWidget* widget, const QWidget* in) {
    // Gives the full rectangle, so tests can compare widths and lower edges too. mapTo() needs the
    // second widget to be an ancestor of the first.
    return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size());
}

// The fixture's client holds a learner's tokens, so that its requests reach the service.
void signIn(FakeService& service, ScreenFixture& fixture) {
    // The answer is registered before the call that needs it. The fixture must have been built
    // with this service's base address, and the wait makes sure that the tokens have arrived
    // before the test goes on to make a page.
    service.on("POST", "/api/v1/auth/verify",
               FakeReply::json(QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}}));
    await(fixture.api.verifyOtp(QStringLiteral("09120000000"), QStringLiteral("000000")));
}

// A plain card of a fixed height for the layouts.
QWidget* block(int height) {
    // Made without a parent and with a free width: CardsPair or BookTiles, which the tests pass it
    // to, decides where it stands and how wide it is.
    auto* widget = new QWidget;
    widget->setFixedHeight(height);
    return widget;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. Most tests make their own fixture, fill its session or feed, build the page or
// just its learn tab, and compare what is shown; the two layout tests use a bare host widget
// instead.
class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each row of a table, when the test's local fixture is
    // already gone. Events still queued are delivered here and not in the middle of the next test.
    void cleanup() { QCoreApplication::processEvents(); }
    void titleGreetsInTheCourseLanguage_data();
    void titleGreetsInTheCourseLanguage();
    void greetingFollowsTheHour_data();
    void greetingFollowsTheHour();
    void tabsAndFrame();
    void subtitleShowsWhole_data();
    void subtitleShowsWhole();
    void hero_data();
    void hero();
    void heroOpensItsCourse();
    void cardsPairFromTheFeed_data();
    void cardsPairFromTheFeed();
    void cardsPairBreakpoint_data();
    void cardsPairBreakpoint();
    void bookTilesByWidth_data();
    void bookTilesByWidth();
    void readingRowOpensBooks();
    void learnTabLayouts_data();
    void learnTabLayouts();
    void notificationsPanelActions();
    void catalogueLoadRules();
    void failedCatalogueShowsAndRetries();
    void refreshReadsTheNextSessionAgain();
};

void TestHomeScreen::titleGreetsInTheCourseLanguage_data() {
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<QStringList>("enrollments");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("title");
    // The catalogue's course is Norwegian, yet the greeting is the Swedish "Hej": without an
    // enrolment the catalogue does not choose the language. Without a name there is no comma
    // either.
    QTest::newRow("no course, no name") << QStringList{"a:no:Norwegian"} << QStringList{} << ""
                                        << "Hej";
    QTest::newRow("no course, a name of spaces")
        << QStringList{"a:no:Norwegian"} << QStringList{} << "   "
        << "Hej";
    // The name is trimmed at both ends, tab included, before it joins the greeting.
    QTest::newRow("Norwegian, name with spaces")
        << QStringList{"a:no:Norwegian"} << QStringList{"a:1/4"} << "  Sara \t"
        << "Hei, Sara";
    QTest::newRow("Swedish") << QStringList{"a:sv:Swedish"} << QStringList{"a:1/4"} << "Sara"
                             << "Hej, Sara";
    QTest::newRow("German") << QStringList{"a:de:German"} << QStringList{"a:0/4"} << "Sara"
                            << "Hallo, Sara";
    // The code x1 names no language, so the greeting has to come from the skill's name.
    QTest::newRow("English by skill name")
        << QStringList{"a:x1:English"} << QStringList{"a:0/4"} << "Sara"
        << "Hello, Sara";
    QTest::newRow("Korean") << QStringList{"a:ko:Korean"} << QStringList{"a:2/4"} << "Sara"
                            << "안녕, Sara";
    QTest::newRow("unknown language")
        << QStringList{"a:fi:Finnish"} << QStringList{"a:2/4"} << "Sara"
        << "Hej, Sara";
    // The enrolment points to a course that the catalogue lacks. The greeting falls back to "Hej"
    // and does not borrow the language of the Norwegian course that is there.
    QTest::newRow("enrolment outside the catalogue")
        << QStringList{"a:no:Norwegian"} << QStringList{"gone:1/4"} << "Sara"
        << "Hej, Sara";
}

void TestHomeScreen::titleGreetsInTheCourseLanguage() {
    QFETCH(QStringList, courses);
    QFETCH(QStringList, enrollments);
    QFETCH(QString, firstName);
    QFETCH(QString, title);
    ScreenFixture fixture({.account = learner(firstName),
                           .courses = catalogue(courses),
                           .enrollments = enrolments(enrollments)});
    // The phrase is set apart as a whole, the name inside it too.
    QString shown = learnTitle(*fixture.session);
    // U+2068 and U+2069 open and close a directional isolate, which keeps the phrase in order
    // inside right-to-left text. A title with such marks must have them at both ends; remove()
    // then drops each occurrence, those around the name included, so that the plain words can be
    // compared.
    if (shown != title) {
        QVERIFY(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069)));
        shown.remove(QChar(0x2068)).remove(QChar(0x2069));
    }
    QCOMPARE(shown, title);
    auto* home = fixture.make<HomeScreen>(HomeTab::learn);
    fixture.show(QSize(1280, 800));
    // Compared with the marks still in place: the frame has to get the title as learnTitle()
    // returns it, not a stripped copy.
    QCOMPARE(home->frame()->options().title, std::optional<QString>(learnTitle(*fixture.session)));
}

// The rows stand on both sides of each change: morning from 5:00, noon from 12:00, afternoon from
// 16:00 and evening from 19:00. Evening runs past midnight up to 4:59, so 00:00 and 04:59 belong
// to it as well.
void TestHomeScreen::greetingFollowsTheHour_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("key");
    QTest::newRow("04:59") << QTime(4, 59) << "greetingEvening";
    QTest::newRow("05:00") << QTime(5, 0) << "greetingMorning";
    QTest::newRow("11:59") << QTime(11, 59) << "greetingMorning";
    QTest::newRow("12:00") << QTime(12, 0) << "greetingNoon";
    QTest::newRow("15:59") << QTime(15, 59) << "greetingNoon";
    QTest::newRow("16:00") << QTime(16, 0) << "greetingAfternoon";
    QTest::newRow("18:59") << QTime(18, 59) << "greetingAfternoon";
    QTest::newRow("19:00") << QTime(19, 0) << "greetingEvening";
    QTest::newRow("00:00") << QTime(0, 0) << "greetingEvening";
}

void TestHomeScreen::greetingFollowsTheHour() {
    QFETCH(QTime, time);
    QFETCH(QString, key);
    // The time is fixed before the page is built and held in a named variable to the end of the
    // test, so that the page and greetingKeyNow() read the same hour. Only the hour and minute
    // differ between the rows; the day plays no part.
    const Clock::Fixed now(QDateTime(QDate(2026, 12, 15), time));
    ScreenFixture fixture({.account = learner("Sara")});
    auto* home = fixture.make<HomeScreen>(HomeTab::learn);
    fixture.show(QSize(1280, 800));
    QCOMPARE(HomeScreen::greetingKeyNow(), key);
    // No direction is set on this fixture, and its texts are then the Persian ones.
    QCOMPARE(home->frame()->options().subtitle, std::optional<QString>(persian().text(key)));
}

// Takes one page through its three tabs with setTab(), so it also shows that the frame's options
// and body follow the change on a page already on screen.
void TestHomeScreen::tabsAndFrame() {
    ScreenFixture fixture({.courses = catalogue({"a:sv:Swedish"})});
    auto* home = fixture.make<HomeScreen>(HomeTab::learn);
    fixture.show(QSize(420, 800));
    // The options are fetched anew in each call, since a change of tab changes them. The body is
    // checked for null before the comparison, as two null pointers would otherwise count as equal.
    const auto check = [&](MivoDest dest, QWidget* body) {
        const MivoScreenOptions& options = home->frame()->options();
        QCOMPARE(options.dest, std::optional<MivoDest>(dest));
        QVERIFY(options.showBell);
        QVERIFY(options.floatingBar);
        QVERIFY(!options.showBack);
        QVERIFY(!options.largeTitle);
        QVERIFY(options.showTabs);
        QCOMPARE(options.maxWidth, 1180);
        QVERIFY(body);
        QCOMPARE(home->frame()->body(), body);
    };
    check(MivoDest::learn, home->learnTab());
    // The refresh button stands in the bar, labelled for screen readers.
    QVERIFY(home->refreshButton()->isVisible());
    QCOMPARE(home->refreshButton()->label(), persian().text(QStringLiteral("refresh")));
    QVERIFY(home->refreshButton()->isEnabled());

    home->setTab(HomeTab::courses);
    check(MivoDest::courses, home->coursesTab());
    QCOMPARE(home->frame()->options().title, persian().text(QStringLiteral("tabCourses")));
    QCOMPARE(home->frame()->options().subtitle, persian().text(QStringLiteral("coursesSubtitle")));
    // The learn tab's getter gives null once another tab is shown. Code that switches tabs has to
    // ask for the tab again and not keep an earlier pointer.
    QVERIFY(!home->learnTab());

    home->setTab(HomeTab::progress);
    check(MivoDest::progress, home->progressView());
    QCOMPARE(home->frame()->options().title, persian().text(QStringLiteral("progress")));
    QCOMPARE(home->frame()->options().subtitle, persian().text(QStringLiteral("progressSubtitle")));
    QVERIFY(home->refreshButton()->isVisible());
    // The progress tab starts loads of its own. Waiting for them here keeps a reply from arriving
    // while the fixture is being taken down.
    settle([&] { return noOutstandingReply(fixture.api); }, "the progress tab's loads");
}

// The rows cover a narrow and a wide window in both directions for the progress tab, and the
// narrow one for courses. The tab is held as an int and turned back into a HomeTab in the test.
void TestHomeScreen::subtitleShowsWhole_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("width");
    QTest::newRow("progress, Persian, 420") << Qt::RightToLeft << int(HomeTab::progress) << 420;
    QTest::newRow("progress, English, 420") << Qt::LeftToRight << int(HomeTab::progress) << 420;
    QTest::newRow("courses, Persian, 420") << Qt::RightToLeft << int(HomeTab::courses) << 420;
    QTest::newRow("courses, English, 420") << Qt::LeftToRight << int(HomeTab::courses) << 420;
    QTest::newRow("progress, Persian, 1200") << Qt::RightToLeft << int(HomeTab::progress) << 1200;
    QTest::newRow("progress, English, 1200") << Qt::LeftToRight << int(HomeTab::progress) << 1200;
}

// The page's subtitle is shown whole, in as many lines as its room in the top bar needs; the bar
// grows with it and the page starts below it.
void TestHomeScreen::subtitleShowsWhole() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, tab);
    QFETCH(int, width);
    ScreenFixture fixture({.courses = catalogue({"a:sv:Swedish"})});
    // The direction also chooses the language of the texts, so it is set before the page is built.
    fixture.setDirection(direction);
    auto* home = fixture.make<HomeScreen>(HomeTab(tab));
    fixture.show(QSize(width, 800));
    // Replies can change the page and so the layout. The sizes below are read after the loads have
    // ended and one more round of events has passed.
    settle([&] { return noOutstandingReply(fixture.api); }, "the page's loads");
    QCoreApplication::processEvents();
    const QString text = home->frame()->options().subtitle.value_or(QString());
    QVERIFY(!text.isEmpty());
    auto* bar = home->frame()->findChild<MivoTopBar*>();
    // The bar can hold several texts, so the subtitle is found by its words among the visible
    // ones. It stays null when none matches, and the check after the loop then ends the test.
    DirectedText* subtitle = nullptr;
    for (DirectedText* shown : bar->findChildren<DirectedText*>()) {
        if (shown->text() == text && shown->isVisible())
            subtitle = shown;
    }
    QVERIFY(subtitle);
    // Measures the text a second time, apart from the widget: the same words, style and direction,
    // broken into lines at the width the widget really has. The height found is what an uncut
    // subtitle needs.
    MivoTextPainter whole(text, MivoText::small(), subtitle->textDirection());
    const qreal needed = whole.layout(subtitle->width()).height();
    // Guards the measurement itself. An empty layout would need no height and pass the checks
    // below, and a label squeezed to 100 or less would not be a fair case.
    QVERIFY2(needed > 0 && subtitle->width() > 100, qPrintable(QString::number(needed)));
    // Laid out without a cut, and tall enough for every line.
    QVERIFY(subtitle->heightForWidth(subtitle->width()) >= needed);
    QVERIFY2(subtitle->height() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(subtitle->height()).arg(needed)));
    QVERIFY(bar->rect().contains(subtitle->geometry()));
    // The page's content keeps clear of the bar.
    QCOMPARE(BarInsetScope::of(home->frame()->body()).height(), bar->height());
}

// An empty optional means that the hero lacks that part altogether, which is not the same as a
// part with an empty text or a bar at 0.
void TestHomeScreen::hero_data() {
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<QStringList>("enrollments");
    QTest::addColumn<std::optional<QString>>("nextLesson");
    // Empty: no hero but the notice.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("eyebrow");
    QTest::addColumn<std::optional<QString>>("line");
    QTest::addColumn<std::optional<double>>("progress");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opens");
    // A value streamed into a row must have exactly the type of its column. The empty optionals
    // are therefore typed constants, as a bare std::nullopt has a type of its own.
    const std::optional<QString> none;
    const std::optional<double> noProgress;
    const QString cont = english().text(QStringLiteral("homeContinue")) + QStringLiteral(" · ");
    QTest::newRow("empty catalogue") << QStringList{} << QStringList{} << none << QString()
                                     << QString() << none << noProgress << QString() << QString();
    // Without an enrolment the first course of the catalogue is offered. Its description takes the
    // line's place, the eyebrow is the language alone, and there is no progress bar.
    QTest::newRow("no enrolment: the first course to start")
        << QStringList{"a:sv:Swedish", "b:no:Norwegian"} << QStringList{} << none << "Course a"
        << "Swedish" << std::optional<QString>("About a") << noProgress
        << english().text(QStringLiteral("homeStartButton")) << "a";
    // The course begun wins over the one listed first. Its progress is 1 of 4, so 0.25, and the
    // line names the next lesson instead of the description.
    QTest::newRow("enrolled, with the next lesson")
        << QStringList{"a:sv:Swedish", "b:no:Norwegian"} << QStringList{"b:1/4"}
        << std::optional<QString>("Hej då") << "Course b" << cont + "Norwegian"
        << std::optional<QString>("Next lesson: Hej då") << std::optional<double>(0.25)
        << english().text(QStringLiteral("homeContinueButton")) << "b";
    // With 0 of 0 lessons the progress is 0 and not the result of a division by zero, and the bar
    // is still there. Without a next lesson the line is left out, although the course has a
    // description.
    QTest::newRow("nothing required")
        << QStringList{"a:sv:Swedish"} << QStringList{"a:0/0"} << none << "Course a"
        << cont + "Swedish" << none << std::optional<double>(0)
        << english().text(QStringLiteral("homeContinueButton")) << "a";
}

void TestHomeScreen::hero() {
    QFETCH(QStringList, courses);
    QFETCH(QStringList, enrollments);
    QFETCH(std::optional<QString>, nextLesson);
    QFETCH(QString, title);
    QFETCH(QString, eyebrow);
    QFETCH(std::optional<QString>, line);
    QFETCH(std::optional<double>, progress);
    QFETCH(QString, button);
    QFETCH(QString, opens);
    ScreenFixture fixture({.courses = catalogue(courses), .enrollments = enrolments(enrollments)});
    fixture.setDirection(Qt::LeftToRight);
    HomeFeed& feed = homeFeed(fixture);
    // The feed is filled before the tab is made, so the hero is built with the next lesson already
    // known.
    feed.setNextLesson(nextLesson);
    auto* tab = fixture.make<LearnTab>(std::nullopt);
    fixture.show(QSize(1280, 800));

    // This row ends here: without a course there is no hero to look at, and the checks further
    // down would follow a null pointer.
    if (title.isEmpty()) {
        QVERIFY(!tab->hero());
        QVERIFY(tab->emptyNotice());
        QVERIFY(tab->emptyNotice()->isVisible());
        QVERIFY(!tab->emptyNotice()->isError());
        // Collects the texts of the whole notice. Comparing the list and not a single text also
        // shows that nothing else is written on it.
        const QStringList texts = [&] {
            QStringList found;
            for (const DirectedText* text : tab->emptyNotice()->findChildren<DirectedText*>())
                found << text->text();
            return found;
        }();
        QCOMPARE(texts, QStringList{english().text(QStringLiteral("noPublishedCourses"))});
        return;
    }
    HomeHero* hero = tab->hero();
    QVERIFY(hero);
    QVERIFY(!tab->emptyNotice());
    QCOMPARE(hero->titleText()->text(), title);
    // The eyebrow and the count are looked for among all the hero's texts, so their place in the
    // hero is left open.
    const QList<DirectedText*> texts = hero->findChildren<DirectedText*>();
    QVERIFY(std::any_of(texts.begin(), texts.end(),
                        [&](const DirectedText* text) { return text->text() == eyebrow; }));
    // A missing line becomes an empty optional, so it differs from a line that is there without
    // words. The progress bar below is treated the same way.
    QCOMPARE(hero->lineText() ? std::optional<QString>(hero->lineText()->text()) : std::nullopt,
             line);
    QCOMPARE(hero->progressBar() ? std::optional<double>(hero->progressBar()->value())
                                 : std::nullopt,
             progress);
    // Asks whether a progress is expected, not whether it is above zero: the row with 0 of 0 holds
    // the value 0 and so comes in here too.
    if (progress) {
        // The count says how many of the required lessons are done, also when none is required.
        const LearnerEnrollment enrollment = fixture.session->enrollments().first();
        const QString count =
            english().text(QStringLiteral("lessonCount"),
                           {{QStringLiteral("completed"), enrollment.completedCount()},
                            {QStringLiteral("total"), enrollment.requiredCount()}});
        QVERIFY(std::any_of(texts.begin(), texts.end(),
                            [&](const DirectedText* text) { return text->text() == count; }));
    }
    QCOMPARE(hero->button()->label(), button);
    QCOMPARE(tab->heroCourseId(), opens);
}

// The learner is enrolled in the second course, so /courses/b shows that the button follows the
// hero's course and not the first in the catalogue.
void TestHomeScreen::heroOpensItsCourse() {
    ScreenFixture fixture({.courses = catalogue({"a:sv:Swedish", "b:no:Norwegian"}),
                           .enrollments = enrolments({"b:1/4"})});
    auto* tab = fixture.make<LearnTab>(std::nullopt);
    fixture.show(QSize(1280, 800));
    tap(tab->hero()->button());
    QCOMPARE(fixture.uri(), QStringLiteral("/courses/b"));
}

void TestHomeScreen::cardsPairFromTheFeed_data() {
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<bool>("exam");
    QTest::addColumn<QStringList>("cards");
    // One submission still open is enough for the bonus card, even beside an approved one. It
    // stands before the exam card.
    QTest::newRow("changes requested, and an exam")
        << QStringList{"approved", "changes_requested"} << true
        << QStringList{"HomeBonusCard", "HomeExamCard"};
    QTest::newRow("all approved") << QStringList{"approved", "approved"} << true
                                  << QStringList{"HomeExamCard"};
    QTest::newRow("submitted, no exam")
        << QStringList{"submitted"} << false << QStringList{"HomeBonusCard"};
    // An approved submission gives no card, and without an exam result there is no pair at all.
    QTest::newRow("nothing") << QStringList{"approved"} << false << QStringList{};
}

void TestHomeScreen::cardsPairFromTheFeed() {
    QFETCH(QStringList, statuses);
    QFETCH(bool, exam);
    QFETCH(QStringList, cards);
    ScreenFixture fixture;
    HomeFeed& feed = homeFeed(fixture);
    feed.setTutoring(tutoring(statuses));
    // The exam result comes second in the list, behind a badge, so it has to be found by its kind
    // and not by its place.
    if (exam)
        feed.setNotifications(NotificationFeed(
            {notification("n1", "badge_earned"),
             notification("n2", "exam_result", {{"score", 80}, {"passed", true}})}));
    auto* tab = fixture.make<LearnTab>(std::nullopt);
    fixture.show(QSize(1280, 800));
    QStringList shown;
    // Without cards the tab has no pair, and the list stays empty as expected. The class name
    // carries its namespace, "mivo::HomeExamCard", which is cut off before the comparison.
    if (tab->pair()) {
        for (QWidget* card : tab->pair()->cards())
            shown << QString::fromLatin1(card->metaObject()->className()).remove("mivo::");
    }
    QCOMPARE(shown, cards);
    // The tap goes to the first card. The row with both cards thus opens tutoring, and the one
    // with all approved, where the exam card is first, opens the progress tab.
    if (!cards.isEmpty()) {
        // Tutoring opens the tutoring page, an exam result the progress tab.
        tap(static_cast<MivoPressable*>(tab->pair()->cards().first()));
        QCOMPARE(fixture.uri(), cards.first() == u"HomeBonusCard" ? QStringLiteral("/tutor")
                                                                  : QStringLiteral("/progress"));
    }
}

// Two cards stand side by side from 620 on, that width included. A single card takes the whole
// width however wide the pair is.
void TestHomeScreen::cardsPairBreakpoint_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("two at 619") << 2 << 619 << false;
    QTest::newRow("two at 620") << 2 << 620 << true;
    QTest::newRow("one at 900") << 1 << 900 << false;
}

void TestHomeScreen::cardsPairBreakpoint() {
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    // The heights differ on purpose of the checks below: they show that the shorter card is not
    // stretched and that the row is as high as the taller one, 120.
    QList<QWidget*> cards{block(120)};
    if (count == 2)
        cards.append(block(80));
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto* pair = new CardsPair(cards, &host);
    host.show();
    // The host has no layout, so the pair gets its size by hand, with the height it asks for at
    // this width.
    pair->resize(width, pair->heightForWidth(width));
    QCoreApplication::processEvents();
    QCOMPARE(pair->isSideBySide(), sideBySide);
    if (sideBySide) {
        // Halves of the width, top-aligned, the first at the start (right) side.
        const int half = (width - CardsPair::gap) / 2;
        QCOMPARE(cards[0]->geometry(), QRect(width - half, 0, half, 120));
        QCOMPARE(cards[1]->geometry(), QRect(0, 0, half, 80));
        QCOMPARE(pair->heightForWidth(width), 120);
    } else {
        QCOMPARE(cards[0]->geometry(), QRect(0, 0, width, 120));
        if (count == 2)
            QCOMPARE(cards[1]->geometry(), QRect(0, 120 + CardsPair::gap, width, 80));
    }
}

// Up to 639 a row has room for three tiles, from 640 for five. The tile's width follows that room
// and not the number of books: two books at 640 are each as wide as a fifth of the row, gaps taken
// off.
void TestHomeScreen::bookTilesByWidth_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("perRow");
    QTest::newRow("five at 639") << 5 << 639 << 3 << 3;
    QTest::newRow("five at 640") << 5 << 640 << 5 << 5;
    QTest::newRow("two at 639") << 2 << 639 << 2 << 3;
    QTest::newRow("two at 640") << 2 << 640 << 2 << 5;
}

void TestHomeScreen::bookTilesByWidth() {
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, shown);
    QFETCH(int, perRow);
    QWidget host;
    host.setLayoutDirection(Qt::LeftToRight);
    QList<QWidget*> tiles;
    for (int i = 0; i < count; ++i)
        tiles.append(block(100));
    auto* row = new BookTiles(tiles, &host);
    host.show();
    row->resize(width, row->heightForWidth(width));
    QCoreApplication::processEvents();
    QCOMPARE(row->shownTiles().size(), shown);
    // The division is done in real numbers and cut to whole pixels at the end. With three to a row
    // at 639, a tile is 213 less two thirds of the gap.
    const int tile = int((width - (perRow - 1) * BookTiles::gap) / qreal(perRow));
    // Tiles beyond the limit stay in the list but are hidden: of five at 639, the last two. The
    // left edge is the index times the uncut step, cut afterwards, so the lost fractions do not
    // add up from tile to tile.
    for (int i = 0; i < count; ++i) {
        QCOMPARE(tiles[i]->isVisible(), i < shown);
        if (i < shown)
            QCOMPARE(tiles[i]->geometry(),
                     QRect(int(i * ((width - (perRow - 1) * BookTiles::gap) / qreal(perRow) +
                                    BookTiles::gap)),
                           0, tile, 100));
    }
}

void TestHomeScreen::readingRowOpensBooks() {
    ScreenFixture fixture;
    HomeFeed& feed = homeFeed(fixture);
    auto* tab = fixture.make<LearnTab>(std::nullopt);
    fixture.show(QSize(1280, 800));
    QVERIFY(!tab->reading()); // nothing read: no row at all

    // The tab is already on screen and no events are processed before the next check, so it has to
    // take up the change of the feed at once.
    feed.setReading(books(2));
    QVERIFY(tab->reading());
    QVERIFY(tab->reading()->isVisible());
    QCOMPARE(tab->bookTiles()->tiles().size(), 2);
    // The book ids count from 0, so the tile at index 1 must open b1. The cast holds as long as
    // the reading row's tiles are pressables.
    tap(static_cast<MivoPressable*>(tab->bookTiles()->tiles().at(1)));
    QCOMPARE(fixture.uri(), QStringLiteral("/library/b1/read"));
    tap(tab->reading()->findChild<HomeSectionTitle*>()->action());
    QCOMPARE(fixture.uri(), QStringLiteral("/library"));

    feed.setReading({});
    QVERIFY(!tab->reading());
}

// 979 and 980 are the two sides of the change to two columns, and the second counts as wide. 420
// adds a narrow window in the other direction.
void TestHomeScreen::learnTabLayouts_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("979") << 979 << Qt::LeftToRight;
    QTest::newRow("980") << 980 << Qt::LeftToRight;
    QTest::newRow("980 right to left") << 980 << Qt::RightToLeft;
    QTest::newRow("420 right to left") << 420 << Qt::RightToLeft;
}

void TestHomeScreen::learnTabLayouts() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    // Fills the session and the feed so that every part of the tab has a reason to appear: a
    // course begun, an open submission, a session, an exam result and books.
    ScreenFixture fixture({.courses = catalogue({"a:sv:Swedish"}),
                           .enrollments = enrolments({"a:1/4"}),
                           .tutoring = plan(true)});
    fixture.setDirection(direction);
    HomeFeed& feed = homeFeed(fixture);
    feed.setTutoring(tutoring({"submitted"}, true));
    feed.setNotifications(
        NotificationFeed({notification("n1", "exam_result", {{"score", 80}, {"passed", true}})}));
    feed.setReading(books(3));
    auto* tab = fixture.make<LearnTab>(QStringLiteral("The catalogue failed"));
    fixture.show(QSize(1400, 900));
    HomeColumns* columns = tab->columns();
    // The width that counts is that of the columns, not of the window. It is compared on the next
    // line because widen() may stop short of it.
    widen(fixture, columns, width);
    QCOMPARE(columns->width(), width);
    const bool wide = width >= 980;
    QCOMPARE(columns->isWide(), wide);

    // Runs before the positions are read, since at() cannot be used on a part that is missing.
    for (const QWidget* part : std::initializer_list<const QWidget*>{
             tab->errorNotice(), tab->hero(), tab->pair(), tab->reading(), tab->tutorCard(),
             tab->notificationsPanel(), tab->support()})
        QVERIFY2(part && part->isVisible(), "a part of the tab is missing");
    // Measures from the corner of the columns, so the page's padding and the bar do not enter the
    // numbers.
    const auto at = [&](const QWidget* part) { return placeIn(part, columns); };
    const QRect notice = at(tab->errorNotice());
    const QRect hero = at(tab->hero());
    const QRect pair = at(tab->pair());
    const QRect reading = at(tab->reading());
    const QRect tutor = at(tab->tutorCard());
    const QRect panel = at(tab->notificationsPanel());
    const QRect support = at(tab->support());
    // The error notice stands first in both layouts.
    QCOMPARE(notice.top(), 0);
    // QRect::bottom() is the last row inside the rectangle: a part 100 high at 0 ends at 99. The
    // strict comparison therefore rules out overlap but lets parts touch.
    QVERIFY(notice.bottom() < hero.top());
    QVERIFY(hero.bottom() < pair.top());
    QVERIFY(pair.bottom() < reading.top());
    if (wide) {
        // The side column: 340 wide at the end side, top-aligned with the main one.
        const int sideX = direction == Qt::LeftToRight ? width - 340 : 0;
        for (const QRect& side : {tutor, panel, support}) {
            QCOMPARE(side.x(), sideX);
            QCOMPARE(side.width(), 340);
        }
        // The daily goal heads the side column.
        const QRect goal = at(tab->goalCard());
        QCOMPARE(goal.x(), sideX);
        QCOMPARE(goal.top(), 0);
        QVERIFY(goal.bottom() < tutor.top());
        QVERIFY(tutor.bottom() < panel.top());
        QVERIFY(panel.bottom() < support.top());
        // At 980 the main column keeps 980 - 340 - 28 = 612. From right to left it starts at 340 +
        // 28 = 368, to the right of the side column and the space between them.
        QCOMPARE(hero.width(), width - 340 - 28);
        QCOMPARE(hero.x(), direction == Qt::LeftToRight ? 0 : 340 + 28);
    } else {
        // One column: the notifications right after the course, the tutor and support last.
        for (const QRect& part : {hero, pair, reading, tutor, panel, support})
            QCOMPARE(part.width(), width);
        // Together with the comparisons made before the branch, this gives one order from top to
        // bottom: notice, hero, goal, notifications, pair, reading, tutor, support.
        const QRect goal = at(tab->goalCard());
        QVERIFY(hero.bottom() < goal.top());
        QVERIFY(goal.bottom() < panel.top());
        QVERIFY(panel.bottom() < pair.top());
        QVERIFY(reading.bottom() < tutor.top());
        QVERIFY(tutor.bottom() < support.top());
    }

    // Tab passes the parts in reading order: the main column from top to bottom, then the side
    // column (one column: from top to bottom), whatever order the parts were made in.
    const auto partOf = [columns](QWidget* widget) {
        // Climbs until it meets a direct child of the columns, which is the part the widget
        // belongs to. A widget outside the columns ends at null and is skipped below.
        while (widget && widget->parentWidget() != columns)
            widget = widget->parentWidget();
        return widget;
    };
    // A part can hold several tab stops; it is noted once, at the first of them.
    QList<QWidget*> passed;
    for (QWidget* stop : mivoTabStops(columns)) {
        QWidget* part = partOf(stop);
        if (part && !passed.contains(part))
            passed << part;
    }
    const int sideX = direction == Qt::LeftToRight ? width - 340 : 0;
    // The expected order is worked out from the positions on screen and then compared with the
    // order Tab took, so a part added later is covered without a list to maintain.
    QList<QWidget*> inReadingOrder = passed;
    std::stable_sort(inReadingOrder.begin(), inReadingOrder.end(), [&](QWidget* a, QWidget* b) {
        // The key is the column first and the top edge second, and false sorts before true. The
        // goal card at the top of the side column, (true, 0), thus comes after the whole main
        // column. In one column the flag is false throughout and the top edge alone decides.
        const bool aSide = wide && at(a).x() == sideX && at(a).width() == 340;
        const bool bSide = wide && at(b).x() == sideX && at(b).width() == 340;
        return std::pair(aSide, at(a).top()) < std::pair(bSide, at(b).top());
    });
    // Keeps the comparison from passing on an empty or nearly empty list.
    QVERIFY(passed.size() >= 4);
    QCOMPARE(passed, inReadingOrder);
}

void TestHomeScreen::notificationsPanelActions() {
    ScreenFixture fixture;
    HomeFeed& feed = homeFeed(fixture);
    feed.setNotifications(NotificationFeed({notification("n1", "badge_earned")}, 1));
    auto* tab = fixture.make<LearnTab>(std::nullopt);
    fixture.show(QSize(1280, 800));
    NotificationsPanel* panel = tab->notificationsPanel();
    QCOMPARE(panel->rows().size(), 1);
    // Opened: marked read at once and followed to its route.
    tap(panel->rows().first());
    QCOMPARE(fixture.uri(), QStringLiteral("/badges"));
    // Looked at before the request is waited for, so the mark has to be set on this side and not
    // taken from the service's answer.
    QVERIFY(fixture.feed->notifications().items().first().readAt());
    settle([&] { return noOutstandingReply(fixture.api); }, "the mark-read request");
}

void TestHomeScreen::catalogueLoadRules() {
    // Declared before the fixture, so it is destroyed after it and is there as long as the
    // fixture's client may still call it.
    FakeService service;
    // A parked answer is held back until releaseHeld(), which leaves time to look at the page
    // while it loads. It is registered once and serves both loads below.
    service.on(
        "GET", "/api/v1/courses",
        FakeReply::json(QJsonArray{QJsonObject{{"id", "a"}, {"title", "Course a"}}}).parked());
    service.setFallback([](const FakeRequest&) { return FakeReply::json(QJsonObject{}); });
    // The session starts with a course of its own, "Course old", so the page has nothing to fetch,
    // and a reload can be told by the new title.
    ScreenFixture fixture({.courses = catalogue({"old:sv:Swedish"}), .service = service.baseUrl()});
    signIn(service, fixture);
    auto* home = fixture.make<HomeScreen>(HomeTab::learn);
    fixture.show(QSize(1280, 800));
    QVERIFY(home->learnTab());
    QCOMPARE(service.requestsTo("/api/v1/courses").size(), 0); // loaded already: nothing asked

    // A forced reload keeps the tab on screen, and the button waits for it.
    tap(home->refreshButton());
    // Once the request is held the load cannot finish, so the checks that follow see a settled
    // state in the middle of it.
    settle([&] { return service.heldCount() == 1; }, "the catalogue request");
    QVERIFY(fixture.session->catalogLoading());
    QVERIFY(!home->refreshButton()->isEnabled());
    QVERIFY(home->learnTab());
    QCOMPARE(home->frame()->body(), static_cast<QWidget*>(home->learnTab()));
    service.releaseHeld();
    settle([&] { return !fixture.session->catalogLoading(); }, "the forced reload");
    QVERIFY(home->refreshButton()->isEnabled());
    QCOMPARE(home->learnTab()->hero()->titleText()->text(), QStringLiteral("Course a"));

    // A stale catalogue loads again once the page is built, with the spinner in the tab's place.
    fixture.session->invalidate();
    // Nothing is tapped here: marking the session stale is enough to make the page ask again.
    settle([&] { return service.heldCount() == 1; }, "the reload of the stale catalogue");
    QVERIFY(home->frame()->body()->inherits("mivo::MivoLoading"));
    // While the spinner is shown the tab's getter gives null, and after the load the tab has to be
    // fetched again, as the wait below does.
    QVERIFY(!home->learnTab());
    QVERIFY(!home->refreshButton()->isEnabled());
    service.releaseHeld();
    settle([&] { return home->learnTab() != nullptr; }, "the tab after the reload");
    // One request for the forced reload and one for the stale catalogue. A higher count would mean
    // that the page had asked twice for the same load.
    QCOMPARE(service.requestsTo("/api/v1/courses").size(), 2);
    settle([&] { return noOutstandingReply(fixture.api); }, "the catalogue's requests");
}

void TestHomeScreen::failedCatalogueShowsAndRetries() {
    FakeService service;
    // The two answers to the same path are given in the order they are registered: the first load
    // fails with 500, the second brings a course.
    service.on("GET", "/api/v1/courses", FakeReply::json(QJsonObject{{"code", "boom"}}, 500));
    service.on("GET", "/api/v1/courses",
               FakeReply::json(QJsonArray{QJsonObject{{"id", "a"}, {"title", "Course a"}}}));
    service.setFallback([](const FakeRequest&) { return FakeReply::json(QJsonObject{}); });
    ScreenFixture fixture({.service = service.baseUrl()});
    signIn(service, fixture);
    // Stale before the page exists, so the page starts the first load by itself.
    fixture.session->invalidate();
    auto* home = fixture.make<HomeScreen>(HomeTab::learn);
    fixture.show(QSize(1280, 800));
    settle([&] { return home->learnTab() && home->learnTab()->errorNotice(); },
           "the failure's notice");
    QVERIFY(home->learnTab()->errorNotice()->isError());
    // With nothing loaded, the failure is shown together with the notice for an empty catalogue,
    // not in place of it.
    QVERIFY(home->learnTab()->emptyNotice());
    // A failed catalogue is not retried on its own.
    settle([&] { return noOutstandingReply(fixture.api); }, "the failed load");
    // One more round of events gives a retry queued by the failure the chance to show up in the
    // count below.
    QCoreApplication::processEvents();
    QCOMPARE(service.requestsTo("/api/v1/courses").size(), 1);

    tap(home->refreshButton());
    // The tab is missing while the catalogue loads, so it is checked for null before the hero is
    // asked for.
    settle([&] { return home->learnTab() && home->learnTab()->hero(); }, "the retried catalogue");
    QVERIFY(!home->learnTab()->errorNotice());
    QCOMPARE(service.requestsTo("/api/v1/courses").size(), 2);
    settle([&] { return noOutstandingReply(fixture.api); }, "the catalogue's requests");
}

// The refresh button reads the feed again too: the next tutoring session booked elsewhere shows
// on the tutoring card.
void TestHomeScreen::refreshReadsTheNextSessionAgain() {
    // The start and the balance vary; the session's own length stays at 120 minutes. As that
    // differs from both balances, the card's minutes cannot be mistaken for it.
    const auto overview = [](const char* startsAt, int minutes) {
        return QJsonObject{
            {"active", true},
            {"balance", QJsonObject{{"available_minutes", minutes}}},
            {"upcoming_sessions",
             QJsonArray{QJsonObject{{"id", "t1"}, {"starts_at", startsAt}, {"minutes", 120}}}}};
    };
    // Gives an empty list when there is no tab or no card. It is called again and again during the
    // refresh, when either may be missing.
    const auto cardTexts = [](const LearnTab* tab) {
        QStringList texts;
        if (tab && tab->tutorCard()) {
            for (const DirectedText* text : tab->tutorCard()->findChildren<DirectedText*>())
                texts << text->text();
        }
        return texts;
    };
    FakeService service;
    service.on("GET", "/api/v1/me/tutoring",
               FakeReply::json(overview("2026-12-18T14:17:00Z", 135)));
    // The plans reloaded with the catalogue keep the tutoring plan open.
    service.on("GET", "/api/v1/me/subscription",
               FakeReply::json(QJsonObject{{"status", "active"}, {"access", true}}));
    service.setFallback([](const FakeRequest&) { return FakeReply::json(QJsonObject{}); });
    ScreenFixture fixture({.courses = catalogue({"a:sv:Swedish"}),
                           .tutoring = plan(true),
                           .service = service.baseUrl()});
    signIn(service, fixture);
    // The feed is read before the page is made, so the first session is on the card as soon as the
    // page is shown.
    await(fixture.feed->refresh());
    auto* home = fixture.make<HomeScreen>(HomeTab::learn);
    fixture.show(QSize(1280, 800));
    const AppStrings& strings = persian();
    // The expected text goes through the same formatter and the same change to local time as the
    // card's, so the test does not depend on the time zone of the machine.
    const QString friday = tutorDateTime(
        strings, QDateTime::fromString("2026-12-18T14:17:00Z", Qt::ISODate).toLocalTime());
    QVERIFY(cardTexts(home->learnTab()).contains(friday));

    // Booked meanwhile on the tutoring page of another window, or on the service itself.
    service.set("GET", "/api/v1/me/tutoring",
                FakeReply::json(overview("2026-12-16T17:00:00Z", 15)));
    tap(home->refreshButton());
    const QString wednesday = tutorDateTime(
        strings, QDateTime::fromString("2026-12-16T17:00:00Z", Qt::ISODate).toLocalTime());
    // Waits for the text itself and not for the end of the requests, since the card changes when
    // the feed's answer has been taken in.
    settle([&] { return cardTexts(home->learnTab()).contains(wednesday); },
           "the next session after the refresh");
    QVERIFY(!cardTexts(home->learnTab()).contains(friday));
    // studyDuration() takes seconds, so the balance of 15 minutes is passed as 15 * 60 = 900.
    QVERIFY(cardTexts(home->learnTab())
                .contains(strings.text(QStringLiteral("homeTutorMinutes"),
                                       {{"time", studyDuration(strings, 15 * 60)}})));
    settle([&] { return noOutstandingReply(fixture.api); }, "the requests");
}

// The test class with Q_OBJECT is defined in this source file, so the code moc makes for it is
// included here at the end, after the class is known.
MIVO_GUARDED_TEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
