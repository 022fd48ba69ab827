#include "kit_rendering.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_scroll_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

constexpr QMargins padding(10, 40, 30, 20);

// A column of focusable blocks, each 50 high.
QWidget* blocks(int count, QList<QWidget*>* made = nullptr) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* block = new QWidget;
        block->setFixedHeight(50);
        block->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(block);
        if (made)
            made->append(block);
    }
    return column;
}

// A view 300 x 400 in a window of its own, shown; its blocks the view's own child, or in a page's
// column 260 wide.
struct Shown {
    QList<QWidget*> items;
    QWidget window;
    MivoScrollView* view;

    explicit Shown(int count, Qt::LayoutDirection direction = Qt::LeftToRight,
                   bool inColumn = false)
        : view(new MivoScrollView(inColumn ? new MivoPage(blocks(count, &items), 260)
                                           : blocks(count, &items),
                                  &window)) {
        window.setLayoutDirection(direction);
        view->setPadding(padding);
        view->setGeometry(0, 0, 300, 400);
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    int value() const { return view->verticalScrollBar()->value(); }
};

} // namespace

class TestScrollView : public QObject {
    Q_OBJECT

private slots:
    void childSitsInsideThePadding_data();
    void childSitsInsideThePadding();
    void expandingChildFillsTheView();
    void keysScroll_data();
    void keysScroll();
    void wheelScrolls();
    void focusedWidgetComesIntoSight();
    void focusedWidgetMovedByTheLayoutStaysInSight();
    void focusedWidgetAtTheEndPushedDownStaysInSight_data();
    void focusedWidgetAtTheEndPushedDownStaysInSight();
    void listScrolledInsideLeavesThePage();
    void goingWithTheFocusInside();
    void growingChildLengthensTheRange();
    void errorNoticeAboveComesIntoSight_data();
    void errorNoticeAboveComesIntoSight();
    void thumbStandsAtTheEndAndDrags_data();
    void thumbStandsAtTheEndAndDrags();
    void goesWithAFocusedEditorInside();
};

void TestScrollView::childSitsInsideThePadding_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("left");
    QTest::newRow("left to right") << Qt::LeftToRight << 10;
    QTest::newRow("right to left: the start padding is on the right") << Qt::RightToLeft << 30;
}

void TestScrollView::childSitsInsideThePadding() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, left);
    Shown shown(20, direction);
    QCOMPARE(shown.view->child()->geometry(), QRect(left, 40, 260, 20 * 50));
    // The whole content: padding, blocks, padding.
    QCOMPARE(shown.view->verticalScrollBar()->maximum(), 40 + 1000 + 20 - 400);
}

void TestScrollView::expandingChildFillsTheView() {
    auto* child = new QWidget;
    child->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    MivoScrollView view(child);
    view.setPadding(padding);
    view.resize(300, 400);
    view.show();
    QCOMPARE(child->height(), 400 - 40 - 20);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void TestScrollView::keysScroll_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    // A page is the view's height less what floats over its top.
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 400 - 40;
    QTest::newRow("page up") << 500 << int(Qt::Key_PageUp) << 500 - 360;
    QTest::newRow("end") << 0 << int(Qt::Key_End) << 60 + 2000 - 400;
    QTest::newRow("home") << 500 << int(Qt::Key_Home) << 0;
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 48;
    QTest::newRow("up") << 500 << int(Qt::Key_Up) << 500 - 48;
}

void TestScrollView::keysScroll() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, value);
    Shown shown(40);
    shown.view->verticalScrollBar()->setValue(start);
    // Keys reach the view from the focused widget inside, which takes none of them.
    QWidget* focused = shown.items[std::min(39, start / 50 + 2)];
    focused->setFocus();
    shown.view->verticalScrollBar()->setValue(start);
    QTest::keyClick(focused, Qt::Key(key));
    QCOMPARE(shown.value(), value);
}

void TestScrollView::wheelScrolls() {
    Shown shown(40);
    QWidget* viewport = shown.view->viewport();
    const QPointF at(150, 200);
    QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    QVERIFY(shown.value() > 0);
}

void TestScrollView::focusedWidgetComesIntoSight() {
    Shown shown(40);
    // Far below: its bottom comes up to the bottom padding.
    shown.items[30]->setFocus();
    QCOMPARE(shown.value(), 40 + 31 * 50 - (400 - 20));
    // Above: its top comes down to the top padding, clear of a floating bar.
    shown.items[20]->setFocus();
    QCOMPARE(shown.value(), 40 + 20 * 50 - 40);
    // Already in sight: nothing moves.
    shown.items[22]->setFocus();
    QCOMPARE(shown.value(), 40 + 20 * 50 - 40);
}

// The part above the focused widget shrinks (an action above it gone): the layout moves the
// widget up, under the floating bar, without any change of focus. The view follows it.
void TestScrollView::focusedWidgetMovedByTheLayoutStaysInSight() {
    Shown shown(40);
    shown.items[30]->setFocus();
    shown.items[20]->setFocus(); // at the top of the part in sight
    QCOMPARE(shown.value(), 40 + 20 * 50 - 40);
    shown.items[18]->hide();
    shown.items[19]->hide();
    QTRY_COMPARE(shown.items[20]->y(), 18 * 50);
    QTRY_COMPARE(shown.value(), 40 + 18 * 50 - 40);
}

void TestScrollView::focusedWidgetAtTheEndPushedDownStaysInSight_data() {
    QTest::addColumn<bool>("inColumn");
    QTest::newRow("the view's own child") << false;
    QTest::newRow("in a page's column, which lays out at once") << true;
}

// At the end of the page, a part shown above the focused widget (a form's error over its send
// button) lengthens the page and pushes the widget below the view: the view follows it to the new
// end.
void TestScrollView::focusedWidgetAtTheEndPushedDownStaysInSight() {
    QFETCH(bool, inColumn);
    Shown shown(40, Qt::LeftToRight, inColumn);
    shown.items[37]->hide();
    QTRY_COMPARE(shown.items[39]->y(), 38 * 50);
    shown.items[39]->setFocus();
    QTRY_COMPARE(shown.value(), 40 + 39 * 50 + 20 - 400);
    shown.items[37]->show();
    QTRY_COMPARE(shown.items[39]->y(), 39 * 50);
    QTRY_COMPARE(shown.value(), 40 + 40 * 50 + 20 - 400);
}

// A list that scrolls by itself inside the page (a shelf of cards) moves the focused widget in
// the page as it scrolls: that is no layout moving it, and the page stays where it is.
void TestScrollView::listScrolledInsideLeavesThePage() {
    QList<QWidget*> inner;
    auto* list = new QScrollArea;
    list->setWidget(blocks(10, &inner));
    list->setFixedHeight(100);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(blocks(10));
    layout->addWidget(list);
    layout->addWidget(blocks(10));
    QWidget window;
    auto* view = new MivoScrollView(column, &window);
    view->setPadding(padding);
    view->setGeometry(0, 0, 300, 400);
    window.resize(300, 400);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();

    inner[1]->setFocus();
    QCoreApplication::processEvents();
    const int scrolled = view->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(view->verticalScrollBar()->value(), scrolled);
}

// A view that goes while a widget inside it has the focus: the focus moves out only once the
// view's own part is destroyed, and the view must no longer follow it then.
void TestScrollView::goingWithTheFocusInside() {
    Shown shown(4);
    shown.items[1]->setFocus();
    QCOMPARE(QApplication::focusWidget(), shown.items[1]);
    delete shown.view;
    QVERIFY(QApplication::focusWidget() != shown.items.value(1));
}

void TestScrollView::errorNoticeAboveComesIntoSight_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("comes");
    QTest::newRow("error put at the top") << u"inserted"_s << true << true;
    QTest::newRow("plain notice's text changed") << u"changed"_s << false << false;
    QTest::newRow("error's text set again") << u"same"_s << true << false;
}

// A page scrolled to its foot: a failure told at its top is brought into sight, clear of the
// floating bar, since a screen reader hears it wherever it stands.
void TestScrollView::errorNoticeAboveComesIntoSight() {
    QFETCH(QString, how);
    QFETCH(bool, error);
    QFETCH(bool, comes);
    Shown shown(40);
    QWidget* column = shown.items.first()->parentWidget();
    auto* layout = static_cast<QVBoxLayout*>(column->layout());
    MivoNotice* notice = nullptr;
    if (how != u"inserted"_s) {
        notice = new MivoNotice(MivoIcon::alertCircle, u"Old"_s, error);
        layout->insertWidget(0, notice);
    }
    QScrollBar* bar = shown.view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 40 * 50 - 400);
    bar->setValue(bar->maximum());
    const int foot = bar->value();

    if (how == u"inserted"_s) {
        notice = new MivoNotice(MivoIcon::alertCircle, u"The payment failed."_s, error);
        layout->insertWidget(0, notice);
        notice->reveal();
    } else {
        notice->setText(how == u"same"_s ? u"Old"_s : u"The payment failed."_s);
    }
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    if (!comes) {
        QCOMPARE(bar->value(), foot);
        return;
    }
    const QRect box(notice->mapTo(shown.view->viewport(), QPoint(0, 0)), notice->size());
    QCOMPARE(box.top(), padding.top());
    QVERIFY(bar->value() < foot);
}

void TestScrollView::growingChildLengthensTheRange() {
    Shown shown(4);
    QCOMPARE(shown.view->verticalScrollBar()->maximum(), 0);
    shown.items[0]->setFixedHeight(1000);
    QTRY_COMPARE(shown.view->verticalScrollBar()->maximum(), 40 + 1150 + 20 - 400);
}

void TestScrollView::thumbStandsAtTheEndAndDrags_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestScrollView::thumbStandsAtTheEndAndDrags() {
    QFETCH(Qt::LayoutDirection, direction);
    Shown shown(40, direction);
    const bool ltr = direction == Qt::LeftToRight;
    const int x = ltr ? 300 - 6 : 5;
    const auto thumbAt = [&](int y) {
        return shown.view->grab().toImage().pixelColor(x, y) == QColor(MivoColors::line);
    };
    // At the top of the lane, just below the top padding; nothing on the start side.
    QVERIFY(thumbAt(50));
    QVERIFY(!thumbAt(390));
    QVERIFY(shown.view->grab().toImage().pixelColor(ltr ? 5 : 300 - 6, 50) !=
            QColor(MivoColors::line));

    // Dragging the thumb to the bottom of the lane scrolls to the end.
    QWidget* lane = shown.view->childAt(x, 50);
    QVERIFY(lane);
    const QPoint grip = lane->mapFrom(shown.view, QPoint(x, 50));
    QTest::mousePress(lane, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip.x(), lane->height() + 100),
                     lane->mapToGlobal(QPointF(grip.x(), lane->height() + 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lane, &move);
    QTest::mouseRelease(lane, Qt::LeftButton, {}, QPoint(grip.x(), lane->height() - 1));
    QCOMPARE(shown.value(), shown.view->verticalScrollBar()->maximum());
    QVERIFY(thumbAt(380));

    // A press above the thumb pages up.
    QTest::mouseClick(lane, Qt::LeftButton, {}, QPoint(grip.x(), 5));
    QCOMPARE(shown.value(), shown.view->verticalScrollBar()->maximum() - 360);
}

QTEST_MAIN(TestScrollView)
// A page that goes while an editor inside it has the focus: the editor gives the focus up as it
// is destroyed, after the view itself has stopped being one (a use the sanitizer reports).
void TestScrollView::goesWithAFocusedEditorInside() {
    QWidget window;
    window.resize(300, 400);
    auto* editor = new QLineEdit;
    auto* view = new MivoScrollView(editor, &window);
    view->resize(300, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QVERIFY(editor->hasFocus());
    delete view;
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

#include "tst_scroll_view.moc"
