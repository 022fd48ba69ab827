#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "focus_guard.h"
#include "screen_fixture.h"
#include "screens/course_screen.h"
#include "ui/bell_button.h"
#include "ui/kit/mivo_upsell.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;

// Screens and the frame over canned holders: no service, no wait for a first refresh.
class TestScreenFixture : public QObject {
    Q_OBJECT

private slots:
    void upsellFollowsThePlan_data();
    void upsellFollowsThePlan();
    void frameShowsTheFeedAndNavigates();
    void widgetOutsideTheTreeFailsClearly();
};

void TestScreenFixture::upsellFollowsThePlan_data() {
    QTest::addColumn<std::optional<bool>>("access"); // none: the plan could not be loaded
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");
    QTest::newRow("narrow, no access") << std::optional(false) << 600 << true;
    QTest::newRow("narrow, access") << std::optional(true) << 600 << false;
    QTest::newRow("narrow, plan unknown") << std::optional<bool>() << 600 << false;
    QTest::newRow("wide, no access") << std::optional(false) << 1280 << false;
}

void TestScreenFixture::upsellFollowsThePlan() {
    QFETCH(std::optional<bool>, access);
    QFETCH(int, width);
    QFETCH(bool, shown);
    ScreenFixture fixture({.plus = access ? std::optional(plan(*access)) : std::nullopt});
    // The frame alone, as a page with the tab bar uses it: a screen's own loads play no part.
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.showTabs = true;
    auto* frame = fixture.make<MivoScreen>(new QWidget, options);
    fixture.show(QSize(width, 800));
    QCOMPARE(frame->upsell()->isVisible(), shown);
}

void TestScreenFixture::frameShowsTheFeedAndNavigates() {
    ScreenFixture fixture({.notifications = NotificationFeed({}, 4)});
    auto* screen = fixture.make<CourseScreen>(QStringLiteral("a/b"));
    fixture.show(QSize(1280, 800));
    QCOMPARE(screen->courseId(), QStringLiteral("a/b"));
    auto* bell = screen->findChild<BellButton*>();
    QVERIFY(bell);
    QCOMPARE(bell->count(), 4);
    bell->activate();
    QCOMPARE(fixture.uri(), MivoLinks::notifications());
}

void TestScreenFixture::widgetOutsideTheTreeFailsClearly() {
    // A widget that reads a scope before it has a parent under the provider is told which.
    QWidget orphan;
    try {
        SessionScope::read(&orphan);
        QFAIL("A widget without a parent found a scope.");
    } catch (const MissingScope& failure) {
        const QString message = QString::fromUtf8(failure.what());
        QVERIFY2(message.contains("mivoSessionScope") && message.contains("QWidget"),
                 qPrintable(message));
    }
}

MIVO_GUARDED_TEST_MAIN(TestScreenFixture)
#include "tst_screen_fixture.moc"
