// The dialog that announces new badges: which badge it features, its reveal, and how it closes.

#include "animation_clock.h"
#include "await.h"
#include "language_tables.h"
#include "ui/badge_celebration.h"
#include "ui/badge_reveal.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/motion.h"

#include <QApplication>
#include <QJsonObject>
#include <QTest>

#include <chrono>
#include <cmath>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// Parses the badge from JSON, so the tests get it the way fromJson builds it. The names and
// descriptions derive from the code alone, which lets a test rebuild the expected texts from a
// code such as "b4" without knowing the tier.
BadgeItem badge(const QString& code, const QString& tier) {
    return BadgeItem::fromJson(QJsonObject{{"code", code},
                                           {"family", code},
                                           {"category", "progress"},
                                           {"glyph", "school"},
                                           {"tier", tier},
                                           {"earned_at", "2026-03-01T10:00:00Z"},
                                           {"unseen", true},
                                           {"name_en", "Badge " + code},
                                           {"name_fa", "نشان " + code},
                                           {"desc_en", "About " + code},
                                           {"desc_fa", "دربارهٔ " + code}});
}

// Tiers written as one text: "bronze,gold,,diamond" (an empty item has no tier).
QList<BadgeItem> badgesOf(const QString& tiers) {
    QList<BadgeItem> badges;
    // split keeps empty parts, and the tests rely on that: "silver," gives two badges, b1 with
    // silver and b2 without a tier. Codes count from 1 by position, so an expected order such as
    // b2, b1 can be read straight off the text.
    const QStringList list = tiers.split(u',');
    for (qsizetype i = 0; i < list.size(); ++i)
        badges << badge(QStringLiteral("b%1").arg(i + 1), list.at(i));
    return badges;
}

// The CSS ease-out curve worked out from its Bézier control points by bisection.
qreal cssEaseOut(qreal x) {
    // One axis of a cubic Bézier whose end points are fixed at 0 and 1; p1 and p2 are the two
    // middle control points on that axis.
    const auto at = [](qreal s, qreal p1, qreal p2) {
        return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
    };
    // The curve gives x and y for a parameter s, so s has to be found for the wanted x first. x
    // only grows with s here, which is what makes bisection valid, and 60 halvings use up the
    // precision of a double.
    qreal low = 0;
    qreal high = 1;
    for (int i = 0; i < 60; ++i) {
        const qreal mid = (low + high) / 2;
        (at(mid, 0, 0.58) < x ? low : high) = mid;
    }
    // The same s on the y axis gives the eased value. For example, s = 0.5 lies at x = 0.3425 and
    // y = 0.5.
    return at((low + high) / 2, 0, 1);
}

// A window in the language, with a page as the dialog's opener.
struct Window {
    explicit Window(QLocale::Language language) {
        window.setLocale(QLocale(language));
        window.setLayoutDirection(language == QLocale::English ? Qt::LeftToRight : Qt::RightToLeft);
        window.resize(800, 700);
        page.setGeometry(20, 20, 120, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    // Declared after the window because it is the window's child: it is built once the window
    // exists and destroyed first, so it has left the window before the window deletes its
    // remaining children.
    QWidget page{&window};

    // The dialog that is open now, or null. A route that is closing counts as gone even while its
    // widget is still a child of the window.
    MivoModalRoute* route() const {
        for (MivoModalRoute* route : window.findChildren<MivoModalRoute*>()) {
            if (!route->isClosing())
                return route;
        }
        return nullptr;
    }
    // Reads from the open route without a null check, so a test has to verify route() first; the
    // same holds for button().
    QStringList texts() const {
        QStringList texts;
        for (const DirectedText* text : route()->findChildren<DirectedText*>())
            texts << text->text();
        return texts;
    }
    // Finds by the translated label, so the caller passes the text in the window's language. Null
    // if no button has it.
    MivoButton* button(const QString& label) const {
        for (MivoButton* button : route()->findChildren<MivoButton*>()) {
            if (button->label() == label)
                return button;
        }
        return nullptr;
    }
};

} // namespace

// Each test row runs between init and cleanup with reduced motion on, so dialogs need no animation
// time. The one test that watches the reveal move turns reduced motion off for itself.
class TestBadgeCelebration : public QObject {
    Q_OBJECT

private slots:
    // Registers the compiled-in resources before the first test; Qt needs this call when they are
    // linked in from a static library.
    void initTestCase() { Q_INIT_RESOURCE(mivo_assets); }
    void init() { MivoMotion::setReduced(true); }
    // Runs after a failed test too, so the setting does not leak out of a row.
    void cleanup() { MivoMotion::setReduced(false); }

    void tierRank_data();
    void tierRank();
    void featuredBadge_data();
    void featuredBadge();
    void revealCurves_data();
    void revealCurves();
    void revealRunsOnceOver650ms();
    void noRevealUnderReducedMotion();
    void dialogShowsTheFeaturedBadge_data();
    void dialogShowsTheFeaturedBadge();
    void seeAllClosesBeforeItsAction();
    void otherWaysCloseWithoutTheAction_data();
    void otherWaysCloseWithoutTheAction();
    void enterPressesNoButtonUnseen();
};

void TestBadgeCelebration::tierRank_data() {
    QTest::addColumn<QString>("tier");
    QTest::addColumn<int>("rank");
    QTest::newRow("diamond") << "diamond" << 4;
    QTest::newRow("gold") << "gold" << 3;
    QTest::newRow("silver") << "silver" << 2;
    // No tier ranks level with silver, while an unknown tier or a differently cased one falls to
    // 0, below bronze.
    QTest::newRow("no tier") << "" << 2;
    QTest::newRow("bronze") << "bronze" << 1;
    QTest::newRow("unknown") << "platinum" << 0;
    QTest::newRow("case differs") << "Gold" << 0;
}

void TestBadgeCelebration::tierRank() {
    QFETCH(QString, tier);
    QFETCH(int, rank);
    QCOMPARE(badgeTierRank(tier), rank);
}

void TestBadgeCelebration::featuredBadge_data() {
    QTest::addColumn<QString>("tiers");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("one bronze") << "bronze" << QStringList{"b1"};
    // The ranks of b1 to b4 are 1, 3, 2 and 4, so sorting from the highest gives b4, b2, b3, b1.
    QTest::newRow("diamond wins") << "bronze,gold,,diamond" << QStringList{"b4", "b2", "b3", "b1"};
    // Equal ranks keep the order they came in.
    QTest::newRow("silver before no tier") << "silver," << QStringList{"b1", "b2"};
    QTest::newRow("no tier before silver") << ",silver" << QStringList{"b1", "b2"};
    QTest::newRow("three golds") << "gold,bronze,gold,gold" << QStringList{"b1", "b3", "b4", "b2"};
    // An unknown tier comes last, below bronze; the empty tier counts as one of the table.
    QTest::newRow("unknown last") << "platinum,bronze" << QStringList{"b2", "b1"};
    QTest::newRow("unknown below no tier") << "platinum," << QStringList{"b2", "b1"};
    QTest::newRow("only unknown") << "platinum,wood" << QStringList{"b1", "b2"};
}

void TestBadgeCelebration::featuredBadge() {
    QFETCH(QString, tiers);
    QFETCH(QStringList, order);
    const QList<BadgeItem> given = badgesOf(tiers);
    const QList<BadgeItem> sorted = celebrationOrder(given);
    QStringList codes;
    for (const BadgeItem& item : sorted)
        codes << item.code();
    QCOMPARE(codes, order);
    // The caller's list stays as it was.
    QCOMPARE(given.first().code(), QStringLiteral("b1"));
}

void TestBadgeCelebration::revealCurves_data() {
    QTest::addColumn<qreal>("t");
    // Both ends are included because the elastic curve treats them separately: at t = 1 the bare
    // formula would give about 1.001 instead of 1.
    for (const qreal t : {0.0, 0.05, 0.1, 0.15, 0.25, 0.4, 0.5, 0.75, 0.95, 1.0})
        QTest::addRow("t=%.2f", t) << t;
}

void TestBadgeCelebration::revealCurves() {
    QFETCH(qreal, t);
    // The elastic ease-out with period 0.4, written out.
    const qreal elastic =
        t == 0 || t == 1 ? t : std::pow(2.0, -10 * t) * std::sin((t - 0.1) * 2 * M_PI / 0.4) + 1;
    QVERIFY(std::abs(BadgeReveal::elasticOut(t) - elastic) < 1e-9);
    QVERIFY(std::abs(BadgeReveal::scaleAt(t) - (0.55 + 0.45 * elastic)) < 1e-9);
    // The fade is over at half the time.
    const qreal fade = cssEaseOut(std::min(1.0, 2 * t));
    // The tolerance is wider than for the elastic curve, which leaves room for an opacityAt that
    // approximates the Bézier.
    QVERIFY2(std::abs(BadgeReveal::opacityAt(t) - fade) < 2e-3,
             qPrintable(QStringLiteral("%1 against %2").arg(BadgeReveal::opacityAt(t)).arg(fade)));
}

void TestBadgeCelebration::revealRunsOnceOver650ms() {
    // init has turned reduced motion on, and with it the reveal would stand at its end from the
    // start.
    MivoMotion::setReduced(false);
    // Known points of the curves: small and clear at the start, past full size early on, still
    // at the end.
    QCOMPARE(BadgeReveal::scaleAt(0), 0.55);
    QCOMPARE(BadgeReveal::opacityAt(0), 0.0);
    // At t = 0.25 the elastic value is 1.125, so the scale is 0.55 + 0.45 * 1.125 = 1.05625.
    QVERIFY(BadgeReveal::scaleAt(0.25) > 1.05);
    QCOMPARE(BadgeReveal::opacityAt(0.5), 1.0);
    QCOMPARE(BadgeReveal::scaleAt(1), 1.0);

    AnimationClock clock;
    QWidget window;
    window.resize(300, 300);
    auto* reveal =
        new BadgeReveal(new MivoBadgeMedal({.glyph = "school", .earned = true}, 150), &window);
    // Room around the medal for the largest overshoot.
    qreal largest = 0;
    // The peak is searched in steps of a thousandth. At t = 0.15 the scale is already 1.1125, so a
    // 150 pixel medal needs about 167 pixels.
    for (int step = 0; step <= 1000; ++step)
        largest = std::max(largest, BadgeReveal::scaleAt(step / 1000.0));
    QVERIFY(largest > 1);
    QVERIFY(reveal->width() >= 150 * largest);
    QCOMPARE(reveal->progress(), 0.0);
    // Building the reveal does not start it; showing the window does.
    QVERIFY(!reveal->isRunning());
    window.show();
    clock.advance(0ms);
    QVERIFY(reveal->isRunning());
    QVERIFY(reveal->graphicsEffect());
    // Half of the 650 ms, so progress should be near 0.5. The tolerance of 0.02 equals 13 ms.
    clock.advance(325ms);
    QVERIFY(std::abs(reveal->progress() - 0.5) < 0.02);
    clock.advance(325ms);
    QCOMPARE(reveal->progress(), 1.0);
    QVERIFY(!reveal->isRunning());
    // At rest the medal paints as it is.
    QVERIFY(!reveal->graphicsEffect());

    // Shown again, it does not start over.
    reveal->hide();
    reveal->show();
    // Gives a restarted animation time to show itself before the checks.
    clock.advance(16ms);
    QVERIFY(!reveal->isRunning());
    QCOMPARE(reveal->progress(), 1.0);
}

void TestBadgeCelebration::noRevealUnderReducedMotion() {
    AnimationClock clock;
    QWidget window;
    auto* reveal =
        new BadgeReveal(new MivoBadgeMedal({.glyph = "school", .earned = true}, 150), &window);
    window.show();
    // Full size and opacity from the first frame, without an effect in between.
    QCOMPARE(reveal->progress(), 1.0);
    QVERIFY(!reveal->isRunning());
    QVERIFY(!reveal->graphicsEffect());
}

void TestBadgeCelebration::dialogShowsTheFeaturedBadge_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("tiers");
    QTest::addColumn<QString>("featured");
    // The number of badges besides the featured one, so four badges give 3.
    QTest::addColumn<int>("more"); // 0: no line
    QTest::newRow("one bronze, Persian") << QLocale::Persian << "bronze"
                                         << "b1" << 0;
    QTest::newRow("four, Persian") << QLocale::Persian << "bronze,gold,,diamond"
                                   << "b4" << 3;
    // Both badges have rank 2, so the first one given, b1, is featured.
    QTest::newRow("two, English") << QLocale::English << ",silver"
                                  << "b1" << 1;
}

void TestBadgeCelebration::dialogShowsTheFeaturedBadge() {
    QFETCH(QLocale::Language, language);
    QFETCH(QString, tiers);
    QFETCH(QString, featured);
    QFETCH(int, more);
    const AppStrings& strings = language == QLocale::Persian ? persian() : english();
    Window w(language);
    Started<void> shown(showBadgeCelebration(&w.page, badgesOf(tiers), [] {}));
    QVERIFY(w.route());
    // The tier is left empty because only the name and description are read from this badge.
    const BadgeItem item = badge(featured, QString());
    const QString name = item.name(strings.languageCode());
    const QString description = item.description(strings.languageCode());
    QStringList expected{strings.text(QStringLiteral("badgeNew")), name, description};
    if (more > 0)
        expected << strings.text(QStringLiteral("badgeMoreCount"), {{QStringLiteral("n"), more}});
    // Compares the whole list, so an extra text, such as a count line for a single badge, fails as
    // well as a wrong order.
    QCOMPARE(w.texts(), expected);
    // The medal is revealed, earned and with its tier.
    auto* reveal = w.route()->findChild<BadgeReveal*>();
    QVERIFY(reveal);
    QCOMPARE(w.route()->findChildren<MivoBadgeMedal*>().size(), 1);
    QCOMPARE(w.route()->findChild<MivoBadgeMedal*>()->width(), 150);
    // "See all" above "nice", both the card's width less its padding.
    MivoButton* seeAll = w.button(strings.text(QStringLiteral("badgeSeeAll")));
    MivoButton* nice = w.button(strings.text(QStringLiteral("badgeNice")));
    QVERIFY(seeAll && nice);
    QVERIFY(seeAll->y() < nice->y());
    QCOMPARE(seeAll->width(), nice->width());
    QVERIFY(seeAll->width() > w.route()->card()->width() - 60);
    // The dialog has to close before the result is taken, since the task finishes with the dialog.
    w.route()->pop(std::nullopt);
    shown.result();
}

void TestBadgeCelebration::seeAllClosesBeforeItsAction() {
    Window w(QLocale::English);
    int ran = 0;
    // Starts as true, so the last check passes only if the action ran and found no open route.
    bool dialogOpenThen = true;
    Started<void> shown(showBadgeCelebration(&w.page, badgesOf("gold"), [&] {
        ++ran;
        dialogOpenThen = w.route() != nullptr;
    }));
    QVERIFY(w.route());
    MivoButton* seeAll = w.button(english().text(QStringLiteral("badgeSeeAll")));
    QTest::mouseClick(seeAll, Qt::LeftButton, {}, seeAll->rect().center());
    shown.result();
    QCOMPARE(ran, 1);
    QVERIFY(!dialogOpenThen);
}

void TestBadgeCelebration::otherWaysCloseWithoutTheAction_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("nice") << false;
    QTest::newRow("escape") << true;
}

void TestBadgeCelebration::otherWaysCloseWithoutTheAction() {
    QFETCH(bool, escape);
    Window w(QLocale::English);
    int ran = 0;
    Started<void> shown(showBadgeCelebration(&w.page, badgesOf("gold,bronze"), [&] { ++ran; }));
    QVERIFY(w.route());
    if (escape) {
        // Escape goes to the widget with the focus, as a real key would, or to the route if
        // nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.route(),
                        Qt::Key_Escape);
    } else {
        MivoButton* nice = w.button(english().text(QStringLiteral("badgeNice")));
        QTest::mouseClick(nice, Qt::LeftButton, {}, nice->rect().center());
    }
    shown.result();
    // Checked after the result, when the dialog has finished and an action run on closing would
    // have been counted.
    QCOMPARE(ran, 0);
}

// The dialog opens unasked while the learner may be typing (the one-time code submits itself at
// its last digit): an Enter meant for the page presses none of its buttons. The dialog itself
// holds the keyboard, and Tab reaches the buttons.
void TestBadgeCelebration::enterPressesNoButtonUnseen() {
    Window w(QLocale::English);
    // QApplication::focusWidget() is null unless a window of the application is active, so the
    // focus checks below depend on this.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.page.setFocusPolicy(Qt::StrongFocus);
    // The page holds the focus before the dialog opens, so the last check can tell that it was
    // given back.
    w.page.setFocus();
    int ran = 0;
    Started<void> shown(showBadgeCelebration(&w.page, badgesOf("gold"), [&] { ++ran; }));
    MivoModalRoute* route = w.route();
    QVERIFY(route);
    // The focus is on the route itself and not on a button, so Return has nothing to press.
    QCOMPARE(QApplication::focusWidget(), route);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The same route is still open: it was neither closed nor replaced.
    QCOMPARE(w.route(), route);
    QCOMPARE(ran, 0);

    // The first Tab lands on "See all", and Return now presses it, so the action runs once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.button(english().text(QStringLiteral("badgeSeeAll"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    shown.result();
    QCOMPARE(ran, 1);
    QCOMPARE(QApplication::focusWidget(), &w.page); // back to the opener
}

// Creates the application object and runs the private slots. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestBadgeCelebration)
#include "tst_badge_celebration.moc"
