/*
 * Tests the list view's row and cell geometry, its painting, its mouse and key handling, and its
 * accessibility tree. Each test builds a Listed, which joins a string list model, the view and a
 * delegate that logs the rows it paints. The view is then sized by hand or put into a
 * MivoScrollView, driven by setters and synthetic events, and compared by rectangles, current row,
 * scroll value or signal count. Geometry depends on row height, cell width and direction, so tests
 * set these before they ask for heights or rectangles. The expected numbers follow from the sizes
 * set in each test.
 */
#include "kit_rendering.h"
#include "ui/kit/mivo_list_view.h"
#include "ui/kit/mivo_scroll_view.h"

#include <QAccessible>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <memory>

using namespace mivo;

namespace {

// Rows as tall as their number of lines of text (lines × 20); paints its row's number into the
// colour of its state and counts what it paints.
class CountingDelegate : public MivoListDelegate {
public:
    explicit CountingDelegate(QList<int>* painted)
        : _painted(painted) {}

    // Line breaks plus one, times 20: "three\nlines\nhere" has two breaks and gives 60. Tests that
    // call setRowHeight() expect that height instead, for example 30 where this would return 20.
    int rowHeight(const QModelIndex& index, int) const override {
        return 20 * int(index.data().toString().count(u'\n') + 1);
    }

    void paint(QPainter& painter, const QRect& box, const QModelIndex& index,
               const MivoListRowState& state, Qt::LayoutDirection) const override {
        // paint() is const, so the log is reached through a pointer to a list that lives outside
        // the delegate.
        _painted->append(index.row());
        // Current wins over hovered when a row is both.
        painter.fillRect(box, state.current   ? MivoColors::blue
                              : state.hovered ? MivoColors::raised
                                              : MivoColors::surface);
    }

private:
    // Not owned. The list must outlive the delegate, which Listed ensures by deleting the view in
    // its destructor body, before its members go.
    QList<int>* _painted;
};

// The text keeps a row's original number, so a test can tell which row is left after others were
// removed.
QStringList numbered(int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows.append(QStringLiteral("Row %1").arg(i));
    return rows;
}

// A list over a model, with its painting counted. A scroll view made after it may take the
// list over.
struct Listed {
    QStringListModel model;
    QList<int> painted;
    // Guarded, because a scroll view declared later in a test is destroyed first and may delete
    // the list with it. The pointer then reads null and the delete in the destructor does nothing.
    QPointer<MivoListView> view = new MivoListView;

    explicit Listed(const QStringList& rows)
        : model(rows) {
        view->setModel(&model);
        view->setDelegate(std::make_unique<CountingDelegate>(&painted));
    }
    ~Listed() { delete view; }
};

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot named without it, which then runs once for each row of that table.
class TestListView : public QObject {
    Q_OBJECT

private slots:
    void rowsAndCells_data();
    void rowsAndCells();
    void rowHeightsFollowTheRows();
    void paintsOnlyTheRowsInSight();
    void clicksActivate();
    void keysMoveTheCurrentRow_data();
    void keysMoveTheCurrentRow();
    void currentRowStaysInSight();
    void rowsAreListItemsForScreenReaders();
};

void TestListView::rowsAndCells_data() {
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("fifth");
    // 500 wide, 10 apart: cells of at least 150 make three columns of 160.
    QTest::newRow("list") << 0 << Qt::LeftToRight << 1 << QRect(0, 0, 500, 30)
                          << QRect(0, 160, 500, 30);
    QTest::newRow("grid, left to right")
        << 150 << Qt::LeftToRight << 3 << QRect(0, 0, 160, 30) << QRect(170, 40, 160, 30);
    // Columns count from the right: row 0 starts at 500 - 160 = 340, while the middle column stays
    // at 170.
    QTest::newRow("grid, right to left")
        << 150 << Qt::RightToLeft << 3 << QRect(340, 0, 160, 30) << QRect(170, 40, 160, 30);
    // Two cells would need 2 × 250 + 10 = 510, more than the 500 there are, so one column takes
    // the full width.
    QTest::newRow("grid, narrow") << 250 << Qt::LeftToRight << 1 << QRect(0, 0, 500, 30)
                                  << QRect(0, 160, 500, 30);
    QTest::newRow("grid, wide cells")
        << 200 << Qt::RightToLeft << 2 << QRect(255, 0, 245, 30) << QRect(255, 80, 245, 30);
}

void TestListView::rowsAndCells() {
    QFETCH(int, cellWidth);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, columns);
    QFETCH(QRect, first);
    QFETCH(QRect, fifth);
    Listed list(numbered(7));
    list.view->setRowHeight(30);
    list.view->setSpacing(10);
    list.view->setMinimumCellWidth(cellWidth);
    list.view->setLayoutDirection(direction);
    // Rounds up so that a part-filled line counts: 7 rows in 3 columns take 3 lines, 3 × 30 + 2 ×
    // 10 = 110 high.
    const int lines = (7 + columns - 1) / columns;
    QCOMPARE(list.view->heightForWidth(500), lines * 30 + (lines - 1) * 10);
    list.view->resize(500, list.view->heightForWidth(500));
    QCOMPARE(list.view->columnCount(), columns);
    QCOMPARE(list.view->rowRect(0), first);
    QCOMPARE(list.view->rowRect(4), fifth);
    QCOMPARE(list.view->rowAt(fifth.center()), 4);
    // The gaps belong to no row.
    QCOMPARE(list.view->rowAt(QPoint(fifth.center().x(), fifth.bottom() + 5)), -1);
    // One past the last row gives a null rectangle.
    QCOMPARE(list.view->rowRect(7), QRect());

    // More rows make it taller.
    list.model.insertRows(7, columns);
    // As many new rows as there are columns add exactly one line, wherever the last line ended: 7
    // + 3 rows in 3 columns take 4 lines instead of 3.
    QCOMPARE(list.view->heightForWidth(500), (lines + 1) * 30 + lines * 10);
}

void TestListView::rowHeightsFollowTheRows() {
    Listed list({"one", "two\nlines", "three\nlines\nhere", "one"});
    list.view->resize(300, 10);
    QCOMPARE(list.view->heightForWidth(300), 20 + 40 + 60 + 20);
    list.view->resize(300, 140);
    QCOMPARE(list.view->rowRect(2), QRect(0, 60, 300, 60));
    // Row 2 covers y 60 to 119, so 119 is its last pixel and 120 the first of row 3.
    QCOMPARE(list.view->rowAt(QPoint(10, 119)), 2);
    QCOMPARE(list.view->rowAt(QPoint(10, 120)), 3);
    // A row whose text changes changes its height.
    list.model.setData(list.model.index(0), QStringLiteral("now\ntwo"));
    QCOMPARE(list.view->heightForWidth(300), 40 + 40 + 60 + 20);
}

void TestListView::paintsOnlyTheRowsInSight() {
    Listed list(numbered(5000));
    list.view->setRowHeight(40);
    MivoScrollView view(list.view);
    view.resize(400, 600);
    view.show();
    // The scroll view gives the list its full content height, so only clipping can limit what is
    // painted.
    QCOMPARE(list.view->height(), 5000 * 40);
    view.verticalScrollBar()->setValue(100000);
    // Showing and scrolling may already have painted rows; from here on only the grab counts.
    list.painted.clear();
    const QImage shot = view.grab().toImage();
    QVERIFY(!list.painted.isEmpty());
    // 600 / 40 is 15 full rows, with one more allowed for a row cut by the edge. The first is
    // 100000 / 40 = 2500.
    QVERIFY(list.painted.size() <= 16);
    QCOMPARE(list.painted.first(), 2500);
    QCOMPARE(shot.pixelColor(200, 300), QColor(MivoColors::surface));
}

void TestListView::clicksActivate() {
    Listed list(numbered(5));
    list.view->setRowHeight(30);
    list.view->resize(200, 150);
    list.view->show();
    QSignalSpy activated(list.view, &MivoListView::activated);
    // At 30 a row, y = 75 falls in row 2, which covers 60 to 89.
    QTest::mouseClick(list.view, Qt::LeftButton, {}, QPoint(100, 75));
    QCOMPARE(activated.count(), 1);
    // takeFirst() also empties the spy, so the checks below can expect a count of 0.
    QCOMPARE(activated.takeFirst().at(0).toInt(), 2);
    QCOMPARE(list.view->currentRow(), 2);

    // Pressed on one row and let go on another: nothing.
    QTest::mousePress(list.view, Qt::LeftButton, {}, QPoint(100, 15));
    QTest::mouseRelease(list.view, Qt::LeftButton, {}, QPoint(100, 105));
    QCOMPARE(activated.count(), 0);

    // A disabled list takes no taps.
    list.view->setEnabled(false);
    QTest::mouseClick(list.view, Qt::LeftButton, {}, QPoint(100, 75));
    QCOMPARE(activated.count(), 0);
}

void TestListView::keysMoveTheCurrentRow_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Ten cells in three columns.
    QTest::newRow("down a line") << Qt::LeftToRight << 1 << int(Qt::Key_Down) << 4;
    // The lines are 0-2, 3-5, 6-8 and 9 alone, so nothing lies below row 9.
    QTest::newRow("down from the last line stays")
        << Qt::LeftToRight << 9 << int(Qt::Key_Down) << 9;
    // Straight down from 8 would be 11, which does not exist; the move ends on the last row
    // instead.
    QTest::newRow("down into a short line") << Qt::LeftToRight << 8 << int(Qt::Key_Down) << 9;
    QTest::newRow("up a line") << Qt::LeftToRight << 4 << int(Qt::Key_Up) << 1;
    QTest::newRow("up from the first line stays") << Qt::LeftToRight << 1 << int(Qt::Key_Up) << 1;
    QTest::newRow("right, left to right") << Qt::LeftToRight << 4 << int(Qt::Key_Right) << 5;
    // Columns are mirrored, so the cell to the right of 4 is the one before it.
    QTest::newRow("right, right to left") << Qt::RightToLeft << 4 << int(Qt::Key_Right) << 3;
    QTest::newRow("left, right to left") << Qt::RightToLeft << 4 << int(Qt::Key_Left) << 5;
    QTest::newRow("home") << Qt::LeftToRight << 7 << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << Qt::LeftToRight << 2 << int(Qt::Key_End) << 9;
    QTest::newRow("down with nothing current") << Qt::LeftToRight << -1 << int(Qt::Key_Down) << 0;
}

void TestListView::keysMoveTheCurrentRow() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    Listed list(numbered(10));
    list.view->setRowHeight(30);
    // The spacing stays at its default. Three cells of 100 fit into 300 only without gaps, so the
    // expected rows rely on that default being 0.
    list.view->setMinimumCellWidth(100);
    list.view->setLayoutDirection(direction);
    list.view->resize(300, list.view->heightForWidth(300));
    list.view->setCurrentRow(from);
    QSignalSpy activated(list.view, &MivoListView::activated);
    QTest::keyClick(list.view, Qt::Key(key));
    QCOMPARE(list.view->currentRow(), to);
    QTest::keyClick(list.view, Qt::Key_Return);
    // The spy was there before the first key, so a count of 1 also shows that moving alone
    // activates nothing.
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().at(0).toInt(), to);
}

void TestListView::currentRowStaysInSight() {
    Listed listed(numbered(200));
    MivoListView* list = listed.view;
    list->setRowHeight(40);
    MivoScrollView view(list);
    view.setPadding(QMargins(0, 100, 0, 0));
    view.resize(300, 500);
    view.show();
    list->setFocus();
    QScrollBar* bar = view.verticalScrollBar();

    // Page Down moves the current row a page on and scrolls it into sight.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_PageDown);
    // The padding covers 100 of the 500, so a page is the 400 left, or 10 rows.
    QCOMPARE(list->currentRow(), (500 - 100) / 40);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentRow(), 199);
    QCOMPARE(bar->value(), bar->maximum());
    // Back at the top the row stands below what floats over the view.
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    list->setCurrentRow(50);
    // Scrolls down just far enough: row 50 ends at 100 + 2000 + 40 = 2140, and 2140 - 500 = 1640
    // puts that end on the lower edge.
    QCOMPARE(bar->value(), 100 + 50 * 40 + 40 - 500);
    list->setCurrentRow(20);
    // Row 20 starts at 100 + 800 = 900 in the content. A value of 800 leaves it at y = 100, right
    // below the padding.
    QCOMPARE(bar->value(), 20 * 40);
}

void TestListView::rowsAreListItemsForScreenReaders() {
    Listed list(numbered(3));
    list.view->setRowHeight(30);
    list.view->resize(200, 90);
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(list.view);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::List);
    QCOMPARE(node->childCount(), 3);
    QAccessibleInterface* second = node->child(1);
    QVERIFY(second);
    QCOMPARE(second->role(), QAccessible::ListItem);
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Row 1"));
    QCOMPARE(second->parent(), node);
    QCOMPARE(node->indexOfChild(second), 1);
    QVERIFY(!second->state().selected);

    // Items read the model as it is now.
    list.model.setData(list.model.index(1), QStringLiteral("Second row"), Qt::DisplayRole);
    QCOMPARE(node->child(1)->text(QAccessible::Name), QStringLiteral("Second row"));

    // Pressing the item activates its row, which becomes the selected one.
    QSignalSpy activated(list.view, &MivoListView::activated);
    // The item is fetched again after the model changed, not reused from above.
    QAccessibleInterface* row = node->child(1);
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(activated.count(), 1);
    list.view->setCurrentRow(1);
    QVERIFY(node->child(1)->state().selected);

    // Takes out "Row 0" and the renamed row, so the former third row becomes child 0.
    list.model.removeRows(0, 2);
    QCOMPARE(node->childCount(), 1);
    QCOMPARE(node->child(0)->text(QAccessible::Name), QStringLiteral("Row 2"));
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestListView)
#include "tst_list_view.moc"
