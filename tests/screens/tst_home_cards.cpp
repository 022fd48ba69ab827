// The home cards: the rules that decide what they show and where they paint it.

#include "focus_guard.h"
#include "kit_rendering.h"
#include "l10n/direction_of.h"
#include "l10n/spoken_list.h"
#include "l10n/study_duration.h"
#include "l10n/tutor_time_texts.h"
#include "language_tables.h"
#include "screens/home/gauge.h"
#include "screens/home/home_bonus_card.h"
#include "screens/home/home_book_tile.h"
#include "screens/home/home_course_card.h"
#include "screens/home/home_exam_card.h"
#include "screens/home/home_hero.h"
#include "screens/home/home_tutor_card.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/motion.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace mivo;
using namespace mivo::test;

namespace {

// Takes hidden texts too, so a card that was never shown can be read. The order is that of the
// object tree, and the tutor card tests rely on it when they pick a text by its index.
QStringList textsOf(const QWidget& widget) {
    QStringList texts;
    for (const DirectedText* text : widget.findChildren<DirectedText*>())
        texts.append(text->text());
    return texts;
}

// Kind and id are fixed, so the payload alone decides what an exam card shows.
AppNotification examResult(const QJsonObject& payload) {
    return AppNotification::fromJson(
        QJsonObject{{"id", "n1"}, {"kind", "exam_result"}, {"payload", payload}});
}

LibraryBook book() {
    return LibraryBook::fromJson(QJsonObject{{"id", "b1"},
                                             {"title", "Små berättelser"},
                                             {"author", "Astrid"},
                                             {"formats", QJsonArray{"epub"}}});
}

CourseSummary course(const QString& code, const QString& skill, int lessons) {
    return CourseSummary::fromJson(QJsonObject{{"id", "c"},
                                               {"code", code},
                                               {"title", "A course"},
                                               {"skill", QJsonObject{{"name", skill}}},
                                               {"lesson_count", lessons}});
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. The hero tests lay their card out in a shown window; the others build a card or gauge
// alone and read its values, texts or painted pixels.
class TestHomeCards : public QObject {
    Q_OBJECT

private slots:
    // Reduced motion is a setting shared by the whole process. QTest calls this before every row
    // and cleanup after it, even when the row failed, so the setting does not leak into the next
    // one.
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void heroFollowsTheWindowWidth_data();
    void heroFollowsTheWindowWidth();
    void heroShowsProgressOnlyWhenGiven_data();
    void heroShowsProgressOnlyWhenGiven();
    void gaugeHoldsScoresToTheBarAndMirrors_data();
    void gaugeHoldsScoresToTheBarAndMirrors();
    void examCardReadsItsPayload_data();
    void examCardReadsItsPayload();
    void examCardIsHeardAsItReads_data();
    void examCardIsHeardAsItReads();
    void bonusStepsFollowTheStatus_data();
    void bonusStepsFollowTheStatus();
    void bookTileThresholds_data();
    void bookTileThresholds();
    void courseCardNamesItsLanguage_data();
    void courseCardNamesItsLanguage();
    void tutorCardWithAndWithoutASession();
    void tutorCardWritesTheTimeLeftAsTheTutorPageDoes_data();
    void tutorCardWritesTheTimeLeftAsTheTutorPageDoes();
};

void TestHomeCards::heroFollowsTheWindowWidth_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("compact");
    // 639 and 640 are the two sides of the switch: the last compact width and the first wide one.
    // Both are tried in both directions, since the width alone should decide.
    QTest::newRow("639 left to right") << 639 << Qt::LeftToRight << true;
    QTest::newRow("640 left to right") << 640 << Qt::LeftToRight << false;
    QTest::newRow("639 right to left") << 639 << Qt::RightToLeft << true;
    QTest::newRow("640 right to left") << 640 << Qt::RightToLeft << false;
    QTest::newRow("1280 right to left") << 1280 << Qt::RightToLeft << false;
}

void TestHomeCards::heroFollowsTheWindowWidth() {
    QFETCH(int, windowWidth);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, compact);
    QWidget window;
    // Set on the window before the hero is made; child widgets inherit the direction from their
    // parent.
    window.setLayoutDirection(direction);
    window.setLocale(QLocale(QLocale::English));
    auto* layout = new QVBoxLayout(&window);
    // Without margins the hero gets the full width of the window, so the boundary widths reach it
    // unreduced.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hero = new HomeHero({.eyebrow = "Continue · Swedish",
                               .title = "Swedish for Persian speakers",
                               .line = "Next: Numbers",
                               .progress = 0.4,
                               .count = "4 of 10",
                               .buttonLabel = "Continue"},
                              &window);
    layout->addWidget(hero);
    // Takes up the rest of the 800 px, so the height checked below is the hero's own and not the
    // window's.
    layout->addStretch();
    window.resize(windowWidth, 800);
    window.show();
    // Layout work is posted as events. They must run before any geometry is read, or the positions
    // below could be stale.
    QCoreApplication::processEvents();

    QCOMPARE(hero->isCompact(), compact);
    QCOMPARE(hero->titleSize(), compact ? 28.0 : 36.0);
    QCOMPARE(hero->titleText()->sizeHint().height() > 0, true);
    QCOMPARE(hero->imageWidth(), compact ? 168 : 300);
    QCOMPARE(hero->imageRect().width(), compact ? 168 : 300);
    // The image stands at the end side and is cut by the card's edge: above the top when
    // compact, below the bottom when wide.
    const QRect image = hero->imageRect();
    // The image is compared with the middle of the hero, not with fixed positions, so the same
    // check holds at 640 and at 1280 px.
    if (direction == Qt::LeftToRight)
        QVERIFY(image.center().x() > hero->width() / 2);
    else
        QVERIFY(image.center().x() < hero->width() / 2);
    if (compact)
        QVERIFY(image.top() < 0);
    else
        QVERIFY(image.bottom() > hero->height());
    // The texts start at the start side, the button below them.
    const QRect title = hero->titleText()->geometry();
    if (direction == Qt::LeftToRight)
        QVERIFY(title.left() < hero->width() / 2);
    else
        QVERIFY(title.right() > hero->width() / 2);
    // The line is given in this test, so lineText() is expected to exist here; the hero has none
    // when no line is passed.
    QVERIFY(hero->button()->geometry().top() > hero->lineText()->geometry().bottom());
    QVERIFY(hero->height() >= (compact ? 230 : 262));
    // Compact texts keep 100 px clear of the image; wide content is held to 260..460.
    if (!compact)
        QVERIFY(title.width() >= 260 && title.width() <= 460);
}

void TestHomeCards::heroShowsProgressOnlyWhenGiven_data() {
    QTest::addColumn<std::optional<double>>("progress");
    QTest::addColumn<std::optional<QString>>("line");
    QTest::newRow("progress and line")
        << std::optional<double>(0.5) << std::optional<QString>("Next");
    QTest::newRow("no progress") << std::optional<double>() << std::optional<QString>("Next");
    QTest::newRow("neither") << std::optional<double>() << std::optional<QString>();
}

void TestHomeCards::heroShowsProgressOnlyWhenGiven() {
    QFETCH(std::optional<double>, progress);
    QFETCH(std::optional<QString>, line);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The count is passed in every row, even without progress. It must then stay off the card,
    // which shows that progress alone decides on both the bar and its count.
    auto* hero = new HomeHero({.eyebrow = "Eyebrow",
                               .title = "Title",
                               .line = line,
                               .progress = progress,
                               .count = "1 of 2",
                               .buttonLabel = "Start"},
                              &window);
    layout->addWidget(hero);
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
    QCOMPARE(hero->progressBar() != nullptr, progress.has_value());
    QCOMPARE(textsOf(*hero).contains(QStringLiteral("1 of 2")), progress.has_value());
    QCOMPARE(hero->lineText() != nullptr, line.has_value());
    // The bar is heard by the count the card shows under it.
    if (hero->progressBar())
        QCOMPARE(
            QAccessible::queryAccessibleInterface(hero->progressBar())->text(QAccessible::Name),
            QStringLiteral("1 of 2"));
    // Finds the lowest part above the button: the bar if there is one, else the line, else the
    // title. In the row "neither" the button is thus measured against the title. The casts give
    // the branches one common type.
    const QWidget* above = hero->progressBar() ? static_cast<QWidget*>(hero->progressBar())
                           : hero->lineText()  ? static_cast<QWidget*>(hero->lineText())
                                               : hero->titleText();
    QVERIFY(hero->button()->geometry().top() > above->geometry().bottom());
    int tapped = 0;
    connect(hero, &HomeHero::tapped, [&] { ++tapped; });
    // A click on the button must come out as the hero's own signal, and exactly once.
    QTest::mouseClick(hero->button(), Qt::LeftButton, {}, hero->button()->rect().center());
    QCOMPARE(tapped, 1);
}

void TestHomeCards::gaugeHoldsScoresToTheBarAndMirrors_data() {
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("passing");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<qreal>("fillWidth");
    QTest::addColumn<qreal>("fillLeft");
    QTest::addColumn<qreal>("markerLeft");
    // A 200 px bar: a score of s fills 2s px; the marker's 2 px are centred on 2p px from the
    // start edge.
    QTest::newRow("no score") << 0 << 70 << false << Qt::LeftToRight << 0.0 << 0.0 << 139.0;
    // A score of 130 is held to 100, so the fill is 200 px and not 260. The passing score of 70
    // centres the marker on 140, which puts its left edge at 139.
    QTest::newRow("over 100") << 130 << 70 << true << Qt::LeftToRight << 200.0 << 0.0 << 139.0;
    QTest::newRow("below 0") << -20 << 70 << false << Qt::LeftToRight << 0.0 << 0.0 << 139.0;
    QTest::newRow("half") << 50 << 70 << false << Qt::LeftToRight << 100.0 << 0.0 << 139.0;
    // Mirrored, the 100 px fill runs from 100 to the right edge, and the marker is centred on 200
    // - 140 = 60, so its left edge is 59.
    QTest::newRow("half, right to left")
        << 50 << 70 << false << Qt::RightToLeft << 100.0 << 100.0 << 59.0;
    // The marker is centred on the start edge itself, so half of it lies outside the bar: its left
    // edge is -1. It is not pushed inside to stay whole.
    QTest::newRow("passing 0 reaches past the start")
        << 80 << 0 << true << Qt::LeftToRight << 160.0 << 0.0 << -1.0;
    // 80 fills 160 px from the right, which leaves 40 px at the left. The marker is centred on the
    // right edge, 200, and starts at 199.
    QTest::newRow("passing 0, right to left")
        << 80 << 0 << true << Qt::RightToLeft << 160.0 << 40.0 << 199.0;
    // 150 is held to 100, so the marker is centred on 200. The row says passed although 80 is
    // below the passing score: the gauge takes its colour from the flag, not from comparing the
    // two numbers.
    QTest::newRow("passing over 100 held to the end")
        << 80 << 150 << true << Qt::LeftToRight << 160.0 << 0.0 << 199.0;
}

void TestHomeCards::gaugeHoldsScoresToTheBarAndMirrors() {
    QFETCH(int, score);
    QFETCH(int, passing);
    QFETCH(bool, passed);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(qreal, fillWidth);
    QFETCH(qreal, fillLeft);
    QFETCH(qreal, markerLeft);
    Gauge gauge(score, passing, passed);
    // Painted before the rectangles are read, since they depend on the width and direction given
    // here.
    const QImage image = paintedIn(gauge, direction, QSize(200, Gauge::barHeight));
    QCOMPARE(gauge.fillRect().width(), fillWidth);
    // An empty fill has no meaningful left edge, so its position is left unchecked.
    if (fillWidth > 0)
        QCOMPARE(gauge.fillRect().left(), fillLeft);
    QCOMPARE(gauge.markerRect().left(), markerLeft);
    QCOMPARE(gauge.markerRect().width(), 2.0);

    // The middle of the fill in its colour, the middle of the rest in the track's, away from
    // the marker.
    const int y = Gauge::barHeight / 2;
    const QColor fill = passed ? MivoColors::teal : MivoColors::gold;
    // The middle of the 2 px marker: a left edge of 139 gives 140.
    const int marker = int(markerLeft + 1);
    // The marker reaches 1 px to either side of its middle; the wider distance also keeps clear of
    // softened edges.
    const auto awayFromMarker = [&](int x) { return std::abs(x - marker) > 3; };
    // A fill under 20 px is too narrow to probe with confidence. If the marker covers the middle,
    // the probe moves to 8 px from the left end of the fill.
    if (fillWidth >= 20) {
        const int x = int(fillLeft + fillWidth / 2);
        const int probe = awayFromMarker(x) ? x : int(fillLeft + 8);
        QVERIFY(near(image.pixelColor(probe, y), fill));
    }
    // The rest needs 20 px as well; a full bar has none and is skipped. With an empty bar and a
    // passing score of 50, middle and marker would both be at 100, and the probe would move to 8.
    if (fillWidth <= 180) {
        // The rest follows the fill from left to right, and starts at the left edge when mirrored.
        // Half a bar from right to left leaves 0 to 100, probed at 50.
        const int restLeft = direction == Qt::LeftToRight ? int(fillWidth) : 0;
        const int x = restLeft + int((200 - fillWidth) / 2);
        const int probe = awayFromMarker(x) ? x : restLeft + 8;
        QVERIFY(near(image.pixelColor(probe, y), MivoColors::raised));
    }
    // A marker centred on 0 or 200 is cut by the edge, and column 200 lies outside the image,
    // whose last column is 199.
    if (marker > 0 && marker < 200)
        QVERIFY(near(image.pixelColor(marker, y), MivoColors::text));
}

void TestHomeCards::examCardReadsItsPayload_data() {
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("passing");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("section");
    QTest::newRow("whole result") << QJsonObject{{"score", 82},
                                                 {"passing_score", 70},
                                                 {"passed", true},
                                                 {"section", "Numbers"}}
                                  << 82 << 70 << true << "Numbers";
    // A score of 0 reaches a passing score of 0, yet the result is not passed: the flag comes from
    // the payload and is not worked out from the scores.
    QTest::newRow("nothing") << QJsonObject{} << 0 << 0 << false << "";
    // Fractions are cut, not rounded: 72.9 gives 72, and 69.5 gives 69 where rounding would give
    // 70.
    QTest::newRow("fraction toward zero")
        << QJsonObject{{"score", 72.9}, {"passing_score", 69.5}} << 72 << 69 << false << "";
    // Only a JSON boolean counts as passed. The text "true" reads as false, even with a score of
    // 90.
    QTest::newRow("passed as text")
        << QJsonObject{{"score", 90}, {"passed", "true"}} << 90 << 0 << false << "";
    // A value of the wrong type is treated as absent: the text "80" is not parsed, and the number
    // 3 does not become a section name.
    QTest::newRow("wrong types") << QJsonObject{{"score", "80"}, {"section", 3}} << 0 << 0 << false
                                 << "";
    // A number that does not fit an int becomes 0; it is not held to the largest int.
    QTest::newRow("out of range") << QJsonObject{{"score", 1e300}} << 0 << 0 << false << "";
}

void TestHomeCards::examCardReadsItsPayload() {
    QFETCH(QJsonObject, payload);
    QFETCH(int, score);
    QFETCH(int, passing);
    QFETCH(bool, passed);
    QFETCH(QString, section);
    HomeExamCard card(examResult(payload), english());
    QCOMPARE(card.result().score, score);
    QCOMPARE(card.result().passingScore, passing);
    QCOMPARE(card.result().passed, passed);
    QCOMPARE(card.result().section, section);
    // The label holds the section alone and is empty when none was sent. The name screen readers
    // get is fuller and has a test of its own.
    QCOMPARE(card.label(), section);
    const QStringList texts = textsOf(card);
    // contains() compares whole texts, so without a section the heading is still expected to end
    // in the separator.
    QVERIFY(texts.contains(english().text("homeExamTitle") + " · " + section));
    QVERIFY(texts.contains(QString::number(score)));
    QVERIFY(texts.contains(english().text(passed ? "homeExamPassed" : "homeExamRetry")));
    QVERIFY(texts.contains(english().text("homeExamPassing", {{"n", passing}})));
    QVERIFY(card.gauge());
}

void TestHomeCards::examCardIsHeardAsItReads_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("name");
    const QJsonObject failed{
        {"score", 36}, {"passing_score", 70}, {"passed", false}, {"section", "Verbs"}};
    const QJsonObject passed{
        {"score", 82}, {"passing_score", 70}, {"passed", true}, {"section", "Numbers"}};
    QTest::newRow("failed") << false << failed
                            << "Exam result · Verbs, 36%, Try again, Passing score: 70%";
    // In Persian the digits, the percent sign and the comma between the parts all change, while
    // the section name stays as it was sent.
    QTest::newRow("failed, Persian")
        << true << failed << "نتیجهٔ آزمون · Verbs، ۳۶٪، تلاش دوباره، نمرهٔ قبولی: ۷۰٪";
    QTest::newRow("passed") << false << passed
                            << "Exam result · Numbers, 82%, Passed, Passing score: 70%";
    QTest::newRow("passed, Persian")
        << true << passed << "نتیجهٔ آزمون · Numbers، ۸۲٪، قبول شدید، نمرهٔ قبولی: ۷۰٪";
}

// The card is heard with what it shows: the section alone would leave out the score and what
// the learner may do next.
void TestHomeCards::examCardIsHeardAsItReads() {
    QFETCH(bool, persianInterface);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, name);
    HomeExamCard card(examResult(payload), persianInterface ? persian() : english());
    // Read through the accessibility interface, as a screen reader would, so the check covers what
    // is announced and not just what the card stores.
    QCOMPARE(QAccessible::queryAccessibleInterface(&card)->text(QAccessible::Name), name);
}

void TestHomeCards::bonusStepsFollowTheStatus_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("filled");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QString>("title");
    const QString talk = QStringLiteral("Talk with the tutor");
    QTest::newRow("submitted") << "submitted"
                               << "homeBonusSubmitted" << 2 << Qt::LeftToRight << talk;
    // Changes requested fills as many steps as submitted, 2 of 4; the text alone tells the two
    // apart.
    QTest::newRow("changes requested") << "changes_requested"
                                       << "homeBonusChanges" << 2 << Qt::RightToLeft << talk;
    QTest::newRow("approved") << "approved"
                              << "homeBonusApproved" << 4 << Qt::LeftToRight << talk;
    // A status the card does not know falls back to submitted, in its text as well as its steps,
    // so the card is never left without a line.
    QTest::newRow("unknown status") << "in_review"
                                    << "homeBonusSubmitted" << 2 << Qt::RightToLeft << talk;
    // Laid out as every screen lays out a title of both directions.
    QTest::newRow("a title in Swedish and Persian")
        << "submitted"
        << "homeBonusSubmitted" << 2 << Qt::LeftToRight
        << QStringLiteral("Prata med läraren: گفت‌وگو با استاد");
}

void TestHomeCards::bonusStepsFollowTheStatus() {
    QFETCH(QString, status);
    QFETCH(QString, key);
    QFETCH(int, filled);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QString, title);
    const TutorSubmission submission = TutorSubmission::fromJson(
        QJsonObject{{"id", "s1"}, {"status", status}, {"node_title", title}});
    HomeBonusCard card(submission, english());
    QCOMPARE(HomeBonusCard::filledSteps(status), filled);
    QVERIFY(textsOf(card).contains(english().text(key)));
    // The shown title goes through displayTitle, which takes care of mixed directions, while the
    // label checked next keeps the title exactly as it was sent.
    QVERIFY(textsOf(card).contains(displayTitle(title, english())));
    QCOMPARE(card.label(), title);

    // Four segments of 200 px less three 6 px gaps: 45.5 px each, the first from the start side.
    // Painted alone, at a width of its own.
    const std::unique_ptr<QWidget> steps(card.steps());
    // Taking the steps out of the card leaves the pointer as their one owner, so the card will not
    // delete them too. It also frees them from the card's layout, which would otherwise set their
    // width.
    steps->setParent(nullptr);
    const QImage image = paintedIn(*steps, direction, QSize(200, 6));
    for (int i = 0; i < HomeBonusCard::stepCount; ++i) {
        // A segment and its gap take 45.5 + 6 = 51.5 px, and 22 is close to the middle of a
        // segment. The probes fall at 22, 73, 125 and 176, or mirrored at 177, 126, 74 and 23.
        const int fromStart = int(i * 51.5 + 22);
        const int x = direction == Qt::LeftToRight ? fromStart : 199 - fromStart;
        QVERIFY2(near(image.pixelColor(x, 3), i < filled ? MivoColors::gold : MivoColors::raised),
                 qPrintable(QString::number(i)));
    }
}

void TestHomeCards::bookTileThresholds_data() {
    QTest::addColumn<std::optional<double>>("progress");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QColor>("barColor");
    // An invalid colour for the rows without a bar, where no colour is compared.
    const QColor none;
    QTest::newRow("no progress") << std::optional<double>() << english().text("homeBookNew")
                                 << false << none;
    // Zero progress counts the same as none: the book is new and has no bar.
    QTest::newRow("0") << std::optional<double>(0) << english().text("homeBookNew") << false
                       << none;
    // Any progress above zero makes the book a started one. It reads 0 percent, yet it has a bar
    // and is no longer called new.
    QTest::newRow("0.004 rounds to 0")
        << std::optional<double>(0.004) << english().text("homeBookRead", {{"n", 0}}) << true
        << QColor(MivoColors::blueLight);
    QTest::newRow("0.97") << std::optional<double>(0.97)
                          << english().text("homeBookRead", {{"n", 97}}) << true
                          << QColor(MivoColors::blueLight);
    // Done is decided on the fraction and not on the rounded percentage: 0.979 shows 98 and is
    // still being read, while 0.98 in the next row is done and turns teal.
    QTest::newRow("0.979 rounds to 98 but is not done")
        << std::optional<double>(0.979) << english().text("homeBookRead", {{"n", 98}}) << true
        << QColor(MivoColors::blueLight);
    QTest::newRow("0.98") << std::optional<double>(0.98) << english().text("homeBookDone") << true
                          << QColor(MivoColors::teal);
    QTest::newRow("1") << std::optional<double>(1) << english().text("homeBookDone") << true
                       << QColor(MivoColors::teal);
}

void TestHomeCards::bookTileThresholds() {
    QFETCH(std::optional<double>, progress);
    QFETCH(QString, status);
    QFETCH(bool, bar);
    QFETCH(QColor, barColor);
    HomeBookTile tile(BookProgress(book(), progress), std::nullopt, nullptr, english());
    QCOMPARE(tile.status(), status);
    QVERIFY(textsOf(tile).contains(status));
    QCOMPARE(tile.label(), QStringLiteral("Små berättelser"));
    QCOMPARE(tile.progressBar() != nullptr, bar);
    // The probe lies 4 px from the right end. 0.05 of 200 px fills 10 px and covers it, but 0.004
    // fills under 1 px. Testing bar first keeps an empty progress from being dereferenced.
    if (bar && *progress >= 0.05) {
        // The fill starts at the start side.
        const QImage image = paintedIn(*tile.progressBar(), Qt::RightToLeft, QSize(200, 4));
        QVERIFY(near(image.pixelColor(196, 2), barColor));
    }
}

void TestHomeCards::courseCardNamesItsLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("skill");
    QTest::addColumn<int>("lessons");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("caption");
    // A known language is headed by its own name for itself, whatever language the skill name was
    // sent in.
    QTest::newRow("known language")
        << "A1"
        << "سوئدی" << 8 << "Svenska" << english().text("coursePreviewLessons", {{"n", 8}});
    // Without a known language the header falls back to the course code in capitals. A count of 0
    // lessons gives the not-started caption and not "0 lessons".
    QTest::newRow("unknown language")
        << "fr-b1"
        << "French" << 0 << "FR-B1" << english().text("homeCourseNotStarted");
}

void TestHomeCards::courseCardNamesItsLanguage() {
    QFETCH(QString, code);
    QFETCH(QString, skill);
    QFETCH(int, lessons);
    QFETCH(QString, header);
    QFETCH(QString, caption);
    const CourseSummary summary = course(code, skill, lessons);
    HomeCourseCard card(summary, english());
    QCOMPARE(HomeCourseCard::headerText(summary), header);
    QVERIFY(textsOf(card).contains(caption));
    QCOMPARE(card.label(), QStringLiteral("A course"));
    // The header is filled with the look's pastel across the card's top.
    const QImage image = paintedIn(card, Qt::LeftToRight, QSize(240, 200));
    // Compared with the card's own headerColor(), so this shows that the painting agrees with the
    // rule; the colour itself is pinned down for the fallback alone, below.
    QVERIFY(near(image.pixelColor(8, 60), HomeCourseCard::headerColor(summary)));
    if (header == u"FR-B1")
        QCOMPARE(HomeCourseCard::headerColor(summary), QColor(MivoColors::peach));
}

void TestHomeCards::tutorCardWithAndWithoutASession() {
    const TutoringOverview none = TutoringOverview::fromJson(
        QJsonObject{{"balance", QJsonObject{{"available_minutes", 90}}}});
    HomeTutorCard empty(none, english());
    // The whole list is compared, so the 90 minutes must not appear: without a session the card
    // invites to book and leaves the balance out.
    QCOMPARE(textsOf(empty),
             (QStringList{english().text("homeTutorNext"), english().text("homeTutorNone"),
                          english().text("homeTutorBook")}));
    QCOMPARE(empty.label(), english().text("homeTutorNext"));

    // Two sessions are booked, and the card is expected to show the first in the list. The second
    // must add no text, which the count of three makes sure of.
    const TutoringOverview booked = TutoringOverview::fromJson(
        QJsonObject{{"balance", QJsonObject{{"available_minutes", 90}}},
                    {"upcoming_sessions",
                     QJsonArray{QJsonObject{{"id", "t1"}, {"starts_at", "2026-03-04T09:05:00"}},
                                QJsonObject{{"id", "t2"}, {"starts_at", "2026-03-09T10:00:00"}}}}});
    HomeTutorCard next(booked, persian());
    const QStringList texts = textsOf(next);
    // A failed comparison leaves the test here, so the indexes below are not used on a shorter
    // list.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[1], tutorDateTime(persian(), booked.upcomingSessions().first().startsAt()));
    // studyDuration takes seconds, so the 90 minutes are passed as 5400.
    QCOMPARE(texts[2],
             persian().text("homeTutorMinutes", {{"time", studyDuration(persian(), 90 * 60)}}));

    // Screen readers hear the card as it reads: the session's date and time with its caption.
    const auto spoken = [](QWidget& card) {
        return QAccessible::queryAccessibleInterface(&card)->text(QAccessible::Name);
    };
    // The spoken name is joined from the card's own texts in the order they are found, with the
    // list rules of the card's language.
    QCOMPARE(spoken(next), spokenList(persian().locale(), texts));
    QCOMPARE(spoken(empty), spokenList(english().locale(), textsOf(empty)));
}

void TestHomeCards::tutorCardWritesTheTimeLeftAsTheTutorPageDoes_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("line");
    // 105 minutes are 1 h 45 min. A part that is zero is left out: 120 gives "2 h" and 45 gives
    // "45 min".
    QTest::newRow("hours and minutes") << false << 105 << "1 h 45 min left to book";
    QTest::newRow("whole hours") << false << 120 << "2 h left to book";
    QTest::newRow("minutes") << false << 45 << "45 min left to book";
    QTest::newRow("hours and minutes, Persian")
        << true << 105 << "۱ ساعت و ۴۵ دقیقه برای رزرو باقی مانده است";
}

// The tutoring page shows the balance as "1 h 45 min": Home says the same, not "105 minutes".
void TestHomeCards::tutorCardWritesTheTimeLeftAsTheTutorPageDoes() {
    QFETCH(bool, persianInterface);
    QFETCH(int, minutes);
    QFETCH(QString, line);
    const TutoringOverview booked = TutoringOverview::fromJson(
        QJsonObject{{"balance", QJsonObject{{"available_minutes", minutes}}},
                    {"upcoming_sessions",
                     QJsonArray{QJsonObject{{"id", "t1"}, {"starts_at", "2026-03-04T09:05:00"}}}}});
    HomeTutorCard card(booked, persianInterface ? persian() : english());
    // The balance is the third text, after the caption and the session's time. value() gives an
    // empty string if it is absent, so the row fails with a comparison instead of stopping the
    // program.
    QCOMPARE(textsOf(card).value(2), line);
}

MIVO_GUARDED_TEST_MAIN(TestHomeCards)
#include "tst_home_cards.moc"
