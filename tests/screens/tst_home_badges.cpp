// The badges strip of the home tabs: what it lists, when it stands back, and where it leads.

#include "focus_guard.h"
#include "screen_fixture.h"
#include "screens/home/home_badges.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/kit/mivo_progress_bar.h"

#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;

namespace {

// A level: earned on the day of March given, else open with the progress given (of 10).
BadgeItem level(const QString& code, int earnedDay, int progress = 0, bool hidden = false) {
    // The code doubles as the family, so each level stands in a family of its own. The threshold
    // is fixed at 10, which lets a progress of 9 be read as 0.9.
    QJsonObject json{{"code", code},
                     {"family", code},
                     {"category", "progress"},
                     {"tier", "silver"},
                     {"threshold", 10},
                     {"progress", progress},
                     {"hidden", hidden},
                     {"name_en", "Name " + code},
                     {"name_fa", "نام " + code}};
    // A day of 0 leaves the date out, and that is what keeps a level open. The day is padded to
    // two digits as ISO dates need: 3 gives 2026-03-03.
    if (earnedDay > 0)
        json.insert("earned_at",
                    QStringLiteral("2026-03-%1T10:00:00Z").arg(earnedDay, 2, 10, QLatin1Char('0')));
    return BadgeItem::fromJson(json);
}

QStringList codesOf(const QList<BadgeItem>& items) {
    QStringList codes;
    for (const BadgeItem& item : items)
        codes << item.code();
    return codes;
}

QStringList textsOf(const QWidget& widget) {
    QStringList texts;
    for (const DirectedText* text : widget.findChildren<DirectedText*>()) {
        // isVisibleTo asks whether the text would show if the widget did, so a text that is
        // hidden, or lies in a hidden part, is left out of the exact comparisons below.
        if (text->isVisibleTo(&widget))
            texts << text->text();
    }
    return texts;
}

// The strip in English between two other cards, as a tab places it.
struct Strip {
    // Declared first, so it is built before the widgets it holds and destroyed last. The pointers
    // below own nothing: their widgets belong to the object tree.
    ScreenFixture fixture;
    QWidget* column;
    HomeBadges* strip;
    QWidget* below;

    explicit Strip(const BadgeCollection& badges, int size = 64)
        : fixture(CannedState{.badges = badges}) {
        fixture.setDirection(Qt::LeftToRight);
        column = fixture.make<QWidget>();
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        // With no margins or spacing, the y of the lower card is exactly 40 plus the height the
        // strip takes.
        layout->setSpacing(0);
        auto* above = new QWidget;
        above->setFixedHeight(40);
        layout->addWidget(above);
        strip = new HomeBadges(size, column);
        layout->addWidget(strip);
        below = new QWidget;
        below->setFixedHeight(40);
        layout->addWidget(below);
        // The stretch takes up what is left of the 800 px, so the strip is not pulled taller than
        // it asks to be.
        layout->addStretch(1);
        fixture.show(QSize(600, 800));
    }
};

} // namespace

class TestHomeBadges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(mivo_assets); }

    void recentAreTheSixLatest();
    void nextUpAreTheTwoClosest();
    void nothingEarnedNothingStarted();
    void emptyCollectionTakesNoSpace();
    void showsRecentAndNextUp();
    void bothWaysLeadToTheBadgesPage_data();
    void bothWaysLeadToTheBadgesPage();
    void followsTheFeed();
};

void TestHomeBadges::recentAreTheSixLatest() {
    QList<BadgeItem> items;
    // The days are shuffled so that neither the given order nor its reverse can pass. Of eight
    // earned, d2 and d1 fall off the end, and the open level has no date to be ranked by.
    for (const int day : {3, 8, 1, 5, 7, 2, 6, 4})
        items << level(QStringLiteral("d%1").arg(day), day);
    items << level(QStringLiteral("open"), 0, 5);
    QCOMPARE(codesOf(HomeBadges::recentOf(BadgeCollection(items))),
             (QStringList{"d8", "d7", "d6", "d5", "d4", "d3"}));
}

void TestHomeBadges::nextUpAreTheTwoClosest() {
    // Open levels rank by progress: b with 9, then c with 5, while a with 2 is third and drops
    // out.
    const BadgeCollection badges({level("a", 0, 2), level("b", 0, 9), level("c", 0, 5),
                                  // Never listed: hidden, not started, earned.
                                  level("hidden", 0, 9, true), level("zero", 0, 0),
                                  level("done", 3, 10)});
    QCOMPARE(codesOf(HomeBadges::nextUpOf(badges)), (QStringList{"b", "c"}));
    // When all the levels are ruled out the list stays empty; it is not filled up with them.
    QCOMPARE(codesOf(HomeBadges::nextUpOf(
                 BadgeCollection({level("hidden", 0, 9, true), level("zero", 0, 0)}))),
             QStringList());
}

void TestHomeBadges::nothingEarnedNothingStarted() {
    // The collection has levels, but one is not started and the started one is hidden. That
    // differs from an empty collection: the strip stays and shows an invitation.
    Strip s(BadgeCollection({level("a", 0), level("b", 0, 3, true)}));
    QVERIFY(s.strip->isVisible());
    QVERIFY(s.strip->recentMedals().isEmpty());
    QVERIFY(s.strip->nextUp().isEmpty());
    QCOMPARE(textsOf(*s.strip->card()),
             (QStringList{"No badges yet",
                          "Finish lessons and keep your streak going to earn your first badge."}));
    QVERIFY(s.strip->card()->findChildren<MivoProgressBar*>().isEmpty());
}

void TestHomeBadges::emptyCollectionTakesNoSpace() {
    // The braces matter: with round brackets this line would declare a function instead of
    // building a strip.
    Strip s{BadgeCollection()};
    QVERIFY(!s.strip->isVisible());
    QVERIFY(!s.strip->title() && !s.strip->card());
    // The card below follows the one above at once.
    QCOMPARE(s.below->y(), 40);
}

void TestHomeBadges::showsRecentAndNextUp() {
    QList<BadgeItem> items;
    // Earned in rising order, so the latest, d8, comes in last and must still be the first medal.
    // The size 56 differs from the default 64, which shows that the argument reaches the medals.
    for (int day = 1; day <= 8; ++day)
        items << level(QStringLiteral("d%1").arg(day), day);
    items << level("half", 0, 5) << level("most", 0, 9) << level("little", 0, 2);
    Strip s(BadgeCollection(items), 56);
    QVERIFY(s.strip->isVisible());
    QCOMPARE(s.strip->recentMedals().size(), 6);
    QCOMPARE(s.strip->recentMedals().first()->width(), 56);
    QCOMPARE(s.strip->recentMedals().first()->accessibleName(), QStringLiteral("Name d8"));
    QCOMPARE(codesOf(s.strip->nextUp()), (QStringList{"most", "half"}));
    const QStringList texts = textsOf(*s.strip->card());
    QVERIFY(texts.contains(QStringLiteral("Almost there")));
    QVERIFY(texts.indexOf(QStringLiteral("Name most")) <
            texts.indexOf(QStringLiteral("Name half")));
    QVERIFY(texts.contains(QStringLiteral("9 / 10")));
    const QList<MivoProgressBar*> bars = s.strip->card()->findChildren<MivoProgressBar*>();
    QCOMPARE(bars.size(), 2);
    // The first bar belongs to the closest level: 9 of 10 is 0.9.
    QCOMPARE(bars.first()->value(), 0.9);
    QCOMPARE(s.strip->card()->label(), QStringLiteral("Badges"));
    QVERIFY(s.below->y() >= s.strip->geometry().bottom());
}

void TestHomeBadges::bothWaysLeadToTheBadgesPage_data() {
    QTest::addColumn<bool>("link");
    QTest::newRow("see all") << true;
    QTest::newRow("card") << false;
}

void TestHomeBadges::bothWaysLeadToTheBadgesPage() {
    QFETCH(bool, link);
    Strip s(BadgeCollection({level("a", 2)}));
    QCOMPARE(s.strip->title()->action()->label(), QStringLiteral("See all badges"));
    MivoPressable* target = link ? s.strip->title()->action() : s.strip->card();
    // The point is in the target's own coordinates, near its top left corner; without one, QTest
    // would click the middle.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(s.fixture.uri(), QStringLiteral("/badges"));
}

void TestHomeBadges::followsTheFeed() {
    Strip s{BadgeCollection()};
    QVERIFY(!s.strip->isVisible());
    // The same strip must appear and stand back again as the feed changes under it, without being
    // built anew.
    s.fixture.feed->seed(CannedState{.badges = BadgeCollection({level("a", 2)})});
    QVERIFY(s.strip->isVisible());
    QCOMPARE(s.strip->recentMedals().size(), 1);
    s.fixture.feed->seed(CannedState{.badges = BadgeCollection()});
    QVERIFY(!s.strip->isVisible());
}

MIVO_GUARDED_TEST_MAIN(TestHomeBadges)
#include "tst_home_badges.moc"
