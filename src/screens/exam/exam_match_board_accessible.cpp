/*
 * Presents a match board to screen readers as a list with one child per text. The nodes store no
 * state of the items, so name, pairing and position are worked out from the board when asked for.
 * Item nodes are made and kept by the board through _itemNode, and a press returns to it through
 * activate().
 */
#include "screens/exam/exam_match_board_accessible.h"

#include <QWindow>

namespace mivo {

ExamMatchBoardAccessible::ExamMatchBoardAccessible(ExamMatchBoard* board)
    : QAccessibleWidget(board, QAccessible::List) {}

ExamMatchBoard* ExamMatchBoardAccessible::_board() const {
    return static_cast<ExamMatchBoard*>(widget());
}

int ExamMatchBoardAccessible::childCount() const {
    return _board()->itemCount();
}

QAccessibleInterface* ExamMatchBoardAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return _board()->_itemNode(index);
}

// Answers -1 for a node of another kind or another board, and for one whose index the board no
// longer has.
int ExamMatchBoardAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* item = dynamic_cast<const ExamMatchItemAccessible*>(child);
    return item && item->board() == _board() && item->isValid() ? item->index() : -1;
}

QAccessibleInterface* ExamMatchBoardAccessible::childAt(int x, int y) const {
    // Uses the same hit test as the mouse, so half the gutter counts as part of an item, while the
    // strip just above the next row gives no child.
    const std::optional<MatchDot> dot = _board()->hit(_board()->mapFromGlobal(QPoint(x, y)));
    return dot ? child(_board()->indexOf(*dot)) : nullptr;
}

QAccessibleInterface* ExamMatchBoardAccessible::focusChild() const {
    ExamMatchBoard* board = _board();
    if (!board->hasFocus() || board->itemCount() == 0)
        return nullptr;
    return child(board->indexOf(board->keyboardDot()));
}

ExamMatchItemAccessible::ExamMatchItemAccessible(ExamMatchBoard* board, int index)
    : _board(board)
    , _index(index) {}

bool ExamMatchItemAccessible::isValid() const {
    // A node can be asked after its board is gone; _board is then null, and the methods below
    // answer with empty values.
    return _board && _index < _board->itemCount();
}

QWindow* ExamMatchItemAccessible::window() const {
    return _board ? _board->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ExamMatchItemAccessible::parent() const {
    return _board ? QAccessible::queryAccessibleInterface(_board) : nullptr;
}

QString ExamMatchItemAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    const MatchDot dot = _board->dotAt(_index);
    if (t == QAccessible::Name)
        return _board->itemText(dot);
    if (t == QAccessible::Description)
        return _board->pairedText(dot);
    return {};
}

QRect ExamMatchItemAccessible::rect() const {
    if (!isValid())
        return {};
    const QRect box = _board->cellRect(_board->dotAt(_index)).toAlignedRect();
    // The cell is in board coordinates, while QAccessible expects the screen's.
    return {_board->mapToGlobal(box.topLeft()), box.size()};
}

QAccessible::State ExamMatchItemAccessible::state() const {
    QAccessible::State state;
    if (!isValid())
        return state;
    const MatchDot dot = _board->dotAt(_index);
    state.focusable = true;
    state.focused = _board->hasFocus() && _board->keyboardDot() == dot;
    state.selectable = true;
    state.selected = _board->selected() == dot;
    state.checkable = true;
    state.checked = _board->partnerOf(dot).has_value();
    state.disabled = !_board->isInputEnabled();
    state.offscreen = !_board->visibleRegion().intersects(_board->cellRect(dot).toAlignedRect());
    return state;
}

QStringList ExamMatchItemAccessible::actionNames() const {
    return isValid() && _board->isInputEnabled() ? QStringList{pressAction()} : QStringList{};
}

void ExamMatchItemAccessible::doAction(const QString& name) {
    // activate() does nothing while input is off, so that is not tested here.
    if (name == pressAction() && isValid())
        _board->activate(_board->dotAt(_index));
}

} // namespace mivo
