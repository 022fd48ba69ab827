/*
 * Lays out a model's rows in one or more columns and leaves measuring and painting a row to the
 * delegate. A Layout holds the tops of the lines for one width; it is built on demand and read by
 * painting, hit testing and key moves. Changes to model, delegate or measures go through
 * _rowsChanged, which drops the cached layouts and the accessible row nodes. Mouse and keys end in
 * setCurrentRow and activate, whose signals tell the owner.
 */
#include "ui/kit/mivo_list_view.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_list_view_accessible.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mivo {

namespace {

// The focus ring, drawn inside the current row.
constexpr qreal ringWidth = 3;

} // namespace

MivoListView::MivoListView(QWidget* parent)
    : QWidget(parent) {
    installAccessibleNode<MivoListView, MivoListViewAccessible>();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MivoListView::~MivoListView() {
    // The row nodes were made for this view and sit in Qt's accessibility cache, so they are
    // removed before it goes.
    _dropRowNodes();
}

void MivoListView::setModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& connection : std::exchange(_modelConnections, {}))
        disconnect(connection);
    _model = model;
    if (model) {
        const auto changed = [this] { _rowsChanged(); };
        // Changed data needs only a repaint at a fixed row height; else a row may have grown or
        // shrunk and all lines are measured again.
        _modelConnections = {
            connect(model, &QAbstractItemModel::modelReset, this, changed),
            connect(model, &QAbstractItemModel::rowsInserted, this, changed),
            connect(model, &QAbstractItemModel::rowsRemoved, this, changed),
            connect(model, &QAbstractItemModel::rowsMoved, this, changed),
            connect(model, &QAbstractItemModel::layoutChanged, this, changed),
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this] { _rowHeight > 0 ? update() : _rowsChanged(); }),
        };
    }
    _current = -1;
    _rowsChanged();
}

void MivoListView::setDelegate(std::unique_ptr<MivoListDelegate> delegate) {
    _delegate = std::move(delegate);
    _rowsChanged();
}

void MivoListView::setRowHeight(int height) {
    _rowHeight = height;
    _rowsChanged();
}

void MivoListView::setSpacing(int spacing) {
    _spacing = spacing;
    _rowsChanged();
}

void MivoListView::setMinimumCellWidth(int width) {
    _cellWidth = width;
    _rowsChanged();
}

void MivoListView::setRowRadius(qreal radius) {
    _radius = radius;
    update();
}

int MivoListView::rowCount() const {
    return _model ? _model->rowCount() : 0;
}

int MivoListView::columnCount() const {
    return _layoutFor(width()).columns;
}

// The tops get one entry more than there are lines, the last being the whole height. Seven rows at
// width 620, minimum cell 200, spacing 10 and row height 50 give 630 / 210 = 3 columns, 3 lines
// and tops 0, 60, 120, 170; with no rows there is just a 0.
MivoListView::Layout MivoListView::_build(int width) const {
    Layout layout;
    layout.width = width;
    layout.columns = _cellWidth > 0 ? std::max(1, (width + _spacing) / (_cellWidth + _spacing)) : 1;
    const int count = rowCount();
    const int lines = (count + layout.columns - 1) / layout.columns;
    const int cell = std::max(0, (width - _spacing * (layout.columns - 1)) / layout.columns);
    layout.tops.reserve(size_t(lines) + 1);
    int top = 0;
    for (int line = 0; line < lines; ++line) {
        layout.tops.push_back(top);
        int height = _rowHeight;
        // Without a fixed height the tallest row of a line sets the line's height. The cell width
        // is rounded down, so that no row is measured wider than it is drawn.
        if (height <= 0 && _delegate) {
            const int last = std::min(count, (line + 1) * layout.columns);
            for (int row = line * layout.columns; row < last; ++row)
                height = std::max(height, _delegate->rowHeight(_model->index(row, 0), cell));
        }
        top += std::max(0, height) + (line + 1 < lines ? _spacing : 0);
    }
    layout.tops.push_back(top);
    return layout;
}

// Two layouts are kept, since a parent layout may ask for heights at widths the widget does not
// have: _layout serves the real width, _measured the last one tried, and is taken over if the
// widget gets that width. The reference holds until a call with another width or the next
// _rowsChanged.
const MivoListView::Layout& MivoListView::_layoutFor(int width) const {
    if (_layout.width != width)
        _layout = _measured.width == width ? _measured : _build(width);
    return _layout;
}

int MivoListView::heightForWidth(int width) const {
    if (width == _layout.width)
        return _layout.tops.back();
    if (width != _measured.width)
        _measured = _build(width);
    return _measured.tops.back();
}

QSize MivoListView::sizeHint() const {
    const int width = std::max(_cellWidth, 200);
    return {width, heightForWidth(width)};
}

QSize MivoListView::minimumSizeHint() const {
    return {0, 0};
}

QRect MivoListView::rowRect(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    const Layout& layout = _layoutFor(width());
    const int line = row / layout.columns;
    const int column = row % layout.columns;
    // The pitch stays fractional and only the edges are rounded, which spreads leftover pixels:
    // width 100 in 3 columns without spacing gives edges 0, 33, 67 and 100.
    const qreal pitch =
        qreal(width() - _spacing * (layout.columns - 1)) / layout.columns + _spacing;
    const int left = int(std::lround(column * pitch));
    const int right = int(std::lround((column + 1) * pitch)) - _spacing;
    const int top = layout.tops[size_t(line)];
    const int bottom =
        layout.tops[size_t(line) + 1] - (size_t(line) + 2 < layout.tops.size() ? _spacing : 0);
    const QRectF logical(left, top, right - left, bottom - top);
    return mivoMirrored(logical, rect(), layoutDirection()).toRect();
}

int MivoListView::rowAt(const QPoint& point) const {
    if (!rect().contains(point))
        return -1;
    const Layout& layout = _layoutFor(width());
    // Finds the first line starting below the point; the one before it is the candidate. The last
    // entry is left out because it is the end, not a line, so with no rows the range is empty and
    // the result is -1.
    const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend() - 1, point.y());
    if (after == layout.tops.cbegin())
        return -1;
    const int line = int(after - layout.tops.cbegin()) - 1;
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 1 - point.x() : point.x();
    const qreal pitch =
        qreal(width() - _spacing * (layout.columns - 1)) / layout.columns + _spacing;
    const int column = std::min(layout.columns - 1, int(x / pitch));
    const int row = line * layout.columns + column;
    return rowRect(row).contains(point) ? row : -1;
}

QString MivoListView::rowText(int row) const {
    if (!_model || row < 0 || row >= rowCount())
        return {};
    const QModelIndex index = _model->index(row, 0);
    const QVariant spoken = index.data(Qt::AccessibleTextRole);
    return spoken.isValid() ? spoken.toString() : index.data(Qt::DisplayRole).toString();
}

void MivoListView::setCurrentRow(int row) {
    if (row < -1 || row >= rowCount())
        return;
    // Done even when the row is already current, so that choosing it again brings it back into
    // sight; -1 clears the current row and scrolls nothing.
    _keepInSight(row);
    if (row == _current)
        return;
    _current = row;
    update();
    emit currentRowChanged(row);
    _announceFocus();
}

void MivoListView::activate(int row) {
    if (row >= 0 && row < rowCount() && isEnabled())
        emit activated(row);
}

// The caches go before updateGeometry, since the layout then asks for new heights. The current row
// keeps its number, cut to the last row without a signal: row 9 of a list now 5 long becomes 4,
// and an empty list gives -1.
void MivoListView::_rowsChanged() {
    _layout = {};
    _measured = {};
    _dropRowNodes();
    const int count = rowCount();
    if (_current >= count)
        _current = count - 1;
    if (_hovered >= count)
        _hovered = -1;
    if (_pressed >= count)
        _pressed = -1;
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

void MivoListView::_keepInSight(int row) {
    if (row < 0)
        return;
    if (MivoScrollView* view = MivoScrollView::of(this))
        view->keepVisible(this, rowRect(row));
}

void MivoListView::paintEvent(QPaintEvent* event) {
    if (!_delegate || !_model)
        return;
    const Layout& layout = _layoutFor(width());
    const QRect dirty = event->rect();
    const auto first = std::upper_bound(layout.tops.cbegin(), layout.tops.cend() - 1, dirty.top());
    const int firstLine = std::max(0, int(first - layout.tops.cbegin()) - 1);
    const int count = rowCount();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rows come in order of their tops, so the first one below the dirty area ends the loop; one
    // above or beside it is only skipped.
    for (int row = firstLine * layout.columns; row < count; ++row) {
        const QRect box = rowRect(row);
        if (box.top() > dirty.bottom())
            break;
        if (!box.intersects(dirty))
            continue;
        // Pressed shows only while the pointer is on the row pressed, since a release elsewhere
        // activates nothing.
        const MivoListRowState state{.hovered = row == _hovered && isEnabled(),
                                     .pressed = row == _pressed && row == _hovered,
                                     .current = row == _current};
        painter.save();
        painter.setClipRect(box);
        _delegate->paint(painter, box, _model->index(row, 0), state, layoutDirection());
        painter.restore();
        if (row == _current && hasFocus() && _keyboardFocus) {
            painter.setPen(QPen(MivoColors::blueLight, ringWidth));
            painter.setBrush(Qt::NoBrush);
            // Half the pen width inward keeps the 3 px stroke inside the row.
            const qreal inset = ringWidth / 2;
            painter.drawRoundedRect(QRectF(box).adjusted(inset, inset, -inset, -inset),
                                    _radius - inset, _radius - inset);
        }
    }
}

void MivoListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void MivoListView::_setHovered(int row) {
    if (row == _hovered)
        return;
    _hovered = row;
    setCursor(row >= 0 && isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void MivoListView::mouseMoveEvent(QMouseEvent* event) {
    _setHovered(rowAt(event->position().toPoint()));
}

void MivoListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _keyboardFocus = false;
    _pressed = rowAt(event->position().toPoint());
    _setHovered(_pressed);
    update();
}

void MivoListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int row = rowAt(event->position().toPoint());
    const int pressed = std::exchange(_pressed, -1);
    update();
    if (row >= 0 && row == pressed) {
        setCurrentRow(row);
        activate(row);
    }
}

void MivoListView::leaveEvent(QEvent* event) {
    _setHovered(-1);
    QWidget::leaveEvent(event);
}

// Gives the row a key leads to, or -1 for a key not handled here, which keyPressEvent then passes
// on. An arrow at the edge gives the current row again, so the key is used up.
int MivoListView::_target(int key) const {
    const int count = rowCount();
    if (count == 0)
        return -1;
    const int columns = columnCount();
    const int at = std::max(0, _current);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    switch (key) {
    case Qt::Key_Up:
        return _current < 0 ? 0 : at >= columns ? at - columns : at;
    case Qt::Key_Down:
        return _current < 0 ? 0 : std::min(count - 1, at + columns);
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (columns == 1)
            return -1;
        const bool forward = (key == Qt::Key_Right) != rightToLeft;
        return std::clamp(forward ? at + 1 : at - 1, 0, count - 1);
    }
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const MivoScrollView* view = MivoScrollView::of(this);
        const int page = view ? view->page() : height();
        const QRect box = rowRect(at);
        const int y = box.center().y() + (key == Qt::Key_PageDown ? page : -page);
        const Layout& layout = _layoutFor(width());
        const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend() - 1, y);
        const int line = std::max(0, int(after - layout.tops.cbegin()) - 1);
        return std::min(count - 1, line * columns + at % columns);
    }
    default:
        return -1;
    }
}

void MivoListView::keyPressEvent(QKeyEvent* event) {
    const bool wasKeyboard = std::exchange(_keyboardFocus, true);
    if (!wasKeyboard)
        update();
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (_current < 0)
            return QWidget::keyPressEvent(event);
        activate(_current);
        return;
    }
    // Keypad arrows carry the keypad modifier and still count; with another modifier the key is
    // passed on.
    const int target = event->modifiers() & ~Qt::KeypadModifier ? -1 : _target(key);
    if (target < 0)
        return QWidget::keyPressEvent(event);
    setCurrentRow(target);
}

void MivoListView::focusInEvent(QFocusEvent* event) {
    // Tab and shortcuts turn the ring on, other ways off; a window becoming active again leaves it
    // as it was.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        _keyboardFocus = true;
    else if (reason != Qt::ActiveWindowFocusReason)
        _keyboardFocus = false;
    if (_current < 0 && rowCount() > 0 && _keyboardFocus) {
        // The first row in sight, so that the page does not jump.
        const QRect seen = visibleRegion().boundingRect();
        const Layout& layout = _layoutFor(width());
        const auto after =
            std::lower_bound(layout.tops.cbegin(), layout.tops.cend() - 1, seen.top());
        const int line = std::min(int(after - layout.tops.cbegin()), int(layout.tops.size()) - 2);
        _current = std::clamp(line * layout.columns, 0, rowCount() - 1);
        emit currentRowChanged(_current);
    }
    update();
    _announceFocus();
    QWidget::focusInEvent(event);
}

void MivoListView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void MivoListView::_announceFocus() {
    if (!hasFocus() || _current < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(_current);
    QAccessible::updateAccessibility(&focus);
}

// Nodes are made when first asked for and kept by row. Registering hands the node to Qt's
// accessibility cache, which is why _dropRowNodes deletes it through QAccessible.
QAccessibleInterface* MivoListView::_rowNode(int row) const {
    if (const QAccessible::Id id = _rowNodes.value(row))
        return QAccessible::accessibleInterface(id);
    auto* node = new MivoListRowAccessible(const_cast<MivoListView*>(this), row);
    _rowNodes.insert(row, QAccessible::registerAccessibleInterface(node));
    return node;
}

void MivoListView::_dropRowNodes() {
    for (const QAccessible::Id id : std::as_const(_rowNodes))
        QAccessible::deleteAccessibleInterface(id);
    _rowNodes.clear();
}

} // namespace mivo
