/*
 * Turns the texts below a child widget into one selectable run. A place in that run is a piece
 * index plus an index in the piece's text; presses, drags and handle moves are turned into places
 * by _hit() and go through select(), which stores them and has _refresh() move the handles and ask
 * for a repaint. The anchor is the fixed end and the focus the moving one, so either may come
 * first, and code that walks the range sorts them before. The pieces are looked up afresh on each
 * use, so a stored place can outlive its piece and its index is checked against the list.
 */
#include "ui/kit/mivo_selectable.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/kit/mivo_selection_controls.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_scroll_behavior.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QtMath>

#include <functional>

namespace mivo {

namespace {

// The corners of the focus ring around a text reached by Tab.
constexpr qreal ringRadius = 6;

// A selection handle; dragging it reports where its selection point would go.
class SelectionHandle : public QWidget {
public:
    // The callback gets its point in the parent's coordinates, the ones MivoSelectable::_hit()
    // expects.
    SelectionHandle(std::function<void(QPointF)> dragged, QWidget* parent)
        : QWidget(parent)
        , _dragged(std::move(dragged)) {
        setCursor(Qt::SizeAllCursor);
        hide();
    }

    // Places the handle on the selection point, for a line of the height.
    void place(const QRectF& caret) {
        // The caret rectangle is in the parent's coordinates too. The handle's anchor is taken off
        // its top left, so a caret at x 100 with the anchor at x 10 puts the widget's left edge at
        // 90.
        const MivoSelectionControls& controls = MivoSelectionControls::shared();
        _lineHeight = caret.height();
        const QPointF topLeft = caret.topLeft() - controls.handleAnchor();
        const QSizeF size = controls.handleSize(_lineHeight);
        // The height is rounded up so that the dot's lower edge is not cut: a line of 22.4 with a
        // dot of 20 gives 43 pixels.
        setGeometry(QRect(topLeft.toPoint(), QSize(int(size.width()), qCeil(size.height()))));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        MivoSelectionControls::shared().paintHandle(painter, QPointF(0, 0), _lineHeight);
    }
    void mousePressEvent(QMouseEvent* event) override {
        _grab = event->position();
        // The press has to end here: passed on to the parent, it would start a new selection under
        // the handle.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The selection point follows the handle, looked up in the middle of its line.
        const QPointF topLeft = pos() + (event->position() - _grab);
        // Half a line is added because the selection point is at the very top of the line, where a
        // hit could fall to the line above. With the top left at (90, 40) and a line height of 20,
        // the point looked up is (100, 50).
        _dragged(topLeft + MivoSelectionControls::shared().handleAnchor() +
                 QPointF(0, _lineHeight / 2));
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void(QPointF)> _dragged;
    qreal _lineHeight = 0;
    QPointF _grab;
};

// A selectable text the keyboard reaches is read-only text, named by its text, which stands for
// the texts inside (they would be read a second time). Any other is read through its texts.
class SelectableAccessible : public QAccessibleWidget {
public:
    explicit SelectableAccessible(MivoSelectable* selectable)
        : QAccessibleWidget(selectable) {}

    QAccessible::Role role() const override {
        // The answer follows the tab stop flag at the time of the question, so setTabStop()
        // changes the role without a new node.
        return _reached() ? QAccessible::EditableText : QAccessibleWidget::role();
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (_reached()) {
            state.readOnly = true;
            state.selectableText = true;
        }
        return state;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && _reached())
            return static_cast<MivoSelectable*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    // The three child functions switch together: a count of 0 goes with no child and an index of
    // -1, or a screen reader would be told of children it cannot reach.
    int childCount() const override { return _reached() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return _reached() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return _reached() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

private:
    bool _reached() const { return static_cast<MivoSelectable*>(widget())->isTabStop(); }
};

// Tells a press by finger from one by mouse through the device the event names; an event without a
// device counts as no touch.
bool byTouch(const QMouseEvent* event) {
    return event->pointingDevice() &&
           event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

MivoSelectable::MivoSelectable(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , _child(child) {
    // Before the parts below are added, which may have screen readers ask for its node.
    installAccessibleNode<MivoSelectable, SelectableAccessible>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the child a child of this widget, which then deletes it.
    layout->addWidget(child);
    // Each handle moves its own end and keeps the other, so the two can be dragged past one
    // another without swapping roles.
    _handles[0] = new SelectionHandle([this](QPointF point) { select(_hit(point), _focus); }, this);
    _handles[1] =
        new SelectionHandle([this](QPointF point) { select(_anchor, _hit(point)); }, this);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    MivoScrollBehavior::keepDrags(this);
    // The ring depends on the keyboard highlight as well as on the focus, and the highlight can
    // change while the focus stays where it is.
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            &MivoSelectable::_updateFocusRing);
}

MivoSelectable::~MivoSelectable() {
    // The QPointer is null if the ancestor has deleted the ring already, and the delete then does
    // nothing.
    delete _ring; // it lives in an ancestor
}

void MivoSelectable::setTabStop(bool tabStop) {
    _tabStop = tabStop;
    // Strong focus includes focus by click, so a press works the same with either policy.
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    _updateFocusRing();
}

QString MivoSelectable::text() const {
    QStringList parts;
    for (const DirectedText* piece : _pieces())
        parts << piece->text();
    return parts.join(u'\n');
}

void MivoSelectable::_updateFocusRing() {
    // The ring needs an ancestor to live in, so a widget without a parent shows none.
    const bool shown = _tabStop && hasFocus() && MivoFocusHighlight::keyboard() && parentWidget();
    if (shown && !_ring)
        _ring = new MivoFocusRing(this, MivoCorners::all(ringRadius));
    else if (!shown && _ring)
        delete _ring;
}

// The child itself may be a text, and findChildren() looks only below it, so it is added first.
// The order found here gives the piece indices their meaning; if texts are added or removed,
// stored places may point to other texts.
QList<DirectedText*> MivoSelectable::_pieces() const {
    QList<DirectedText*> pieces;
    if (auto* text = qobject_cast<DirectedText*>(_child))
        pieces.append(text);
    pieces.append(_child->findChildren<DirectedText*>());
    return pieces;
}

// The place after the last character: for the pieces "abc" and "de" it is {1, 2}. Without pieces
// it is {0, 0}, the same as the start, so selecting all then selects nothing.
MivoSelectable::Position MivoSelectable::_end() const {
    const QList<DirectedText*> pieces = _pieces();
    if (pieces.isEmpty())
        return {};
    return {int(pieces.size()) - 1, int(pieces.last()->text().size())};
}

MivoSelectable::Position MivoSelectable::_hit(QPointF point) const {
    const QList<DirectedText*> pieces = _pieces();
    int nearest = -1;
    qreal best = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        // A hidden text is passed over but keeps its index, since the indices count the full list.
        if (!pieces[i]->isVisibleTo(this))
            continue;
        const QRectF box(pieces[i]->mapTo(this, QPointF(0, 0)), pieces[i]->size());
        // Distance to the box: along the lines first, then across.
        const qreal dy = std::max({box.top() - point.y(), point.y() - box.bottom(), 0.0});
        const qreal dx = std::max({box.left() - point.x(), point.x() - box.right(), 0.0});
        // The weight makes the line win over the side: a point level with one text but 300 to its
        // right scores 300, while a text just 1 pixel above or below scores 10000. On a tie the
        // earlier piece stays.
        const qreal distance = dy * 1e4 + dx;
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    if (nearest < 0)
        return {};
    DirectedText* piece = pieces[nearest];
    return {nearest, piece->positionAt(point - piece->mapTo(this, QPointF(0, 0)))};
}

// The first and last pieces are cut at the range's ends, those between are taken whole. With
// "Hello" and "World", the anchor at {1, 2} and the focus at {0, 3}, the result is "lo", a line
// break and "Wo".
QString MivoSelectable::selectedText() const {
    const Position start = std::min(_anchor, _focus);
    const Position end = std::max(_anchor, _focus);
    const QList<DirectedText*> pieces = _pieces();
    QStringList parts;
    for (int i = start.piece; i <= end.piece && i < pieces.size(); ++i) {
        const QString& text = pieces[i]->text();
        const int from = i == start.piece ? start.index : 0;
        const int to = i == end.piece ? end.index : int(text.size());
        parts.append(text.mid(from, to - from));
    }
    return hasSelection() ? parts.join(u'\n') : QString();
}

// The places are stored as given, in either order and without a check against the texts.
void MivoSelectable::select(Position anchor, Position focus) {
    _anchor = anchor;
    _focus = focus;
    _refresh();
}

void MivoSelectable::selectAll() {
    select({}, _end());
}

// Collapses to the focus rather than to the start, so a later click with Shift extends from the
// place last reached.
void MivoSelectable::clearSelection() {
    _byTouch = false;
    select(_focus, _focus);
}

void MivoSelectable::copy() const {
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

QList<MivoMenuItem> MivoSelectable::menuItems() {
    // An action may run after this widget is gone; the guarded pointer then makes it do nothing.
    const QPointer<MivoSelectable> self(this);
    QList<MivoMenuItem> items;
    if (hasSelection())
        items.append({MivoMenuItemType::copy, QString(), [self] {
                          if (self)
                              self->copy();
                      }});
    const Position end = _end();
    // Selecting all is offered unless the whole run is selected already, in whichever direction,
    // or there is no text, where the end equals {0, 0}.
    const bool all = std::min(_anchor, _focus) == Position{} && std::max(_anchor, _focus) == end;
    if (end != Position{} && !all)
        items.append({MivoMenuItemType::selectAll, QString(), [self] {
                          if (self)
                              self->selectAll();
                      }});
    return items;
}

QList<QWidget*> MivoSelectable::handles() const {
    return {_handles[0], _handles[1]};
}

void MivoSelectable::_refresh() {
    const bool shown = _byTouch && hasSelection();
    const QList<DirectedText*> pieces = _pieces();
    const Position ends[2] = {_anchor, _focus};
    for (int i = 0; i < 2; ++i) {
        auto* handle = static_cast<SelectionHandle*>(_handles[i]);
        // A place whose piece is gone hides its handle instead of reading past the list.
        if (shown && ends[i].piece < pieces.size()) {
            DirectedText* piece = pieces[ends[i].piece];
            // The caret rectangle is relative to its piece, while the handles are placed in this
            // widget.
            handle->place(
                piece->caretRect(ends[i].index).translated(piece->mapTo(this, QPointF(0, 0))));
            // The handles are siblings of the child and must lie above it to be seen and grabbed.
            handle->raise();
            handle->show();
        } else {
            handle->hide();
        }
    }
    update();
}

void MivoSelectable::paintEvent(QPaintEvent*) {
    // Under the texts, which paint no background of their own.
    if (!hasSelection())
        return;
    QPainter painter(this);
    const Position start = std::min(_anchor, _focus);
    const Position end = std::max(_anchor, _focus);
    const QList<DirectedText*> pieces = _pieces();
    for (int i = start.piece; i <= end.piece && i < pieces.size(); ++i) {
        const int from = i == start.piece ? start.index : 0;
        const int to = i == end.piece ? end.index : int(pieces[i]->text().size());
        // The boxes of the range are relative to the piece and are moved by its offset in this
        // widget before the fill.
        const QPointF at = pieces[i]->mapTo(this, QPointF(0, 0));
        for (const QRectF& box : pieces[i]->rangeRects(from, to))
            painter.fillRect(box.translated(at), MivoColors::selection);
    }
}

void MivoSelectable::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Set before select(), whose refresh reads it to decide whether the handles are shown.
    _byTouch = byTouch(event);
    const Position at = _hit(event->position());
    _selecting = true;
    // With Shift the anchor stays: an anchor at {0, 3} and a click at {0, 9} select 3 to 9.
    // Without it both ends go to the click, which also drops the former selection.
    select(event->modifiers() & Qt::ShiftModifier ? _anchor : at, at);
}

void MivoSelectable::mouseMoveEvent(QMouseEvent* event) {
    // Only a press of the left button sets the flag, so a drag with another button selects
    // nothing.
    if (_selecting)
        select(_anchor, _hit(event->position()));
}

void MivoSelectable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        _selecting = false;
}

// Finds the word's ends on both sides of the hit place. _byTouch keeps its value from the press
// before, so a double tap shows the handles.
void MivoSelectable::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer.
    const Position at = _hit(event->position());
    const QList<DirectedText*> pieces = _pieces();
    if (at.piece >= pieces.size())
        return;
    const QString& text = pieces[at.piece]->text();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at.index);
    // On the first letter of a word the previous boundary would belong to what comes before it, so
    // the place itself is the start. In "one two", index 4 gives 4 to 7 directly, and index 5
    // steps back to 4.
    const bool starts =
        words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem);
    const qsizetype start = starts ? at.index : words.toPreviousBoundary();
    words.setPosition(at.index);
    const qsizetype end = words.toNextBoundary();
    _selecting = false;
    // The finder answers -1 where no boundary is left, as when the hit is at the text's end: index
    // 7 of "one two" gives start 4 and end -1, which becomes 7.
    select({at.piece, int(std::max<qsizetype>(start, 0))},
           {at.piece, int(end < 0 ? text.size() : end)});
}

void MivoSelectable::contextMenuEvent(QContextMenuEvent* event) {
    MivoContextMenu::popup(this, menuItems(), event->globalPos());
}

void MivoSelectable::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else
        QWidget::keyPressEvent(event);
}

void MivoSelectable::focusInEvent(QFocusEvent* event) {
    // Reached by Tab, the whole text is ready to copy, as in a read-only field.
    if (_tabStop &&
        (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        selectAll();
    _updateFocusRing();
    QWidget::focusInEvent(event);
}

void MivoSelectable::focusOutEvent(QFocusEvent* event) {
    // The menu's popup and another window take the focus for a while; anything else here ends
    // the selection.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        clearSelection();
    _updateFocusRing();
    QWidget::focusOutEvent(event);
}

void MivoSelectable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can wrap the texts anew, which moves the places the handles stand on.
    _refresh();
}

} // namespace mivo
