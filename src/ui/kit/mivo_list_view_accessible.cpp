/*
 * Answers screen readers about a list by asking the view at each call, so the nodes hold no copy
 * of its rows. The list node takes its count, hit tests and focus from the view, and hands out row
 * nodes that the view supplies. A row node keeps only its number and a guarded pointer to the
 * view: once the view is destroyed, it answers with empty values and a press does nothing.
 */
#include "ui/kit/mivo_list_view_accessible.h"

#include "ui/kit/mivo_list_view.h"

#include <QWidget>
#include <QWindow>

namespace mivo {

MivoListViewAccessible::MivoListViewAccessible(MivoListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

MivoListView* MivoListViewAccessible::_view() const {
    return static_cast<MivoListView*>(widget());
}

int MivoListViewAccessible::childCount() const {
    return _view()->rowCount();
}

QAccessibleInterface* MivoListViewAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return _view()->_rowNode(index);
}

// A null node, one of another type or another view, or one whose row is now past the end gives -1.
int MivoListViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const MivoListRowAccessible*>(child);
    return row && row->view() == _view() && row->isValid() ? row->row() : -1;
}

QAccessibleInterface* MivoListViewAccessible::childAt(int x, int y) const {
    const int row = _view()->rowAt(_view()->mapFromGlobal(QPoint(x, y)));
    return row >= 0 ? child(row) : nullptr;
}

QAccessibleInterface* MivoListViewAccessible::focusChild() const {
    const int row = _view()->currentRow();
    return _view()->hasFocus() && row >= 0 ? child(row) : nullptr;
}

MivoListRowAccessible::MivoListRowAccessible(MivoListView* view, int row)
    : _view(view)
    , _row(row) {}

bool MivoListRowAccessible::isValid() const {
    return _view && _row < _view->rowCount();
}

QWindow* MivoListRowAccessible::window() const {
    return _view ? _view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MivoListRowAccessible::parent() const {
    return _view ? QAccessible::queryAccessibleInterface(_view) : nullptr;
}

QString MivoListRowAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name && _view ? _view->rowText(_row) : QString();
}

QRect MivoListRowAccessible::rect() const {
    if (!_view)
        return {};
    const QRect box = _view->rowRect(_row);
    return {_view->mapToGlobal(box.topLeft()), box.size()};
}

QAccessible::State MivoListRowAccessible::state() const {
    QAccessible::State state;
    if (!_view)
        return state;
    state.selectable = true;
    state.focusable = true;
    // The current row stays selected when the keyboard leaves the view; only the focused state
    // goes.
    state.selected = _view->currentRow() == _row;
    state.focused = state.selected && _view->hasFocus();
    state.disabled = !_view->isEnabled();
    // The visible region leaves out what the view's ancestors clip, so a row scrolled out of the
    // page counts as offscreen though it lies inside the view.
    state.offscreen = !_view->visibleRegion().intersects(_view->rowRect(_row));
    return state;
}

QStringList MivoListRowAccessible::actionNames() const {
    return {pressAction()};
}

void MivoListRowAccessible::doAction(const QString& name) {
    if (name == pressAction() && _view)
        _view->activate(_row);
}

} // namespace mivo
