#include "ui/kit/mivo_scroll_view.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_wanted_size.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// The thumb's lane at the end side, and the thumb in it at rest and under the pointer.
constexpr int laneWidth = 14;
constexpr qreal thumbWidth = 6;
constexpr qreal thumbActiveWidth = 9;
constexpr qreal thumbEdge = 3;
constexpr int thumbMinimum = 32;
constexpr int laneBottom = 6;
// One arrow key's step.
constexpr int arrowStep = 48;

} // namespace

// The kit's scroll bar: a rounded thumb over the content, following the view's own (hidden) bar.
// A drag moves it; a press beside it pages towards the press.
class MivoScrollThumb : public QWidget {
public:
    explicit MivoScrollThumb(QScrollBar* bar, QWidget* parent)
        : QWidget(parent)
        , _bar(bar) {
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            setVisible(_bar->maximum() > _bar->minimum());
            update();
        });
    }

    // The thumb's rectangle in the lane.
    QRectF thumb() const {
        const qreal range = _bar->maximum() - _bar->minimum();
        const qreal whole = range + _bar->pageStep();
        const qreal length = std::max<qreal>(thumbMinimum, height() * _bar->pageStep() / whole);
        const qreal top =
            range > 0 ? (height() - length) * (_bar->value() - _bar->minimum()) / range : 0;
        const qreal width = _active() ? thumbActiveWidth : thumbWidth;
        const QRectF logical(laneWidth - thumbEdge - width, top, width, length);
        return mivoMirrored(logical, rect(), layoutDirection());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_active() ? MivoColors::muted : MivoColors::line);
        const QRectF box = thumb();
        painter.drawRoundedRect(box, box.width() / 2, box.width() / 2);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const QRectF box = thumb();
        if (event->position().y() >= box.top() && event->position().y() <= box.bottom()) {
            _grab = event->position().y() - box.top();
        } else {
            const int page = static_cast<const MivoScrollView*>(parentWidget())->page();
            _bar->setValue(_bar->value() + (event->position().y() < box.top() ? -page : page));
        }
        update();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (_grab < 0)
            return;
        const qreal free = height() - thumb().height();
        const qreal share = free > 0 ? (event->position().y() - _grab) / free : 0;
        _bar->setValue(_bar->minimum() + int(std::lround(std::clamp<qreal>(share, 0, 1) *
                                                         (_bar->maximum() - _bar->minimum()))));
    }

    void mouseReleaseEvent(QMouseEvent*) override {
        _grab = -1;
        update();
    }

    void enterEvent(QEnterEvent*) override {
        _hovered = true;
        update();
    }

    void leaveEvent(QEvent*) override {
        _hovered = false;
        update();
    }

private:
    bool _active() const { return _hovered || _grab >= 0; }

    QScrollBar* _bar;
    bool _hovered = false;
    // Where the pointer holds the thumb, from its top; negative while not dragging.
    qreal _grab = -1;
};

MivoScrollView::MivoScrollView(QWidget* child, QWidget* parent)
    : QScrollArea(parent)
    , _child(child)
    , _thumb(new MivoScrollThumb(verticalScrollBar(), this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A container, never a place for the keyboard: a click on its blank parts leaves the focus
    // where it was.
    setFocusPolicy(Qt::NoFocus);
    // The page shows what lies behind it (the frame's ink).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto* canvas = new QWidget;
    child->setParent(canvas);
    canvas->installEventFilter(this);
    setWidget(canvas);
    setWidgetResizable(false);
    canvas->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(arrowStep);
    // A range cut short under the followed widget (the page laid out again, for another width)
    // moves the view without the learner scrolling it: the view goes on following from there. The
    // range changes before the value is bounded by it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int low, int high) {
        if (_followed && verticalScrollBar()->value() == _followedAt)
            _followedAt = std::clamp(_followedAt, low, high);
    });
    _thumb->hide();
    _focusWatch = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { _focusChanged(now); });
}

MivoScrollView::~MivoScrollView() {
    disconnect(_focusWatch);
    _watchFollowed(false);
}

void MivoScrollView::setPadding(Padding padding) {
    _paddingOf = std::move(padding);
    _fit();
}

void MivoScrollView::setPadding(const QMargins& padding) {
    setPadding([padding](QWidget*) { return padding; });
}

MivoScrollView* MivoScrollView::of(const QWidget* widget) {
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (auto* view = qobject_cast<MivoScrollView*>(at))
            return view;
    }
    return nullptr;
}

void MivoScrollView::rebuild() {
    _fit();
}

void MivoScrollView::_fit() {
    _padding = _paddingOf ? _paddingOf(this) : QMargins();
    QWidget* canvas = widget();
    const QSize room = viewport()->size();
    const int width = std::max(0, room.width() - _padding.left() - _padding.right());
    int height = 0;
    if (_child) {
        height = _child->hasHeightForWidth() ? _child->heightForWidth(width)
                                             : mivoWantedSize(_child).height();
        if (_child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
            height = std::max(height, room.height() - _padding.top() - _padding.bottom());
        const QRect logical(_padding.left(), _padding.top(), width, height);
        _child->setGeometry(
            mivoMirrored(logical, QRectF(0, 0, room.width(), 0), layoutDirection()).toRect());
    }
    canvas->resize(room.width(), _padding.top() + height + _padding.bottom());
    _placeThumb();
    // A focused widget that a layout inside moved before the range grew (a part shown above it at
    // the end of the page) is followed now.
    _follow();
}

void MivoScrollView::_follow() {
    // Not once the view was scrolled away from it.
    if (_followed && _followed->hasFocus() && _followed->isVisible() &&
        verticalScrollBar()->value() == _followedAt) {
        keepVisible(_followed);
        _followedAt = verticalScrollBar()->value();
    }
}

void MivoScrollView::_keepFocusInSightLater() {
    // A widget given the focus as its part is built (the keyboard put back after a rebuild) may
    // move once the layouts inside settle: it is brought into sight again then.
    // Not when the page was scrolled meanwhile (a failure brought into sight).
    if (_focusInSightPending)
        return;
    _focusInSightPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, scrolled = verticalScrollBar()->value()] {
            _focusInSightPending = false;
            const QWidget* focus = window()->focusWidget();
            if (focus && focus->isVisible() && widget()->isAncestorOf(focus) &&
                verticalScrollBar()->value() == scrolled) {
                keepVisible(focus);
                if (focus == _followed.data())
                    _followedAt = verticalScrollBar()->value();
            }
        },
        Qt::QueuedConnection);
}

int MivoScrollView::page() const {
    return std::max(1, viewport()->height() - _padding.top());
}

void MivoScrollView::_placeThumb() {
    const QRect lane(viewport()->width() - laneWidth, _padding.top(), laneWidth,
                     std::max(0, viewport()->height() - _padding.top() - laneBottom));
    _thumb->setGeometry(mivoMirrored(lane, viewport()->rect(), layoutDirection())
                            .toRect()
                            .translated(viewport()->pos()));
    _thumb->raise();
}

bool MivoScrollView::shows(const QWidget* descendant) const {
    if (!descendant || !descendant->isVisible() || !widget()->isAncestorOf(descendant))
        return false;
    const QRect box(descendant->mapTo(viewport(), QPoint(0, 0)), descendant->size());
    const QRect sight = viewport()->rect().adjusted(0, _padding.top(), 0, -_padding.bottom());
    return sight.intersects(box);
}

void MivoScrollView::keepVisible(const QWidget* descendant, const QRect& rect) {
    if (!descendant || !widget()->isAncestorOf(descendant))
        return;
    const QRect box = rect.isEmpty() ? descendant->rect() : rect;
    const QRect onCanvas(descendant->mapTo(widget(), box.topLeft()), box.size());
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value() + _padding.top();
    const int bottom = bar->value() + viewport()->height() - _padding.bottom();
    int value = bar->value();
    if (onCanvas.height() > bottom - top || onCanvas.top() < top)
        value = onCanvas.top() - _padding.top();
    else if (onCanvas.bottom() + 1 > bottom)
        value = onCanvas.bottom() + 1 - viewport()->height() + _padding.bottom();
    bar->setValue(value);
}

void MivoScrollView::_watchFollowed(bool watch) {
    for (const QPointer<QWidget>& part : std::as_const(_followedParts)) {
        if (part)
            part->removeEventFilter(this);
    }
    _followedParts.clear();
    if (!watch || !_followed)
        return;
    // The canvas is left out: scrolling moves it; so is the content of a row or list that
    // scrolls inside the page (a shelf of cards), which its own scrolling moves.
    for (QWidget* part = _followed; part && part != widget(); part = part->parentWidget()) {
        const QWidget* holder = part->parentWidget();
        const auto* area =
            holder ? qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
        if (area && area->viewport() == holder)
            continue;
        part->installEventFilter(this);
        _followedParts.append(part);
    }
}

void MivoScrollView::_focusChanged(QWidget* now) {
    _watchFollowed(false);
    _followed = nullptr;
    if (now && widget()->isAncestorOf(now)) {
        keepVisible(now);
        _keepFocusInSightLater();
        _followed = now;
        _followedAt = verticalScrollBar()->value();
        _watchFollowed(true);
    }
}

bool MivoScrollView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutDirectionChange:
    case QEvent::ParentChange:
    case QEvent::Show:
        _fit();
        break;
    default:
        break;
    }
    return QScrollArea::event(event);
}

bool MivoScrollView::eventFilter(QObject* watched, QEvent* event) {
    // The child changed its wanted height: fit it again, once the event is over.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        _fit();
    // Scrolling moves the canvas, never the widgets in it: a move of the focused widget, or of a
    // part around it (a card placed below another as the page narrows), is a layout's.
    if (event->type() == QEvent::Move && _followed &&
        std::any_of(_followedParts.cbegin(), _followedParts.cend(),
                    [watched](const QPointer<QWidget>& part) { return part == watched; }))
        _follow();
    return QScrollArea::eventFilter(watched, event);
}

void MivoScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    _fit();
}

void MivoScrollView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        bar->setValue(bar->value() - page());
        break;
    case Qt::Key_PageDown:
        bar->setValue(bar->value() + page());
        break;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MivoScrollView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    // What floats over the view (a blurred bar) shows the content behind it.
    if (QWidget* above = parentWidget())
        above->update(QRect(pos(), QSize(width(), _padding.top())));
}

} // namespace mivo
