#include "animation_clock.h"
#include "app/mivo_navigator.h"
#include "focus_guard.h"
#include "ui/motion.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// A page whose content is a text field, so that kept state can be seen; `updates` counts the
// arguments handed to kept pages.
MivoRoutePage page(const QString& name, int* updates = nullptr) {
    return {name, name + QStringLiteral(" title"),
            [name](QWidget* parent) {
                auto* field = new QLineEdit(parent);
                field->setObjectName(name);
                field->setAccessibleName(name);
                return field;
            },
            [updates](QWidget*) {
                if (updates)
                    ++*updates;
            }};
}

QList<MivoRoutePage> pages(const QStringList& names) {
    QList<MivoRoutePage> list;
    for (const QString& name : names)
        list.append(page(name));
    return list;
}

// A navigator in a window of the given width.
struct Window {
    QWidget window;
    MivoNavigator* navigator = new MivoNavigator(&window);

    explicit Window(int width) {
        window.resize(width, 600);
        navigator->resize(width, 600);
        window.show();
    }
};

// A page of two buttons, "<name> first" and "<name> second".
MivoRoutePage twoButtons(const QString& name) {
    return {name,
            name,
            [name](QWidget* parent) {
                auto* content = new QWidget(parent);
                auto* column = new QVBoxLayout(content);
                for (const char* which : {" first", " second"}) {
                    auto* button = new QPushButton(name + QLatin1String(which), content);
                    button->setObjectName(button->text());
                    column->addWidget(button);
                }
                return content;
            },
            {}};
}

// A page whose buttons are made a turn after the page (its data come later): "<name> late", or
// the two of twoButtons.
MivoRoutePage lateButton(const QString& name, bool two = false) {
    return {name,
            name,
            [name, two](QWidget* parent) {
                auto* content = new QWidget(parent);
                auto* column = new QVBoxLayout(content);
                QMetaObject::invokeMethod(
                    content,
                    [content, column, name, two] {
                        const QStringList which =
                            two ? QStringList{" first", " second"} : QStringList{" late"};
                        for (const QString& suffix : which) {
                            auto* button = new QPushButton(name + suffix, content);
                            button->setObjectName(button->text());
                            column->addWidget(button);
                        }
                    },
                    Qt::QueuedConnection);
                return content;
            },
            {}};
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(false); }
    void keptPagesKeepTheirState();
    void durationsFollowTheWindowWidth_data();
    void durationsFollowTheWindowWidth();
    void narrowWindowsAnimate();
    void aPageLeavingWhileItEntersFadesOut();
    void wideWindowsAndReducedMotionSwitchAtOnce_data();
    void wideWindowsAndReducedMotionSwitchAtOnce();
    void platformBackReportsTheTopPage();
    void aPageOpenedAgainStartsAtItsEntry_data();
    void aPageOpenedAgainStartsAtItsEntry();
    void aScreenReaderHearsOnlyWhereTheKeyboardLands_data();
    void aScreenReaderHearsOnlyWhereTheKeyboardLands();
};

void TestNavigator::keptPagesKeepTheirState() {
    Window shown(1280);
    int updates = 0;
    shown.navigator->setPages({page("home", &updates), page("library")});
    auto* home = qobject_cast<QLineEdit*>(shown.navigator->content("home"));
    home->setText(QStringLiteral("typed"));
    const QPointer<QWidget> library = shown.navigator->content("library");

    shown.navigator->setPages({page("home", &updates), page("about")});
    QCOMPARE(shown.navigator->content("home"), home);
    QCOMPARE(home->text(), QStringLiteral("typed"));
    QCOMPARE(updates, 1);
    QCOMPARE(shown.navigator->pageNames(), (QStringList{"home", "about"}));
    QCOMPARE(shown.navigator->topTitle(), QStringLiteral("about title"));
    QTRY_VERIFY(!library);

    QVERIFY(shown.navigator->content("about")->isVisible());
    QVERIFY(!home->isVisible());
}

void TestNavigator::durationsFollowTheWindowWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("exit");
    QTest::newRow("800") << 800 << 220 << 180;
    QTest::newRow("899") << 899 << 220 << 180;
    QTest::newRow("900") << 900 << 0 << 0;
    QTest::newRow("1280") << 1280 << 0 << 0;
}

void TestNavigator::durationsFollowTheWindowWidth() {
    QFETCH(int, width);
    QFETCH(int, enter);
    QFETCH(int, exit);
    QCOMPARE(MivoNavigator::enterDuration(width).count(), enter);
    QCOMPARE(MivoNavigator::exitDuration(width).count(), exit);
}

void TestNavigator::narrowWindowsAnimate() {
    AnimationClock clock;
    Window shown(800);
    shown.navigator->setPages(pages({"home"}));
    shown.navigator->setPages(pages({"home", "library"}));
    // Entering takes 220 ms.
    QWidget* library = shown.navigator->content("library");
    QVERIFY(qobject_cast<QGraphicsOpacityEffect*>(library->graphicsEffect()));
    clock.advance(210ms);
    QVERIFY(library->graphicsEffect());
    clock.advance(10ms);
    QVERIFY(!library->graphicsEffect());
    QVERIFY(!shown.navigator->content("home")->isVisible());

    // Leaving takes 180 ms: the page stays on top while it fades out, then goes.
    const QPointer<QWidget> leaving = library;
    shown.navigator->setPages(pages({"home"}));
    clock.advance(170ms);
    QVERIFY(leaving);
    QVERIFY(leaving->isVisible());
    clock.advance(10ms);
    QVERIFY(!leaving);
    QVERIFY(shown.navigator->content("home")->isVisible());
}

void TestNavigator::aPageLeavingWhileItEntersFadesOut() {
    AnimationClock clock;
    Window shown(800);
    shown.navigator->setPages(pages({"home"}));
    shown.navigator->setPages(pages({"home", "library"}));
    const QPointer<QWidget> library = shown.navigator->content("library");
    clock.advance(100ms);
    shown.navigator->setPages(pages({"home"}));
    const QPointer<QGraphicsEffect> leaving = library->graphicsEffect();
    QVERIFY(leaving);
    // The entrance ends (at 220 ms) while the page fades out (until 100 + 180 ms); the exit keeps
    // its effect until the page goes.
    for (int elapsed = 0; elapsed < 180; elapsed += 10) {
        QVERIFY(library);
        QCOMPARE(library->graphicsEffect(), leaving.data());
        clock.advance(10ms);
    }
    QVERIFY(!library);
    QVERIFY(shown.navigator->content("home")->isVisible());
}

void TestNavigator::wideWindowsAndReducedMotionSwitchAtOnce_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("reduced");
    QTest::newRow("wide window") << 1280 << false;
    QTest::newRow("reduced motion") << 800 << true;
}

void TestNavigator::wideWindowsAndReducedMotionSwitchAtOnce() {
    QFETCH(int, width);
    QFETCH(bool, reduced);
    MivoMotion::setReduced(reduced);
    Window shown(width);
    shown.navigator->setPages(pages({"home"}));
    shown.navigator->setPages(pages({"home", "library"}));
    QVERIFY(!shown.navigator->content("library")->graphicsEffect());
    QVERIFY(!shown.navigator->content("home")->isVisible());

    const QPointer<QWidget> leaving = shown.navigator->content("library");
    shown.navigator->setPages(pages({"home"}));
    QVERIFY(!leaving->isVisible() || !leaving->graphicsEffect());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!leaving);
}

void TestNavigator::platformBackReportsTheTopPage() {
    Window shown(1280);
    shown.navigator->setPages(pages({"home", "about"}));
    QSignalSpy removed(shown.navigator, &MivoNavigator::pageRemoved);
    shown.navigator->popTop();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().first().toString(), QStringLiteral("about"));
    // The page itself goes with the page list that follows.
    QCOMPARE(shown.navigator->pageNames(), (QStringList{"home", "about"}));
}

MIVO_GUARDED_TEST_MAIN(TestNavigator)
void TestNavigator::aPageOpenedAgainStartsAtItsEntry_data() {
    QTest::addColumn<QStringList>("between"); // the pages shown between the two visits
    QTest::addColumn<int>("visit");           // how the second visit comes
    QTest::addColumn<QString>("entered");
    const auto row = [](const char* name, QStringList between, MivoVisit visit,
                        const char* entered) {
        QTest::newRow(name) << between << int(visit) << QString::fromLatin1(entered);
    };
    // Left with Back: opened again later, it is a new visit.
    row("left with Back, opened by a link", {"home"}, MivoVisit::fresh, "about first");
    // Gone with its stack when another tab's page was chosen: Back to it builds it anew from the
    // history, and the keyboard goes back where it was.
    row("gone with its stack, Back to it", {"library"}, MivoVisit::returning, "about second");
    // Opened again by a link or a bar, it is a new visit, at its entry.
    row("gone with its stack, opened by a link", {"library"}, MivoVisit::fresh, "about first");
    // Kept under the page above it: Back returns to where it was; chosen anew, its entry.
    row("kept under another, Back to it", {"home", "about", "library"}, MivoVisit::returning,
        "about second");
    row("kept under another, opened by a link", {"home", "about", "library"}, MivoVisit::fresh,
        "about first");
    // A learner signed out and another signed in: nothing of the last one's is remembered.
    row("gone with a sign-out", {"library"}, MivoVisit::startOver, "about first");
}

void TestNavigator::aPageOpenedAgainStartsAtItsEntry() {
    QFETCH(QStringList, between);
    QFETCH(int, visit);
    QFETCH(QString, entered);
    MivoMotion::setReduced(true);
    Window shown(1280);
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.navigator->setPages({twoButtons("home"), twoButtons("about")});
    auto* second = shown.navigator->content("about")->findChild<QPushButton*>("about second");
    QTRY_VERIFY(second->isVisible());
    second->setFocus(Qt::TabFocusReason);
    QList<MivoRoutePage> pagesBetween;
    for (const QString& name : between)
        pagesBetween.append(twoButtons(name));
    shown.navigator->setPages(pagesBetween, MivoVisit::fresh);
    QTRY_VERIFY(
        QApplication::focusWidget() &&
        shown.navigator->content(between.last())->isAncestorOf(QApplication::focusWidget()));
    shown.navigator->setPages({twoButtons("home"), twoButtons("about")}, MivoVisit(visit));
    QTRY_VERIFY(QApplication::focusWidget());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), entered);
}

void TestNavigator::aScreenReaderHearsOnlyWhereTheKeyboardLands_data() {
    QTest::addColumn<bool>("late"); // the new page's control comes a turn after the page
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("visit");
    QTest::addColumn<QString>("lands");
    QTest::newRow("a page on top") << false << QStringList{"home", "about"} << int(MivoVisit::fresh)
                                   << QStringLiteral("about first");
    QTest::newRow("Back") << false << QStringList{"home"} << int(MivoVisit::returning)
                          << QStringLiteral("home second");
    QTest::newRow("another tab") << false << QStringList{"library"} << int(MivoVisit::fresh)
                                 << QStringLiteral("library first");
    QTest::newRow("a page whose control comes later")
        << true << QStringList{"home", "about"} << int(MivoVisit::fresh)
        << QStringLiteral("about late");
    // Built anew from the history, its controls a turn later: the control left is told.
    QTest::newRow("Back to a page built anew")
        << true << QStringList{"home", "about"} << int(MivoVisit::returning)
        << QStringLiteral("about second");
}

// The page going lets the keyboard go only to the page coming: a screen reader is told of the
// control it lands on, and not of the one it left, once more, as it lost the keyboard.
void TestNavigator::aScreenReaderHearsOnlyWhereTheKeyboardLands() {
    QFETCH(bool, late);
    QFETCH(QStringList, after);
    QFETCH(int, visit);
    QFETCH(QString, lands);
    MivoMotion::setReduced(true);
    Window shown(1280);
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.navigator->setPages({twoButtons("home")});
    auto* second = shown.navigator->content("home")->findChild<QPushButton*>("home second");
    QTRY_VERIFY(second->isVisible());
    second->setFocus(Qt::TabFocusReason);
    // Back: from a page opened over it; to a page built anew, left on its second control
    // before another tab's page took its place.
    if (visit == int(MivoVisit::returning)) {
        shown.navigator->setPages({twoButtons("home"), twoButtons("about")}, MivoVisit::fresh);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("about first"));
        if (late) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("about second"));
            shown.navigator->setPages({twoButtons("library")}, MivoVisit::fresh);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                         QStringLiteral("library first"));
        }
    }

    FocusGuard::listen();
    QList<MivoRoutePage> next;
    for (const QString& name : after) {
        next.append(late && name == after.last()
                        ? lateButton(name, visit == int(MivoVisit::returning))
                        : twoButtons(name));
    }
    shown.navigator->setPages(next, MivoVisit(visit));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == lands);
    QTest::qWait(0);
    const QList<FocusGuard::Heard> heard = FocusGuard::heard();
    QVERIFY2(heard.size() == 1 && heard.first().object == QApplication::focusWidget() &&
                 heard.first().holding,
             qPrintable(FocusGuard::describeHeard()));
}

#include "tst_navigator.moc"
