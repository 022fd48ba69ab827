#include "kit_rendering.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/kit/mivo_selection_controls.h"
#include "ui/mivo_media_padding.h"
#include "ui/mivo_text.h"
#include "ui/motion.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

// Selectable texts in a shown window of the direction.
struct Window {
    explicit Window(const QStringList& texts, Qt::LayoutDirection direction) {
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        for (const QString& text : texts) {
            auto* piece = new DirectedText(text, MivoText::body());
            rows->addWidget(piece);
            pieces.append(piece);
        }
        selectable = new MivoSelectable(column);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(selectable);
        layout->addStretch();
        window.setLayoutDirection(direction);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // The middle of the line at the position of the text, in the selectable's coordinates.
    QPoint at(int piece, int index) const {
        const QRectF caret = pieces[piece]->caretRect(index);
        return pieces[piece]->mapTo(selectable, caret.center()).toPoint();
    }

    void send(QEvent::Type type, QPoint point, const QPointingDevice* device,
              Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, selectable->mapToGlobal(point), Qt::LeftButton, buttons,
                          Qt::NoModifier, device);
        QApplication::sendEvent(selectable, &event);
    }

    // Presses at one place and lets go at the other.
    void drag(QPoint from, QPoint to, const QPointingDevice* device = nullptr) {
        if (!device)
            device = QPointingDevice::primaryPointingDevice();
        send(QEvent::MouseButtonPress, from, device, Qt::LeftButton);
        send(QEvent::MouseMove, to, device, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, device, Qt::NoButton);
    }

    QWidget window;
    QList<DirectedText*> pieces;
    MivoSelectable* selectable;
};

QList<int> typesOf(const QList<MivoMenuItem>& items) {
    QList<int> types;
    for (const MivoMenuItem& item : items)
        types.append(int(item.type));
    return types;
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT

private slots:
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void handleIsALineOverADot();
    void dragSelects_data();
    void dragSelects();
    void selectionRunsOverTexts();
    void wordCopyAndMenu();
    void touchShowsHandlesThatDrag_data();
    void touchShowsHandlesThatDrag();
    void menuKeepsClearOfTheInsets_data();
    void menuKeepsClearOfTheInsets();
};

void TestSelection::handleIsALineOverADot() {
    // 20 wide, a line as tall as the text line (30 here) and a 20 px dot below it; its top
    // centre is the point on the selection.
    const MivoSelectionControls& controls = MivoSelectionControls::shared();
    QCOMPARE(controls.handleSize(30), QSizeF(20, 50));
    QCOMPARE(controls.handleAnchor(), QPointF(10, 0));
    QImage image(20, 50, QImage::Format_ARGB32);
    image.fill(MivoColors::ink);
    QPainter painter(&image);
    controls.paintHandle(painter, QPointF(0, 0), 30);
    painter.end();
    const QColor handle(0xFF9FB0F5);
    for (const int y : {1, 15, 28})
        QCOMPARE(image.pixelColor(10, y), handle);
    QCOMPARE(image.pixelColor(5, 15), QColor(MivoColors::ink)); // the line is 2 px wide
    QCOMPARE(image.pixelColor(10, 40), handle);                 // the dot's centre
    QCOMPARE(image.pixelColor(3, 40), handle);
    QCOMPARE(image.pixelColor(1, 31), QColor(MivoColors::ink)); // round, not square
}

void TestSelection::dragSelects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("selected");
    QTest::newRow("english in english")
        << u"Hello world"_s << int(Qt::LeftToRight) << 5 << u"Hello"_s;
    QTest::newRow("english in persian")
        << u"Hello world"_s << int(Qt::RightToLeft) << 11 << u"Hello world"_s;
    QTest::newRow("persian in persian") << u"سلام دنیا"_s << int(Qt::RightToLeft) << 4 << u"سلام"_s;
    QTest::newRow("persian in english")
        << u"سلام دنیا"_s << int(Qt::LeftToRight) << 9 << u"سلام دنیا"_s;
}

void TestSelection::dragSelects() {
    QFETCH(QString, text);
    QFETCH(int, direction);
    QFETCH(int, to);
    QFETCH(QString, selected);
    Window w({text}, Qt::LayoutDirection(direction));
    w.drag(w.at(0, 0), w.at(0, to));
    QCOMPARE(w.selectable->selectedText(), selected);
    // Backwards too.
    w.drag(w.at(0, to), w.at(0, 0));
    QCOMPARE(w.selectable->selectedText(), selected);
    // The fill covers the selected characters where they are painted: just inside the text's
    // first character (on its start side, by the text's own direction), not past its last.
    const QImage image = w.selectable->grab().toImage();
    const bool rtl = text.isRightToLeft();
    const QPoint first = w.at(0, 0) + QPoint(rtl ? -3 : 3, -6);
    const QPoint past = w.at(0, to) + QPoint(rtl ? -6 : 6, -6);
    QVERIFY(near(image.pixelColor(first), over(MivoColors::selection, MivoColors::ink)) ||
            image.pixelColor(first).blue() > image.pixelColor(first).red() + 30);
    if (to < text.size())
        QVERIFY(image.pixelColor(past).blue() < image.pixelColor(past).red() + 30);
    // No handles for a mouse.
    QVERIFY(!w.selectable->handles()[0]->isVisible());
    QVERIFY(!w.selectable->handles()[1]->isVisible());
}

void TestSelection::selectionRunsOverTexts() {
    Window w({u"First line"_s, u"Second line"_s}, Qt::LeftToRight);
    w.drag(w.at(0, 6), w.at(1, 6));
    QCOMPARE(w.selectable->selectedText(), u"line\nSecond"_s);
    // A click elsewhere starts afresh.
    w.drag(w.at(1, 2), w.at(1, 2));
    QVERIFY(!w.selectable->hasSelection());
    QCOMPARE(w.selectable->selectedText(), QString());
}

void TestSelection::wordCopyAndMenu() {
    Window w({u"Hello wide world"_s}, Qt::LeftToRight);
    enum { copy = int(MivoMenuItemType::copy), all = int(MivoMenuItemType::selectAll) };
    QCOMPARE(typesOf(w.selectable->menuItems()), QList<int>{all}); // nothing selected yet

    QTest::mouseDClick(w.selectable, Qt::LeftButton, {}, w.at(0, 8));
    QCOMPARE(w.selectable->selectedText(), u"wide"_s);
    QCOMPARE(typesOf(w.selectable->menuItems()), (QList<int>{copy, all}));
    QTest::keyClick(w.selectable, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), u"wide"_s);

    // The menu's own select all, then copy: everything is selected, so select all is gone.
    w.selectable->menuItems().last().action();
    QCOMPARE(w.selectable->selectedText(), u"Hello wide world"_s);
    const QList<MivoMenuItem> items = w.selectable->menuItems();
    QCOMPARE(typesOf(items), QList<int>{copy});
    items.first().action();
    QCOMPARE(QApplication::clipboard()->text(), u"Hello wide world"_s);

    // Focus moving on to another widget ends the selection.
    auto* other = new QWidget(&w.window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus(Qt::TabFocusReason);
    QVERIFY(!w.selectable->hasSelection());
}

void TestSelection::touchShowsHandlesThatDrag_data() {
    QTest::addColumn<int>("direction");
    QTest::newRow("left to right") << int(Qt::LeftToRight);
    QTest::newRow("right to left") << int(Qt::RightToLeft);
}

void TestSelection::touchShowsHandlesThatDrag() {
    QFETCH(int, direction);
    static QPointingDevice* touch = QTest::createTouchDevice();
    Window w({u"Hello wide world"_s}, Qt::LayoutDirection(direction));
    w.drag(w.at(0, 6), w.at(0, 10), touch);
    QCOMPARE(w.selectable->selectedText(), u"wide"_s);

    // Both ends show the same handle: its line's top centre on the top of the text line at the
    // end, the line as tall as the text line, the dot under it.
    const qreal lineHeight = w.pieces[0]->caretRect(6).height();
    for (const auto& [handle, index] :
         {std::pair{w.selectable->handles()[0], 6}, std::pair{w.selectable->handles()[1], 10}}) {
        QVERIFY(handle->isVisible());
        const QPointF top =
            w.pieces[0]->mapTo(w.selectable, w.pieces[0]->caretRect(index).topLeft());
        QVERIFY(std::abs(handle->x() + 10 - top.x()) <= 1);
        QVERIFY(std::abs(handle->y() - top.y()) <= 1);
        QCOMPARE(handle->height(), qRound(lineHeight + 20));
        QCOMPARE(handle->width(), 20);
    }

    // Dragging the end's handle onto the end of the text moves that end only.
    QWidget* end = w.selectable->handles()[1];
    const QPoint grab(10, qRound(lineHeight) + 10); // on the dot
    const QPoint target = end->mapFromParent(w.at(0, 16)) - end->mapFromParent(w.at(0, 10));
    QTest::mousePress(end, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, grab + target, end->mapToGlobal(grab + target),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(end, &move);
    QTest::mouseRelease(end, Qt::LeftButton, {}, grab + target);
    QCOMPARE(w.selectable->selectedText(), u"wide world"_s);

    // A mouse selection hides them again.
    w.drag(w.at(0, 0), w.at(0, 5));
    QVERIFY(!w.selectable->handles()[0]->isVisible());
}

void TestSelection::menuKeepsClearOfTheInsets_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("placed"); // -1: against the far side of the area
    // A window of 400 by 300 whose content keeps clear of 10 at the left, 32 at the top, 12 at
    // the right and 14 at the bottom: the menu stays 8 further in.
    for (const int direction : {int(Qt::LeftToRight), int(Qt::RightToLeft)}) {
        const char* name = direction == Qt::LeftToRight ? "ltr" : "rtl";
        QTest::addRow("%s room enough", name) << direction << QPoint(60, 100) << QPoint(60, 100);
        QTest::addRow("%s top left", name) << direction << QPoint(0, 0) << QPoint(18, 40);
        QTest::addRow("%s top right", name) << direction << QPoint(399, 5) << QPoint(-1, 40);
        QTest::addRow("%s bottom left", name) << direction << QPoint(2, 299) << QPoint(18, -1);
        QTest::addRow("%s bottom right", name) << direction << QPoint(399, 299) << QPoint(-1, -1);
    }
}

void TestSelection::menuKeepsClearOfTheInsets() {
    QFETCH(int, direction);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, placed);
    QWidget window;
    window.setLayoutDirection(Qt::LayoutDirection(direction));
    MivoMediaPadding::provide(&window, QMargins(10, 32, 12, 14));
    auto* source = new QWidget(&window);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<MivoMenuItem> items{{MivoMenuItemType::copy, {}, {}},
                                    {MivoMenuItemType::selectAll, {}, {}}};
    QPointer<MivoContextMenu> menu =
        MivoContextMenu::popup(source, items, window.mapToGlobal(anchor));
    QVERIFY(menu);
    const QRect box(window.mapFromGlobal(menu->pos()), menu->size());
    const QPoint expected(placed.x() < 0 ? 400 - 12 - 8 - box.width() : placed.x(),
                          placed.y() < 0 ? 300 - 14 - 8 - box.height() : placed.y());
    QCOMPARE(box.topLeft(), expected);
    menu->close();

    // With nothing to offer there is no menu at all.
    QVERIFY(!MivoContextMenu::popup(source, {}, window.mapToGlobal(anchor)));
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
