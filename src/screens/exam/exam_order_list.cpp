/*
 * Shows texts as a column of rows that can be put in order by dragging a grip or with Alt and the
 * arrow keys. The grip passes its mouse events to the list as _startDrag, _dragTo and _drop, in
 * that order, and a row passes its keys to _move. Both ways compute a new order with moved() and
 * report it through onChanged; the rows keep their old order until setInputs delivers new items.
 * _rows and _inputs.items run in parallel, so a row's index is also its item's index.
 */
#include "screens/exam/exam_order_list.h"

#include "l10n/app_strings.h"
#include "screens/exam/exam_text.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace mivo {

namespace {

constexpr int rowMinHeight = 52;
constexpr int rowSpacing = 8;
constexpr int badgeSize = 24;
constexpr qreal rowCorner = 14;

// Screen readers hear the list as a list and each row as one of its items.
class ExamOrderListAccessible : public QAccessibleWidget {
public:
    explicit ExamOrderListAccessible(QWidget* list)
        : QAccessibleWidget(list, QAccessible::List) {}
};

class ExamOrderRowAccessible : public QAccessibleWidget {
public:
    explicit ExamOrderRowAccessible(QWidget* row)
        : QAccessibleWidget(row, QAccessible::ListItem) {}
};

} // namespace

// --- ExamOrderGrip ---

ExamOrderGrip::ExamOrderGrip(ExamOrderList* list, QWidget* parent)
    : QWidget(parent)
    , _list(list) {
    setFixedWidth(24);
}

void ExamOrderGrip::paintEvent(QPaintEvent*) {
    // Two columns of three dots around the centre.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::muted);
    const QPointF centre = QRectF(rect()).center();
    for (const qreal dx : {-3.5, 3.5}) {
        for (const qreal dy : {-6.0, 0.0, 6.0})
            painter.drawEllipse(centre + QPointF(dx, dy), 1.6, 1.6);
    }
}

void ExamOrderGrip::mousePressEvent(QMouseEvent* event) {
    auto* row = qobject_cast<ExamOrderRow*>(parentWidget());
    if (event->button() != Qt::LeftButton || !_list || !row || !_list->isInputEnabled()) {
        event->ignore();
        return;
    }
    _list->_startDrag(row, _list->mapFromGlobal(event->globalPosition()).toPoint());
    event->accept();
}

void ExamOrderGrip::mouseMoveEvent(QMouseEvent* event) {
    // The row moves under the pointer: only the screen position holds still.
    if (_list)
        _list->_dragTo(_list->mapFromGlobal(event->globalPosition()).toPoint());
}

void ExamOrderGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!_list || event->button() != Qt::LeftButton)
        return;
    // The release may be at a place no move event reported, so the row is brought there before the
    // drop is worked out.
    _list->_dragTo(_list->mapFromGlobal(event->globalPosition()).toPoint());
    _list->_drop();
}

// --- ExamOrderRow ---

ExamOrderRow::ExamOrderRow(QString key, const QString& text, ExamOrderList* list, QWidget* parent)
    : QWidget(parent)
    , _list(list)
    , _key(std::move(key))
    , _grip(new ExamOrderGrip(list, this))
    , _text(new ExamText(text, MivoText::body(), this)) {
    installAccessibleNode<ExamOrderRow, ExamOrderRowAccessible>();
    setFocusPolicy(Qt::StrongFocus);
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            [this] { update(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 16, 8);
    row->setSpacing(10);
    row->addWidget(_grip);
    row->addSpacing(badgeSize + 12); // the position badge is painted here
    row->addWidget(_text, 1);
}

const QString& ExamOrderRow::text() const {
    return _text->text();
}

void ExamOrderRow::setPosition(int position) {
    _position = position;
    update();
}

void ExamOrderRow::setLifted(bool lifted) {
    _lifted = lifted;
    update();
}

void ExamOrderRow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (_list)
            _list->_move(this, key == Qt::Key_Up ? -1 : 1);
        // Accepted even at the ends of the list, where _move does nothing, so the key does not go
        // on to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExamOrderRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void ExamOrderRow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ExamOrderRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool ringed = hasFocus() && MivoFocusHighlight::keyboard();
    const qreal pen = ringed ? 2 : 1;
    painter.setPen(QPen(_lifted || ringed ? MivoColors::blueLight : MivoColors::divider, pen));
    painter.setBrush(_lifted ? MivoColors::raised : MivoColors::surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2),
                            rowCorner, rowCorner);

    // The position badge between the grip and the text, with ASCII digits in any language.
    // The badge stands halfway between the grip and the text, on either side.
    const QRectF grip = _grip->geometry();
    const QRectF text = _text->geometry();
    const qreal middle = layoutDirection() == Qt::LeftToRight ? (grip.right() + text.left()) / 2
                                                              : (text.right() + grip.left()) / 2;
    const QRectF badge(middle - badgeSize / 2.0, (height() - badgeSize) / 2.0, badgeSize,
                       badgeSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::raised);
    if (_lifted)
        painter.setBrush(MivoColors::divider);
    painter.drawEllipse(badge);
    MivoTextPainter number(QString::number(_position), MivoText::caption(), Qt::LeftToRight);
    number.setMaxLines(1);
    number.paintIn(painter, badge, Qt::AlignHCenter | Qt::AlignVCenter, Qt::LeftToRight);
}

// --- ExamOrderList ---

ExamOrderList::ExamOrderList(Inputs inputs, QWidget* parent)
    : QWidget(parent) {
    installAccessibleNode<ExamOrderList, ExamOrderListAccessible>();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setInputs(std::move(inputs));
}

// Numbers equal texts so that each row has its own key: cat, dog, cat become cat#0, dog#0, cat#1.
QStringList ExamOrderList::rowKeys(const QStringList& items) {
    QHash<QString, int> seen;
    QStringList keys;
    for (const QString& item : items)
        keys.append(item + QLatin1Char('#') + QString::number(seen[item]++));
    return keys;
}

// The target is an index in the list after the item was taken out: moving a from 0 to 2 in a, b,
// c, d leaves b, c, d and gives b, c, a, d. A target past the end is clamped to it, and a source
// outside the list changes nothing.
QStringList ExamOrderList::moved(const QStringList& items, int from, int to) {
    QStringList copy = items;
    if (from < 0 || from >= copy.size())
        return copy;
    const QString item = copy.takeAt(from);
    copy.insert(std::clamp(to, 0, int(copy.size())), item);
    return copy;
}

void ExamOrderList::setInputs(Inputs inputs) {
    // Comes first because _dragged is an index into the rows about to be replaced.
    _cancelDrag();
    _inputs = std::move(inputs);
    // Rows keep their widgets by key, so a moved item is the same row in its new place.
    QHash<QString, ExamOrderRow*> kept;
    for (ExamOrderRow* row : std::as_const(_rows))
        kept.insert(row->key(), row);
    QList<ExamOrderRow*> rows;
    const QStringList keys = rowKeys(_inputs.items);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // take() removes the row from the hash, so what is left after the loop are the rows whose
        // keys are gone. A kept row needs no new text, as its key contains it.
        ExamOrderRow* row = kept.take(keys[i]);
        if (!row) {
            row = new ExamOrderRow(keys[i], _inputs.items[i], this, this);
            row->show();
        }
        row->setPosition(int(i) + 1);
        row->grip()->setCursor(_inputs.enabled ? Qt::OpenHandCursor : Qt::ArrowCursor);
        rows.append(row);
    }
    for (ExamOrderRow* gone : std::as_const(kept))
        dropLater(gone);
    _rows = rows;
    _name();
    updateGeometry();
    _place();
}

void ExamOrderList::_name() {
    const AppStrings strings = AppStrings::of(this);
    const QString keys = strings.text(QStringLiteral("examOrderKeys"));
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        ExamOrderRow* row = _rows[i];
        row->setAccessibleName(strings.text(QStringLiteral("examOrderItem"),
                                            {{QStringLiteral("text"), row->text()},
                                             {QStringLiteral("position"), row->position()},
                                             {QStringLiteral("total"), int(_rows.size())}}));
        row->setAccessibleDescription(_inputs.enabled ? keys : QString());
        // Kept rows stay where they were in the focus chain, so Tab has to be led through the new
        // order pair by pair.
        if (i > 0)
            setTabOrder(_rows[i - 1], row);
    }
}

void ExamOrderList::changeEvent(QEvent* event) {
    // The list is made before it joins the page: the page's language arrives later.
    if (event->type() == QEvent::LocaleChange)
        _name();
    QWidget::changeEvent(event);
}

void ExamOrderList::_move(ExamOrderRow* row, int step) {
    const qsizetype from = _rows.indexOf(row);
    const qsizetype to = from + step;
    // A step beyond either end is ignored, and so is one during a drag, since onChanged may lead
    // to a setInputs that would end the drag.
    if (from < 0 || to < 0 || to >= _rows.size() || !_inputs.enabled || _dragged)
        return;
    if (_inputs.onChanged)
        _inputs.onChanged(moved(_inputs.items, int(from), int(to)));
}

int ExamOrderList::_rowHeight(ExamOrderRow* row, int width) const {
    return std::max(rowMinHeight, row->layout()->heightForWidth(width));
}

// Three rows of 52 px take 156 + 2 * 8 = 172 px. The max keeps an empty list at 0 instead of -8.
int ExamOrderList::heightForWidth(int width) const {
    int height = 0;
    for (ExamOrderRow* row : _rows)
        height += _rowHeight(row, width);
    return height + int(std::max<qsizetype>(0, _rows.size() - 1)) * rowSpacing;
}

QSize ExamOrderList::sizeHint() const {
    const int width = 320;
    return {width, heightForWidth(width)};
}

void ExamOrderList::resizeEvent(QResizeEvent*) {
    _place();
}

// Take three rows of 52 px with their middles at 26, 86 and 146. Row 0 dragged to top 60 has its
// centre at 86 and reaches row 1, so the index is 1; row 2 dragged to the same place has passed
// just row 0 and gets 1 too. An unmoved row gets its own index. The dragged row is not counted,
// which makes the result the index moved() expects.
int ExamOrderList::_dropIndex() const {
    if (!_dragged)
        return 0;
    const int from = *_dragged;
    const int centre = _dragTop + _rowHeight(_rows[from], width()) / 2;
    // Every other row the dragged one's centre has reached, in the places the rows had before the
    // drag: a row above it counts once passed, a row below it once reached.
    int top = 0;
    int index = 0;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        const int height = _rowHeight(_rows[i], width());
        const int middle = top + height / 2;
        if ((i < from && middle < centre) || (i > from && middle <= centre))
            ++index;
        top += height + rowSpacing;
    }
    return index;
}

void ExamOrderList::_place() {
    const int drop = _dragged ? _dropIndex() : -1;
    int top = 0;
    int index = 0;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        ExamOrderRow* row = _rows[i];
        const int height = _rowHeight(row, width());
        if (_dragged && i == *_dragged) {
            row->setGeometry(0, _dragTop, width(), height);
            continue;
        }
        // Leaves a gap the size of the dragged row where it would land: with row 0 dragged to
        // index 1 among three 52 px rows, row 1 goes to 0 and row 2 to 120, with the gap at 60.
        if (index == drop)
            top += _rowHeight(_rows[*_dragged], width()) + rowSpacing;
        row->setGeometry(0, top, width(), height);
        top += height + rowSpacing;
        ++index;
    }
    update();
}

void ExamOrderList::_startDrag(ExamOrderRow* row, QPoint at) {
    const qsizetype index = _rows.indexOf(row);
    if (index < 0 || !_inputs.enabled)
        return;
    _dragged = int(index);
    // Keeps the pointer on the same spot of the row: grabbed at y = 75 with the row at 60, the
    // offset is 15, so a pointer at 100 puts the top at 85.
    _grabOffset = at.y() - row->y();
    _dragTop = row->y();
    row->setLifted(true);
    // Sibling rows could otherwise be painted over it.
    row->raise();
    row->grip()->setCursor(Qt::ClosedHandCursor);
}

void ExamOrderList::_dragTo(QPoint at) {
    if (!_dragged)
        return;
    const int height = _rowHeight(_rows[*_dragged], width());
    // The inner max keeps the upper bound from falling below 0, which clamp does not allow.
    _dragTop = std::clamp(at.y() - _grabOffset, 0, std::max(0, this->height() - height));
    _place();
}

void ExamOrderList::_drop() {
    if (!_dragged)
        return;
    const int from = *_dragged;
    // Taken before _cancelDrag, after which _dropIndex would answer 0.
    const int to = _dropIndex();
    // The rows go back to their old places first; onChanged comes last, since it may lead to
    // setInputs and replace them.
    _cancelDrag();
    if (to == from || !_inputs.enabled)
        return;
    const QStringList order = moved(_inputs.items, from, to);
    if (_inputs.onChanged)
        _inputs.onChanged(order);
}

void ExamOrderList::_cancelDrag() {
    if (!_dragged)
        return;
    ExamOrderRow* row = _rows.value(*_dragged);
    // Has to be empty before _place, which would otherwise lay the row out at _dragTop again.
    _dragged.reset();
    if (row) {
        row->setLifted(false);
        row->grip()->setCursor(_inputs.enabled ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    _place();
}

void ExamOrderList::paintEvent(QPaintEvent*) {
    if (!_dragged)
        return;
    // The lifted row's shadow, below it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF lifted = _rows[*_dragged]->geometry();
    // Four faint shapes, each larger than the one before, overlap so that the shadow fades
    // outwards. The fourth reaches 4 px to the sides and 8 px below the row; the row itself, a
    // child widget, is painted on top.
    for (int step = 1; step <= 4; ++step) {
        painter.setBrush(mivoFaded(MivoColors::ink, 0.12));
        painter.drawRoundedRect(lifted.adjusted(-step, 2 - step + 4, step, step + 4),
                                rowCorner + step, rowCorner + step);
    }
}

} // namespace mivo
