/*
 * Lets someone pair two columns of texts by tap, drag or keyboard, and draws the pairs as wires.
 * Taps, drags, keys and screen reader presses end in _tap, _join or _clear; a changed copy of the
 * pairs goes to onChanged, and the board's own copy stays as it was until setInputs brings a new
 * one. Pairs are stored as texts, so links() turns them back into rows for painting, editing and
 * accessibility alike. Items are also numbered in one sequence, left texts first, and the labels,
 * the accessible nodes and the heard states rely on that order.
 */
#include "screens/exam/exam_match_board.h"

#include "l10n/app_strings.h"
#include "screens/exam/exam_match_board_accessible.h"
#include "screens/exam/exam_text.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/mivo_text.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mivo {

namespace {

using Side = MatchDot::Side;

// Up to a width of 360 px the 72 px minimum holds; beyond it the share takes over, so a 480 px
// board gets 96 px.
constexpr qreal minGutter = 72;
constexpr qreal gutterShare = 0.2;
// A dot's centre stands this far into the gutter from its column.
constexpr qreal dotInset = 12;
// Below this much of a row's pitch a point still belongs to the row; the rest is the gap.
constexpr qreal rowBand = 58;
constexpr qreal dotRadius = 9;
constexpr qreal haloRadius = 13;
constexpr qreal wireWidth = 2.5;
constexpr qreal cellCorner = 12;
constexpr qreal cellPadding = 14;

Side opposite(Side side) {
    return side == Side::left ? Side::right : Side::left;
}

} // namespace

ExamMatchBoard::ExamMatchBoard(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    installAccessibleNode<ExamMatchBoard, ExamMatchBoardAccessible>();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::StrongFocus);
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            [this] { update(); });
    _build();
    _name();
}

ExamMatchBoard::~ExamMatchBoard() {
    // The nodes are registered with QAccessible by id and are not children of the widget, so they
    // have to be removed by hand.
    _dropItemNodes();
}

void ExamMatchBoard::setInputs(Inputs inputs) {
    // Compared before the move replaces the old texts. With equal texts the labels, the accessible
    // nodes, the chosen dot and the keyboard's place stay, so new pairs alone do not disturb
    // someone working on the board.
    const bool sameTexts =
        inputs.leftItems == _inputs.leftItems && inputs.rightOptions == _inputs.rightOptions;
    _inputs = std::move(inputs);
    // A drag under way ends when input is switched off, as the release handler does not look at
    // enabled itself.
    if (!_inputs.enabled)
        _cancel();
    if (!sameTexts) {
        _selected.reset();
        _cancel();
        _build();
    }
    update();
    _announceStates();
}

qreal ExamMatchBoard::gutterFor(qreal width) {
    return std::max(minGutter, width * gutterShare);
}

qreal ExamMatchBoard::columnWidthFor(qreal width) {
    return (width - gutterFor(width)) / 2;
}

int ExamMatchBoard::_count(Side side) const {
    return int(side == Side::left ? _inputs.leftItems.size() : _inputs.rightOptions.size());
}

int ExamMatchBoard::rowCount() const {
    // An empty board still counts one row, otherwise boardHeight() would come to -12 px.
    return std::max({1, _count(Side::left), _count(Side::right)});
}

int ExamMatchBoard::boardHeight() const {
    return rowCount() * cellHeight + (rowCount() - 1) * rowGap;
}

// Walks the left texts from the top and gives each the first equal option that is still free. With
// options x, y, x and both A and B paired with x, A gets row 0 and B row 2. The result has one
// entry per left text; an empty or absent value counts as no pair.
QList<std::optional<int>> ExamMatchBoard::links() const {
    QList<bool> taken(_inputs.rightOptions.size(), false);
    QList<std::optional<int>> links;
    for (const QString& left : _inputs.leftItems) {
        const QString value = _inputs.pairs.value(left);
        std::optional<int> link;
        if (!value.isEmpty()) {
            for (qsizetype r = 0; r < _inputs.rightOptions.size(); ++r) {
                if (!taken[r] && _inputs.rightOptions[r] == value) {
                    taken[r] = true;
                    link = int(r);
                    break;
                }
            }
        }
        links.append(link);
    }
    return links;
}

// The row comes from the 64 px pitch: y = 130 gives row 2 with 2 px left over, while y = 125 gives
// row 1 with 61 px, past the band, and so no dot. A point above the board counts as row 0. x is
// not bounded either, so a drag released beyond the side edge still finds the dot of that row.
std::optional<MatchDot> ExamMatchBoard::hit(QPointF at, std::optional<Side> only) const {
    const int row = std::max(0, int(std::floor(at.y() / pitch)));
    if (at.y() - row * pitch > rowBand)
        return std::nullopt;
    const Side side =
        at.x() < columnWidthFor(width()) + gutterFor(width()) / 2 ? Side::left : Side::right;
    if (only && *only != side)
        return std::nullopt;
    if (row >= _count(side))
        return std::nullopt;
    return MatchDot{side, row};
}

QPointF ExamMatchBoard::leftDot(int row) const {
    // On a 480 px board the columns are 192 px wide and the gutter 96 px, so the dots stand at x =
    // 204 and x = 276; row 1 has its centre at y = 64 + 26 = 90.
    return {columnWidthFor(width()) + dotInset, row * qreal(pitch) + cellHeight / 2.0};
}

QPointF ExamMatchBoard::rightDot(int row) const {
    return {columnWidthFor(width()) + gutterFor(width()) - dotInset,
            row * qreal(pitch) + cellHeight / 2.0};
}

QPointF ExamMatchBoard::dotCentre(const MatchDot& dot) const {
    return dot.side == Side::left ? leftDot(dot.row) : rightDot(dot.row);
}

QRectF ExamMatchBoard::cellRect(const MatchDot& dot) const {
    const qreal column = columnWidthFor(width());
    const qreal x = dot.side == Side::left ? 0 : column + gutterFor(width());
    return {x, dot.row * qreal(pitch), column, qreal(cellHeight)};
}

int ExamMatchBoard::itemCount() const {
    return _count(Side::left) + _count(Side::right);
}

// Inverse of indexOf: with three left texts, index 4 is row 1 on the right. The index is not
// checked, so callers keep it within itemCount().
MatchDot ExamMatchBoard::dotAt(int index) const {
    const int lefts = _count(Side::left);
    return index < lefts ? MatchDot{Side::left, index} : MatchDot{Side::right, index - lefts};
}

int ExamMatchBoard::indexOf(const MatchDot& dot) const {
    return dot.side == Side::left ? dot.row : _count(Side::left) + dot.row;
}

QString ExamMatchBoard::itemText(const MatchDot& dot) const {
    const QStringList& texts = dot.side == Side::left ? _inputs.leftItems : _inputs.rightOptions;
    return texts.value(dot.row);
}

// Goes through links() rather than the pair map, so with equal texts it names the row the wire is
// drawn to.
std::optional<MatchDot> ExamMatchBoard::partnerOf(const MatchDot& dot) const {
    const QList<std::optional<int>> linked = links();
    if (dot.side == Side::left) {
        const std::optional<int> right = linked.value(dot.row);
        return right ? std::optional<MatchDot>(MatchDot{Side::right, *right}) : std::nullopt;
    }
    for (qsizetype row = 0; row < linked.size(); ++row) {
        if (linked[row] == dot.row)
            return MatchDot{Side::left, int(row)};
    }
    return std::nullopt;
}

QString ExamMatchBoard::pairedText(const MatchDot& dot) const {
    const std::optional<MatchDot> partner = partnerOf(dot);
    if (!partner)
        return {};
    return AppStrings::of(this).text(QStringLiteral("matchedWith"),
                                     {{QStringLiteral("word"), itemText(*partner)}});
}

void ExamMatchBoard::activate(const MatchDot& dot) {
    if (!_inputs.enabled || dot.row >= _count(dot.side))
        return;
    // The keyboard's place moves along, so later arrow keys go on from the pressed item.
    _keyDot = dot;
    _tap(dot);
    update();
    _announceStates();
}

QPainterPath ExamMatchBoard::wire(QPointF from, QPointF to) {
    // The curve leaves both ends level: from (204, 26) to (276, 90) the control points are (240,
    // 26) and (240, 90).
    const qreal middle = (from.x() + to.x()) / 2;
    QPainterPath path(from);
    path.cubicTo(QPointF(middle, from.y()), QPointF(middle, to.y()), to);
    return path;
}

int ExamMatchBoard::heightForWidth(int) const {
    return boardHeight();
}

QSize ExamMatchBoard::sizeHint() const {
    return {480, boardHeight()};
}

QSize ExamMatchBoard::minimumSizeHint() const {
    return {int(2 * cellPadding * 2 + minGutter), boardHeight()};
}

// --- Gestures ---

void ExamMatchBoard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_inputs.enabled) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    if (const std::optional<MatchDot> dot = hit(at)) {
        _dragFrom = dot;
        _dragStart = at;
        _dragAt = at;
        update();
    }
    event->accept();
}

void ExamMatchBoard::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragFrom)
        return;
    _dragAt = event->position();
    update();
}

void ExamMatchBoard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_dragFrom || !_dragStart)
        return;
    // Copied first, as _cancel empties the optionals they come from. The drag has to be over
    // before _join or _clear runs, because onChanged may lead back into setInputs.
    const MatchDot from = *_dragFrom;
    const QPointF start = *_dragStart;
    _cancel();
    const QPointF at = event->position();
    // The straight distance decides: a release 3 px right and 4 px down is 5 px away and still a
    // tap, while 6 and 8 px make 10 and a drag.
    if (QLineF(start, at).length() > dragThreshold) {
        // Asking for the other side turns a release on the same column into a miss, which removes
        // the link just as empty space does.
        if (const std::optional<MatchDot> target = hit(at, opposite(from.side)))
            _join(from, *target);
        else
            _clear(from);
        _selected.reset();
    } else {
        _tap(from);
    }
    update();
}

// A second tap on the chosen dot lets it go, one on another dot of the same column moves the
// choice there, and one on the other side links the two.
void ExamMatchBoard::_tap(const MatchDot& dot) {
    if (!_selected || _selected->side == dot.side) {
        if (_selected == dot)
            _selected.reset();
        else
            _selected = dot;
        return;
    }
    // Copied and cleared before _join, so a setInputs called from onChanged finds no dot waiting.
    const MatchDot chosen = *_selected;
    _selected.reset();
    _join(chosen, dot);
}

void ExamMatchBoard::_cancel() {
    _dragFrom.reset();
    _dragStart.reset();
    _dragAt.reset();
}

void ExamMatchBoard::hideEvent(QHideEvent*) {
    _cancel(); // a press that never gets its release
}

void ExamMatchBoard::_join(const MatchDot& a, const MatchDot& b) {
    if (a.side == b.side)
        return;
    const MatchDot& left = a.side == Side::left ? a : b;
    const MatchDot& right = a.side == Side::left ? b : a;
    _connect(left.row, right.row);
}

// An option row holds one left text at a time: with A linked to row 0, linking B to row 0 drops
// A's pair and adds B's. The old link of the left text itself needs no removal, since insert
// replaces the value under its key.
void ExamMatchBoard::_connect(int left, int right) {
    Pairs pairs = _inputs.pairs;
    const QList<std::optional<int>> linked = links();
    for (qsizetype k = 0; k < linked.size(); ++k) {
        if (k != left && linked[k] == right)
            pairs.remove(_inputs.leftItems[k]);
    }
    pairs.insert(_inputs.leftItems[left], _inputs.rightOptions[right]);
    if (_inputs.onChanged)
        _inputs.onChanged(pairs);
}

// The map is keyed by left text, so a dot on the right first has to be traced back to the left row
// linked to it.
void ExamMatchBoard::_clear(const MatchDot& dot) {
    std::optional<int> left;
    if (dot.side == Side::left) {
        left = dot.row;
    } else {
        const QList<std::optional<int>> linked = links();
        for (qsizetype k = 0; k < linked.size(); ++k) {
            if (linked[k] == dot.row) {
                left = int(k);
                break;
            }
        }
    }
    if (!left)
        return;
    Pairs pairs = _inputs.pairs;
    pairs.remove(_inputs.leftItems[*left]);
    if (_inputs.onChanged)
        _inputs.onChanged(pairs);
}

// --- Keyboard ---

void ExamMatchBoard::keyPressEvent(QKeyEvent* event) {
    const auto moveTo = [this](Side side, int row) {
        // The row is clamped to the column entered: from row 4 of five left texts, Right goes to
        // row 2 of three options. An empty column gives row 0, which holds no item, hence the row
        // checks before _tap and _clear below.
        _keyDot = {side, std::clamp(row, 0, std::max(0, _count(side) - 1))};
        update();
        _announceFocus();
    };
    switch (event->key()) {
    case Qt::Key_Up:
        moveTo(_keyDot.side, _keyDot.row - 1);
        break;
    case Qt::Key_Down:
        moveTo(_keyDot.side, _keyDot.row + 1);
        break;
    case Qt::Key_Left: // the columns stand left to right in every language
        moveTo(Side::left, _keyDot.row);
        break;
    case Qt::Key_Right:
        moveTo(Side::right, _keyDot.row);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (_inputs.enabled && _keyDot.row < _count(_keyDot.side))
            _tap(_keyDot);
        update();
        _announceStates();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (_inputs.enabled && _keyDot.row < _count(_keyDot.side))
            _clear(_keyDot);
        break;
    case Qt::Key_Escape:
        // With nothing chosen, Escape is left to the parent widgets, for instance to close a
        // dialog.
        if (!_selected) {
            event->ignore();
            return;
        }
        _selected.reset();
        update();
        _announceStates();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ExamMatchBoard::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (_count(_keyDot.side) == 0)
        _keyDot = {_count(Side::left) > 0 ? Side::left : Side::right, 0};
    update();
    _announceFocus();
}

void ExamMatchBoard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ExamMatchBoard::changeEvent(QEvent* event) {
    // The board is made before it joins the page: the page's language arrives later.
    if (event->type() == QEvent::LocaleChange)
        _name();
    QWidget::changeEvent(event);
}

// --- Screen readers ---

void ExamMatchBoard::_name() {
    const AppStrings strings = AppStrings::of(this);
    setAccessibleName(strings.text(QStringLiteral("connectWords")));
    setAccessibleDescription(strings.text(QStringLiteral("examMatchKeys")));
}

void ExamMatchBoard::_announceFocus() {
    if (!hasFocus() || itemCount() == 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(indexOf(_keyDot));
    QAccessible::updateAccessibility(&focus);
}

void ExamMatchBoard::_announceStates() {
    if (!QAccessible::isActive())
        return;
    // Only what changed, as a screen reader speaks each event: per item, whether it is chosen
    // and the item it is paired with (-1: none).
    QList<std::pair<bool, int>> heard;
    for (int index = 0; index < itemCount(); ++index) {
        const std::optional<MatchDot> partner = partnerOf(dotAt(index));
        heard.append({_selected == dotAt(index), partner ? indexOf(*partner) : -1});
    }
    // _heard is replaced before the events go out. A missing old entry counts as unchosen and
    // unpaired, so after _build has emptied the list just the chosen or paired items are reported.
    const QList<std::pair<bool, int>> before = std::exchange(_heard, heard);
    for (int index = 0; index < itemCount(); ++index) {
        const std::pair<bool, int> was = before.value(index, {false, -1});
        QAccessible::State changed;
        changed.selected = was.first != heard[index].first;
        // Moving a left text from one option to another keeps it checked, so for that item the
        // change shows in the description alone: with three left texts its partner goes from 3 to
        // 4.
        changed.checked = (was.second >= 0) != (heard[index].second >= 0);
        if (changed.selected || changed.checked) {
            QAccessibleStateChangeEvent event(this, changed);
            event.setChild(index);
            QAccessible::updateAccessibility(&event);
        }
        if (was.second != heard[index].second) {
            QAccessibleEvent described(this, QAccessible::DescriptionChanged);
            described.setChild(index);
            QAccessible::updateAccessibility(&described);
        }
    }
}

QAccessibleInterface* ExamMatchBoard::_itemNode(int index) const {
    if (const QAccessible::Id id = _itemNodes.value(index))
        return QAccessible::accessibleInterface(id);
    // Registering hands the node to QAccessible, which keeps it until _dropItemNodes deletes it by
    // id. Later calls for the index return this same node, so a screen reader does not take it for
    // a new item.
    auto* node = new ExamMatchItemAccessible(const_cast<ExamMatchBoard*>(this), index);
    _itemNodes.insert(index, QAccessible::registerAccessibleInterface(node));
    return node;
}

void ExamMatchBoard::_dropItemNodes() {
    for (const QAccessible::Id id : std::as_const(_itemNodes))
        QAccessible::deleteAccessibleInterface(id);
    _itemNodes.clear();
}

// --- Cells and painting ---

void ExamMatchBoard::_build() {
    // The old nodes go before the reorder event, so a screen reader that asks again gets nodes
    // made for the new texts.
    _dropItemNodes();
    _heard.clear();
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
    for (ExamText* text : std::as_const(_texts))
        dropLater(text);
    _texts.clear();
    const auto add = [this](const QString& label) {
        auto* text = new ExamText(label, MivoText::body(), this);
        text->setMaxLines(2);
        // Presses pass through the labels to the board, where hit() finds the dot.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a widget already on screen stays hidden until shown.
        text->show();
        _texts.append(text);
    };
    for (const QString& left : std::as_const(_inputs.leftItems))
        add(left);
    for (const QString& right : std::as_const(_inputs.rightOptions))
        add(right);
    _keyDot = {Side::left, 0};
    setFixedHeight(boardHeight());
    updateGeometry();
    _placeTexts();
}

void ExamMatchBoard::resizeEvent(QResizeEvent*) {
    _placeTexts();
}

void ExamMatchBoard::_placeTexts() {
    const int lefts = _count(Side::left);
    for (qsizetype i = 0; i < _texts.size(); ++i) {
        const MatchDot dot =
            i < lefts ? MatchDot{Side::left, int(i)} : MatchDot{Side::right, int(i) - lefts};
        _texts[i]->setGeometry(
            cellRect(dot).adjusted(cellPadding, 0, -cellPadding, 0).toAlignedRect());
    }
}

void ExamMatchBoard::_paintDot(QPainter& painter, const MatchDot& dot, bool linked) const {
    const QPointF centre = dotCentre(dot);
    painter.setPen(Qt::NoPen);
    if (_selected == dot) {
        painter.setBrush(mivoFaded(MivoColors::gold, 0.25));
        painter.drawEllipse(centre, haloRadius, haloRadius);
        painter.setBrush(MivoColors::gold);
        painter.setPen(QPen(MivoColors::gold, 2));
    } else if (linked) {
        painter.setBrush(MivoColors::blueLight);
        painter.setPen(QPen(MivoColors::blueLight, 2));
    } else {
        painter.setBrush(MivoColors::ink);
        painter.setPen(QPen(MivoColors::line, 2));
    }
    painter.drawEllipse(centre, dotRadius, dotRadius);
}

void ExamMatchBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One call serves the wires and both columns of dots. Wires are painted first, as they end at
    // the centres of the dots that then cover them.
    const QList<std::optional<int>> linked = links();

    // Wires: the links, then the one being dragged.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(MivoColors::blueLight, wireWidth, Qt::SolidLine, Qt::RoundCap));
    QList<bool> rightLinked(_count(Side::right), false);
    for (qsizetype row = 0; row < linked.size(); ++row) {
        if (!linked[row])
            continue;
        rightLinked[*linked[row]] = true;
        painter.drawPath(wire(leftDot(int(row)), rightDot(*linked[row])));
    }
    if (_dragFrom && _dragAt) {
        painter.setPen(
            QPen(mivoFaded(MivoColors::blueLight, 0.6), wireWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(wire(dotCentre(*_dragFrom), *_dragAt));
    }

    // Dots.
    for (int row = 0; row < _count(Side::left); ++row)
        _paintDot(painter, {Side::left, row}, linked.value(row).has_value());
    for (int row = 0; row < _count(Side::right); ++row)
        _paintDot(painter, {Side::right, row}, rightLinked[row]);

    // Cells, with the chosen and the pressed dot's cell highlighted.
    for (const Side side : {Side::left, Side::right}) {
        for (int row = 0; row < _count(side); ++row) {
            const MatchDot dot{side, row};
            const bool highlighted = _selected == dot || _dragFrom == dot;
            const qreal border = highlighted ? 1.5 : 1;
            painter.setPen(QPen(highlighted ? MivoColors::blueLight : MivoColors::divider, border));
            painter.setBrush(MivoColors::raised);
            // The pen straddles the outline, so half its width is taken off to keep the border
            // within the cell.
            painter.drawRoundedRect(
                cellRect(dot).adjusted(border / 2, border / 2, -border / 2, -border / 2),
                cellCorner, cellCorner);
        }
    }

    // The keyboard's place, while the board has the focus in keyboard mode.
    if (hasFocus() && MivoFocusHighlight::keyboard() && _keyDot.row < _count(_keyDot.side)) {
        painter.setPen(QPen(MivoColors::blueLight, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cellRect(_keyDot).adjusted(3, 3, -3, -3), cellCorner - 3,
                                cellCorner - 3);
    }
}

} // namespace mivo
