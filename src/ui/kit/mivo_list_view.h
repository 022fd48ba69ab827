#pragma once

#include <QAbstractItemModel>
#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace mivo {

// The state of one row as its delegate paints it.
struct MivoListRowState {
    bool hovered = false;
    bool pressed = false;
    // The current row: the one the arrow keys move and Enter activates.
    bool current = false;
};

// Paints the rows of a MivoListView, with the kit's text painter and palette.
class MivoListDelegate {
public:
    virtual ~MivoListDelegate() = default;
    // The row's height in a cell of the width; asked only while the view has no fixed height.
    virtual int rowHeight(const QModelIndex& index, int width) const = 0;
    // Paints the row into its box (the painter is clipped to it) in the view's direction.
    virtual void paint(QPainter& painter, const QRect& box, const QModelIndex& index,
                       const MivoListRowState& state, Qt::LayoutDirection direction) const = 0;
};

// A long list or grid of painted rows: the rows of column 0 of a model, each painted by the
// delegate, only those in sight. It is as tall as all its rows and scrolls with the page around
// it (a MivoScrollView), which it keeps the current row in sight of. Rows are a list, or a grid
// whose column count follows the width; grids fill from the start side. A click or Enter (or
// Space) activates a row; the arrows, Page Up, Page Down, Home and End move the current row.
// Screen readers see a list with one item per row (its AccessibleTextRole, else DisplayRole).
class MivoListView : public QWidget {
    Q_OBJECT

public:
    explicit MivoListView(QWidget* parent = nullptr);
    ~MivoListView() override;

    // The model stays the caller's.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return _model; }
    void setDelegate(std::unique_ptr<MivoListDelegate> delegate);
    // Every row this high, so the delegate is never asked; 0 asks the delegate for each row.
    void setRowHeight(int height);
    // The space between rows, and between the columns of a grid.
    void setSpacing(int spacing);
    // A grid of as many columns of at least the width as fit; 0 makes a list.
    void setMinimumCellWidth(int width);
    void setRowRadius(qreal radius);

    int rowCount() const;
    int columnCount() const;
    int currentRow() const { return _current; }
    // Also brings the row into sight.
    void setCurrentRow(int row);
    // The row's box in the view; empty for a row that does not exist.
    QRect rowRect(int row) const;
    // The row under the point; -1 for none.
    int rowAt(const QPoint& point) const;
    // The row's text for screen readers.
    QString rowText(int row) const;
    // Activates the row as a click would.
    void activate(int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void activated(int row);
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class MivoListViewAccessible;

    struct Layout {
        int width = -1;
        int columns = 1;
        // The top of every line of cells, and the end of the last one.
        std::vector<int> tops;
    };

    Layout _build(int width) const;
    // The layout for the width, made again only when the width or the rows changed.
    const Layout& _layoutFor(int width) const;
    void _rowsChanged();
    void _setHovered(int row);
    // The row a key moves the current one to; -1 when the key moves nothing.
    int _target(int key) const;
    void _keepInSight(int row);
    void _announceFocus();
    // The accessibility node of the row, made once while the rows stay the same.
    QAccessibleInterface* _rowNode(int row) const;
    void _dropRowNodes();

    QPointer<QAbstractItemModel> _model;
    std::unique_ptr<MivoListDelegate> _delegate;
    int _rowHeight = 0;
    int _spacing = 0;
    int _cellWidth = 0;
    qreal _radius = 12;
    int _current = -1;
    int _hovered = -1;
    int _pressed = -1;
    bool _keyboardFocus = false;
    mutable Layout _layout;
    // The layout for another width that a parent asked the height for.
    mutable Layout _measured;
    mutable QHash<int, QAccessible::Id> _rowNodes;
    QList<QMetaObject::Connection> _modelConnections;
};

} // namespace mivo
