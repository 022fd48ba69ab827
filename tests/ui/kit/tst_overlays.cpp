#include "animation_clock.h"
#include "await.h"
#include "kit_rendering.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_overlay.h"
#include "ui/kit/mivo_toast.h"
#include "ui/motion.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A window with a button on it, as a page would be.
struct Window {
    explicit Window(QSize size = {800, 600}) {
        window.resize(size);
        page.setGeometry(20, 20, 120, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        page.setFocus();
    }

    QWidget window;
    QLineEdit page{&window};
};

// Content with two focusable widgets that closes its route with what it is told.
class Content : public QWidget {
public:
    Content() {
        setFixedHeight(120);
        first.setGeometry(10, 10, 100, 30);
        second.setGeometry(10, 50, 100, 30);
    }

    QLineEdit first{this};
    QLineEdit second{this};
};

MivoModalRoute* openRoute(const QWidget& window) {
    const QList<MivoModalRoute*> routes =
        window.findChildren<MivoModalRoute*>(QString(), Qt::FindDirectChildrenOnly);
    for (MivoModalRoute* route : routes) {
        if (!route->isClosing())
            return route;
    }
    return nullptr;
}

} // namespace

class TestOverlays : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void dialogResults_data();
    void dialogResults();
    void sheetPresentationFollowsTheWidth_data();
    void sheetPresentationFollowsTheWidth();
    void resizingSwitchesAnOpenSheet();
    void barrierAndEscape_data();
    void barrierAndEscape();
    void hostGoingAwayDismisses();
    void focusStaysInside();
    void closingGivesTheFocusBack_data();
    void closingGivesTheFocusBack();
    void keysMadeBeforeItShowedPressNothing_data();
    void keysMadeBeforeItShowedPressNothing();
    void overlaysCoverTheWholeWindow();
    void dialogBodyActionsAtTheEnd_data();
    void dialogBodyActionsAtTheEnd();
    void toastLifetime();
    void toastsStackAndLetClicksThrough();
    void toastKeepsClearOfTheButtonUnderIt_data();
    void toastKeepsClearOfTheButtonUnderIt();
};

void TestOverlays::dialogResults_data() {
    QTest::addColumn<QVariant>("closedWith");
    QTest::addColumn<std::optional<bool>>("result");
    QTest::newRow("confirmed") << QVariant(true) << std::optional<bool>(true);
    QTest::newRow("refused") << QVariant(false) << std::optional<bool>(false);
    QTest::newRow("no value") << QVariant() << std::optional<bool>();
    QTest::newRow("another kind of value") << QVariant(u"yes"_s) << std::optional<bool>();
}

void TestOverlays::dialogResults() {
    QFETCH(QVariant, closedWith);
    QFETCH(std::optional<bool>, result);
    Window w;
    auto* content = new Content;
    Started<std::optional<bool>> shown(showMivoDialog<bool>(&w.page, content));
    QVERIFY(!shown.isDone());
    MivoModalRoute::close(
        &content->first, closedWith.isValid() ? std::optional<QVariant>(closedWith) : std::nullopt);
    QCOMPARE(shown.result(), result);
}

void TestOverlays::sheetPresentationFollowsTheWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("sheet at 639") << 639 << true << true;
    QTest::newRow("sheet at 640") << 640 << true << false;
    QTest::newRow("dialog at 639") << 639 << false << false;
}

void TestOverlays::sheetPresentationFollowsTheWidth() {
    QFETCH(int, width);
    QFETCH(bool, sheet);
    QFETCH(bool, bottom);
    Window w(QSize(width, 700));
    auto* content = new Content;
    if (sheet)
        showMivoSheet(&w.page, content);
    else
        showMivoDialog(&w.page, content);
    MivoModalRoute* route = openRoute(w.window);
    QVERIFY(route);
    QCOMPARE(route->isBottomSheet(), bottom);
    const QRect card = route->card()->geometry();
    const QImage image = w.window.grab().toImage();
    if (bottom) {
        // Full width at the bottom, top corners rounded, bottom corners square.
        QCOMPARE(card, QRect(0, 700 - 120, width, 120));
        QVERIFY(near(image.pixelColor(1, 698), MivoColors::surface));
        QVERIFY(!near(image.pixelColor(1, card.top() + 1), MivoColors::surface));
    } else {
        // A centred card inside 20 px margins, 440 wide once the window is wide.
        QCOMPARE(card.width(), width >= 640 ? 440 : width - 40);
        QCOMPARE(card.center().x(), width / 2 - (width % 2 ? 0 : 1));
        QVERIFY(!near(image.pixelColor(card.left() + 1, card.bottom() - 1), MivoColors::surface));
    }
    route->pop(std::nullopt);
}

void TestOverlays::resizingSwitchesAnOpenSheet() {
    Window w(QSize(800, 700));
    showMivoSheet(&w.page, new Content);
    MivoModalRoute* route = openRoute(w.window);
    QVERIFY(!route->isBottomSheet());
    w.window.resize(500, 700);
    QVERIFY(route->isBottomSheet());
    QCOMPARE(route->card()->geometry(), QRect(0, 580, 500, 120));
    QVERIFY(!route->isClosing());
    route->pop(std::nullopt);
}

void TestOverlays::barrierAndEscape_data() {
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<bool>("dismissible");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("barrierLabel");
    QTest::newRow("dialog, barrier") << false << true << false << QString();
    QTest::newRow("dialog, Escape") << false << true << true << QString();
    QTest::newRow("code dialog, barrier") << false << false << false << QString();
    QTest::newRow("code dialog, Escape") << false << false << true << QString();
    QTest::newRow("sheet, barrier") << true << true << false << QString();
    // The barrier is named by the label the sheet is opened with.
    QTest::newRow("labelled sheet, barrier") << true << true << false << u"Close the sheet"_s;
}

void TestOverlays::barrierAndEscape() {
    QFETCH(bool, sheet);
    QFETCH(bool, dismissible);
    QFETCH(bool, escape);
    QFETCH(QString, barrierLabel);
    Window w;
    auto* content = new Content;
    Started<std::optional<QVariant>> shown(sheet ? showMivoSheet(&w.page, content, barrierLabel)
                                                 : showMivoDialog(&w.page, content, dismissible));
    MivoModalRoute* route = openRoute(w.window);
    QCOMPARE(route->accessibleName(), barrierLabel);
    if (escape)
        QTest::keyClick(&content->first, Qt::Key_Escape);
    else
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(route->isClosing(), dismissible);
    if (dismissible) {
        QCOMPARE(shown.result(), std::nullopt);
    } else {
        QVERIFY(!shown.isDone());
        route->pop(true);
        QCOMPARE(shown.result(), std::optional<QVariant>(true));
    }
}

void TestOverlays::hostGoingAwayDismisses() {
    auto* window = new QWidget;
    window->resize(400, 400);
    window->show();
    Started<std::optional<bool>> shown(showMivoDialog<bool>(window, new Content));
    QVERIFY(!shown.isDone());
    delete window;
    QCOMPARE(shown.result(), std::nullopt);
}

void TestOverlays::focusStaysInside() {
    Window w;
    auto* content = new Content;
    showMivoDialog(&w.page, content);
    content->first.setFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(content->isAncestorOf(QApplication::focusWidget()));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(content->isAncestorOf(QApplication::focusWidget()));
    MivoModalRoute::close(content);
    QCOMPARE(QApplication::focusWidget(), &w.page); // focus goes back where it was
}

void TestOverlays::closingGivesTheFocusBack_data() {
    QTest::addColumn<QString>("opener"); // what became of the control that opened the dialog
    QTest::newRow("still there") << u"there"_s;
    QTest::newRow("deleted") << u"deleted"_s;
    QTest::newRow("hidden") << u"hidden"_s;
    QTest::newRow("disabled") << u"disabled"_s;
    QTest::newRow("nothing had the focus") << u"none"_s;
}

void TestOverlays::closingGivesTheFocusBack() {
    QFETCH(QString, opener);
    Window w;
    auto* button = new QLineEdit(&w.window);
    button->setGeometry(20, 80, 120, 30);
    button->show();
    if (opener == u"none")
        w.page.clearFocus();
    else
        button->setFocus();
    auto* content = new Content;
    showMivoDialog(&w.page, content);
    QVERIFY(content->isAncestorOf(QApplication::focusWidget()));
    if (opener == u"deleted")
        delete button;
    else if (opener == u"hidden")
        button->hide();
    else if (opener == u"disabled")
        button->setEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Back to the opener, or to the page's first stop when it can no longer take it: never
    // nowhere, where the next Tab starts at the window's own buttons.
    QWidget* expected = opener == u"there" ? static_cast<QWidget*>(button) : &w.page;
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestOverlays::keysMadeBeforeItShowedPressNothing_data() {
    QTest::addColumn<int>("madeAfterTyping"); // ms after the last key the page took
    QTest::addColumn<int>("waited");          // ms from that key until the dialog showed
    QTest::addColumn<bool>("pressed");
    QTest::newRow("typed on while the application was busy") << 80 << 300 << false;
    QTest::newRow("the same moment as the key before") << 0 << 300 << false;
    QTest::newRow("typed once it showed") << 2000 << 300 << true;
    QTest::newRow("no timestamp") << -1 << 300 << true;
}

// A key typed while the application is busy waits, and reaches whatever has the focus once it is
// free: a dialog that showed meanwhile (a one-time code that signs in and opens one) takes no key
// made before it showed, only the keys made after. Told by the keys' timestamps.
void TestOverlays::keysMadeBeforeItShowedPressNothing() {
    QFETCH(int, madeAfterTyping);
    QFETCH(int, waited);
    QFETCH(bool, pressed);
    Window w;
    const auto press = [](QWidget* to, int key, quint64 timestamp) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(to, &event);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        release.setTimestamp(timestamp + 1);
        QApplication::sendEvent(to, &release);
    };
    auto* content = new QWidget;
    auto* button = new MivoButton(u"Go"_s, MivoButtonKind::primary, content);
    button->setGeometry(10, 10, 100, 40);
    content->setFixedHeight(60);
    QSignalSpy taps(button, &MivoPressable::tapped);
    const quint64 typed = 50'000;
    press(&w.page, Qt::Key_6, typed); // the last digit, taken at once
    QTest::qWait(waited);             // the application is busy, then shows a dialog
    showMivoDialog(&w.page, content);
    QCOMPARE(QApplication::focusWidget(), button);
    press(button, Qt::Key_Return, madeAfterTyping < 0 ? 0 : typed + madeAfterTyping);
    QCOMPARE(taps.size(), pressed ? 1 : 0);
    // A key made later acts.
    press(button, Qt::Key_Space, typed + 5000);
    QCOMPARE(taps.size(), pressed ? 2 : 1);
}

void TestOverlays::overlaysCoverTheWholeWindow() {
    // Opened from deep inside the window, the overlay still covers all of it.
    Window w;
    QWidget inner(&w.window);
    inner.setGeometry(300, 300, 100, 100);
    auto* nested = new QLineEdit(&inner);
    showMivoDialog(nested, new Content);
    MivoModalRoute* route = openRoute(w.window);
    QCOMPARE(route->parentWidget(), &w.window);
    QCOMPARE(route->geometry(), w.window.rect());
    QCOMPARE(&MivoOverlay::of(nested), &MivoOverlay::of(&w.page));
    route->pop(std::nullopt);
}

void TestOverlays::dialogBodyActionsAtTheEnd_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestOverlays::dialogBodyActionsAtTheEnd() {
    QFETCH(Qt::LayoutDirection, direction);
    const QList<QWidget*> actions = mivoDialogActions(u"Cancel"_s, u"Leave"_s, nullptr, [] {});
    MivoDialogBody body(u"Leave course"_s, std::nullopt, actions);
    body.setLayoutDirection(direction);
    body.resize(440, body.heightForWidth(440));
    body.show();
    QApplication::processEvents();
    const QRect cancel = actions[0]->geometry();
    const QRect confirm = actions[1]->geometry();
    QVERIFY(!actions[0]->isEnabled()); // no callback
    if (direction == Qt::LeftToRight) {
        QVERIFY(cancel.right() < confirm.left());
        QCOMPARE(actions[1]->mapTo(&body, QPoint(confirm.width(), 0)).x(), 440 - 24);
    } else {
        QVERIFY(confirm.right() < cancel.left());
        QCOMPARE(actions[1]->mapTo(&body, QPoint(0, 0)).x(), 24);
    }
}

void TestOverlays::toastLifetime() {
    MivoMotion::setReduced(false);
    AnimationClock clock;
    Window w;
    showMivoToast(&w.page, u"Bookmark saved."_s);
    auto* toast = w.window.findChild<MivoToast*>();
    QVERIFY(toast);
    QCOMPARE(toast->geometry(), w.window.rect());
    // The bubble sits 24 above the bottom, centred.
    const QRectF bubble = toast->bubbleRect();
    QCOMPARE(bubble.bottom(), 600.0 - 24);
    QCOMPARE(bubble.center().x(), 400.0);
    // The bubble's fill beside the text: the surface once fully shown.
    const auto shown = [&w, bubble] {
        const QPoint inside(int(bubble.left()) + 4, int(bubble.center().y()));
        return near(w.window.grab().toImage().pixelColor(inside), MivoColors::raised);
    };
    const QPointer<MivoToast> alive(toast);

    // 180 ms fading in, shown until 4 s after it came, 180 ms fading out, then gone.
    clock.advance(90ms);
    QVERIFY(!shown());
    clock.advance(90ms);
    QVERIFY(shown());
    clock.advance(3810ms);
    QVERIFY(alive);
    QVERIFY(shown());
    clock.advance(10ms); // 4 s
    QVERIFY(alive);
    clock.advance(90ms);
    QVERIFY(alive);
    QVERIFY(!shown());
    clock.advance(80ms);
    QVERIFY(alive);
    clock.advance(10ms);
    QVERIFY(!alive);
}

void TestOverlays::toastsStackAndLetClicksThrough() {
    Window w;
    auto* button = new MivoButton(u"Go"_s, MivoButtonKind::primary, &w.window);
    button->setGeometry(300, 520, 200, 56); // where the toast's bubble lies
    button->show();
    QSignalSpy tapped(button, &MivoPressable::tapped);
    showMivoToast(&w.page, u"First"_s);
    showMivoToast(&w.page, u"Second"_s);
    const QList<MivoToast*> toasts = w.window.findChildren<MivoToast*>();
    QCOMPARE(toasts.size(), 2);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(tapped.count(), 1);
    // Children are listed bottom first: the later toast is on top.
    QCOMPARE(toasts.last()->message(), u"Second"_s);
}

// A toast that would lie over a button (a sheet's save button, the sample lesson at the foot of a
// narrow page) stands just above it; one that only fits over it stays where toasts go.
void TestOverlays::toastKeepsClearOfTheButtonUnderIt_data() {
    QTest::addColumn<QRect>("button");
    QTest::addColumn<qreal>("bottom");
    QTest::newRow("under the bubble") << QRect(300, 520, 200, 56) << 520.0 - 12;
    QTest::newRow("full width at the foot") << QRect(0, 560, 800, 40) << 560.0 - 12;
    QTest::newRow("beside it") << QRect(10, 540, 100, 40) << 600.0 - 24;
    QTest::newRow("reaching above the middle") << QRect(300, 200, 200, 380) << 600.0 - 24;
}

void TestOverlays::toastKeepsClearOfTheButtonUnderIt() {
    QFETCH(QRect, button);
    QFETCH(qreal, bottom);
    Window w;
    auto* pressable = new MivoButton(u"Save"_s, MivoButtonKind::primary, &w.window);
    pressable->setGeometry(button);
    pressable->show();
    showMivoToast(&w.page, u"Saved."_s);
    auto* toast = w.window.findChild<MivoToast*>();
    QVERIFY(toast);
    QCOMPARE(toast->bubbleRect().bottom(), bottom);
}

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
