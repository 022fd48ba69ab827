/*
 * Shows a document's pages in one scrolling column, painted from images a worker delivers. Opening
 * creates the worker, whose answers supply the page sizes; the layout follows from these and the
 * zoom, and the scroll bars hold the position within it. Moving the view or changing the layout
 * requests the pages in and near sight, while painting uses whatever images are at hand. Changes
 * of zoom, sizes or viewport share one helper that restores the reader's place. Page numbers start
 * at 1, layout indexes at 0.
 */
#include "ui/pdf/pdf_viewer.h"

#include "services/reading/pdf_position.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_page_access.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_page_worker.h"
#include "ui/pdf/pdf_render_process.h"
#include "ui/pdf/pdf_text_searcher.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mivo {

namespace {

constexpr QRgb backgroundColor = 0xFF0E0D0C;
constexpr QRgb unreadableColor = 0xFF5A5754;
constexpr QRgb unreadableMark = 0xFF8A8580;

} // namespace

PdfViewer::PdfViewer(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The bars stay hidden but still hold the scroll position, its range and its steps.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // A book keeps its own layout in either interface direction.
    setLayoutDirection(Qt::LeftToRight);
    // This holds because paintEvent() fills the whole exposed area before it draws anything else.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(backgroundColor));
    viewport()->setPalette(colours);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // The renderer of the pages gets ready while the book is on its way.
    PdfRenderProcess::prepare();
    _access = new PdfPageAccess(this);
}

PdfViewer::~PdfViewer() {
    _stopAnimation();
    // The worker stops before the document it mirrors goes.
    delete _worker;
    _worker = nullptr;
    // The pages leave the accessibility tree before the view's own node goes.
    delete std::exchange(_access, nullptr);
}

// Drawings, requests and unreadable pages are kept by page number alone, so all are cleared here
// lest they be taken for pages of the new document. The layout stays empty until the worker
// reports the document opened.
void PdfViewer::open(QByteArray bytes, int initialPage, int bookFile) {
    delete _worker;
    _ready = false;
    _allSizes = false;
    _sizes.clear();
    _unreadable.clear();
    _drawn.clear();
    _requested.clear();
    _relayout();
    // The width the pages will be fitted to: a viewer just placed takes its holder's once laid out.
    const QWidget* holder = parentWidget();
    const int width =
        testAttribute(Qt::WA_Resized) || !holder ? viewport()->width() : holder->width();
    const qreal ratio = devicePixelRatioF();
    // The callback holds copies of the width and the ratio, so it reads nothing of the viewer when
    // the worker calls it. It gives 0 when no zoom can be fitted.
    _worker = new PdfPageWorker(
        std::move(bytes), std::max(1, initialPage),
        [width, ratio](QSizeF pageSize) {
            return _fitZoomFor(width, pageSize.width()).value_or(0) * ratio;
        },
        bookFile);
    connect(_worker, &PdfPageWorker::opened, this,
            [this, initialPage](int pageCount, QSizeF shownPageSize) {
                _opened(pageCount, shownPageSize, initialPage);
            });
    connect(_worker, &PdfPageWorker::openFailed, this, &PdfViewer::failed);
    connect(_worker, &PdfPageWorker::sizesRead, this, &PdfViewer::_sizesRead);
    connect(_worker, &PdfPageWorker::outlineRead, this, &PdfViewer::outlineRead);
    connect(_worker, &PdfPageWorker::rendered, this, &PdfViewer::_received);
    // The page stays in _unreadable until the next open(), and _requestVisible() skips it there,
    // so it is not asked for again at another zoom.
    connect(_worker, &PdfPageWorker::unreadable, this, [this](int page) {
        _unreadable.insert(page);
        _requested.remove(page);
        viewport()->update();
    });
}

void PdfViewer::_opened(int pageCount, QSizeF shownPageSize, int initialPage) {
    _ready = true;
    // Until their own sizes are read, the pages take the size of the one shown.
    _sizes = QList<QSizeF>(pageCount, shownPageSize);
    _fitting = true;
    _fitZoom();
    _relayout();
    goToPage(initialPage);
    // goToPage() leads to a request only if the scroll position changes, and the first page may
    // already be in place. Pages requested meanwhile are skipped.
    _requestVisible();
    viewport()->update();
    emit opened();
}

// Real sizes may change the height of the pages above the one being read, so the new layout goes
// through _keepingPlace().
void PdfViewer::_sizesRead(const QList<QSizeF>& sizes) {
    _allSizes = true;
    if (sizes == _sizes)
        return;
    _keepingPlace([this, &sizes] {
        _sizes = sizes;
        if (_fitting)
            _fitZoom();
    });
}

int PdfViewer::pageCount() const {
    return int(_sizes.size());
}

void PdfViewer::setZoom(qreal zoom) {
    // Clamping cannot bring a NaN into range, so it is turned away first.
    if (!std::isfinite(zoom))
        return;
    zoom = std::clamp(zoom, minZoom, maxZoom);
    // A zoom set explicitly ends the fitting even when it equals the current one, so later resizes
    // leave it alone.
    _fitting = false;
    if (qFuzzyCompare(zoom, _zoom))
        return;
    _keepingPlace([this, zoom] { _zoom = zoom; });
}

void PdfViewer::zoomIn() {
    setZoom(_zoom * zoomStep);
}

void PdfViewer::zoomOut() {
    setZoom(_zoom / zoomStep);
}

QRectF PdfViewer::visibleRect() const {
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

void PdfViewer::goToPage(int page) {
    if (_layout.isEmpty())
        return;
    _stopAnimation();
    // An out-of-range page goes to the nearest one: of 10 pages, 0 leads to page 1 and 15 to page
    // 10.
    const QRectF rect = _layout.at(std::clamp(page, 1, int(_layout.size())) - 1);
    _setScroll(QPointF(horizontalScrollBar()->value(), rect.top()));
}

// The point is in layout pixels, not page points. Each animation step passes through _setScroll(),
// so pages are requested along the way as in any other scroll.
void PdfViewer::centreOn(QPointF point, std::chrono::milliseconds duration) {
    _stopAnimation();
    const QPointF target(point.x() - viewport()->width() / 2.0,
                         point.y() - viewport()->height() / 2.0);
    if (duration.count() <= 0) {
        _setScroll(target);
        return;
    }
    _animation = new QVariantAnimation(this);
    _animation->setDuration(int(duration.count()));
    _animation->setEasingCurve(QEasingCurve::InOutCubic);
    _animation->setStartValue(
        QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    _animation->setEndValue(target);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _setScroll(value.toPointF()); });
    _animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PdfViewer::goToPoint(int page, QPointF point) {
    if (_layout.isEmpty())
        return;
    _stopAnimation();
    const QRectF rect = _layout.at(std::clamp(page, 1, int(_layout.size())) - 1);
    // The point is in page points from the page's top: at zoom 2, a y of 100 lies 200 pixels down,
    // bounded by the page's bottom.
    const qreal y = rect.top() + std::clamp(point.y() * _zoom, 0.0, rect.height());
    _setScroll(QPointF(horizontalScrollBar()->value(), y));
}

bool PdfViewer::isMoving() const {
    return _animation && _animation->state() == QAbstractAnimation::Running;
}

void PdfViewer::setSearcher(PdfTextSearcher* searcher) {
    // Undoes just the connections made here for the previous searcher, leaving any others between
    // the two objects alone.
    for (const QMetaObject::Connection& connection : _searcherConnections)
        disconnect(connection);
    _searcherConnections.clear();
    _searcher = searcher;
    if (searcher) {
        _searcherConnections << connect(searcher, &PdfTextSearcher::changed, viewport(),
                                        qOverload<>(&QWidget::update));
        _searcherConnections << connect(
            searcher, &PdfTextSearcher::goTo, this,
            [this](int, int page, const QList<QRectF>& boxes) { _showMatch(page, boxes); });
    }
    viewport()->update();
}

// An image kept from another zoom does not count, so _requestVisible() asks for a new one while
// paintEvent() still shows the old one stretched.
bool PdfViewer::isDrawn(int page) const {
    const auto found = _drawn.constFind(page);
    return found != _drawn.constEnd() && qFuzzyCompare(found->scale, _renderScale());
}

void PdfViewer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor::fromRgba(backgroundColor));
    if (_layout.isEmpty())
        return;
    const QRectF visible = visibleRect();
    painter.translate(-visible.topLeft());
    const qreal scale = _renderScale();
    for (const int page : _pagesIn(visible)) {
        const QRectF rect = _layout.at(page - 1);
        if (_unreadable.contains(page)) {
            // A page that took too long to draw: grey paper, crossed out.
            painter.fillRect(rect, QColor::fromRgba(unreadableColor));
            painter.setPen(QPen(QColor::fromRgba(unreadableMark), 2));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomLeft());
            continue;
        }
        painter.fillRect(rect, Qt::white);
        auto drawn = _drawn.find(page);
        if (drawn != _drawn.end() && !drawn->image.isNull()) {
            // Painting counts as use, so _received() evicts first the images that have gone
            // unpainted longest.
            drawn->used = ++_uses;
            painter.setRenderHint(QPainter::SmoothPixmapTransform,
                                  !qFuzzyCompare(drawn->scale, scale));
            painter.drawImage(rect, drawn->image);
        }
        if (!_searcher)
            continue;
        painter.save();
        painter.translate(rect.topLeft());
        // Match boxes come in page points; with the origin at the page's corner and the zoom as
        // scale they can be drawn unchanged.
        painter.scale(_zoom, _zoom);
        painter.setPen(Qt::NoPen);
        for (const int index : _searcher->matchesOn(page)) {
            painter.setBrush(index == _searcher->currentIndex() ? PdfPageView::currentMatchFill()
                                                                : PdfPageView::matchFill());
            // Asking for boxes not yet known makes the searcher request them; its changed() then
            // repaints the viewport with them.
            for (const QRectF& box : _searcher->matchBoxes(index))
                painter.drawRect(box);
        }
        painter.restore();
    }
}

void PdfViewer::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that Home and End on the keypad match the modifier tests
    // below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        verticalScrollBar()->triggerAction(modifiers == Qt::ShiftModifier
                                               ? QAbstractSlider::SliderPageStepSub
                                               : QAbstractSlider::SliderPageStepAdd);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
        goToPage(event->key() == Qt::Key_Home ? 1 : pageCount());
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PdfViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Pages are centred in the viewport, so the layout is redone even when the zoom is fixed; the
    // zoom follows the width only while fitting.
    _keepingPlace([this] {
        if (_fitting)
            _fitZoom();
    });
}

void PdfViewer::scrollContentsBy(int, int) {
    _requestVisible();
    viewport()->update();
    emit viewChanged();
}

// Gives no value when the page has no width or the margins leave no room. With 600 pixels between
// the margins and a page 500 points wide, the zoom is 1.2 before the bounds apply.
std::optional<qreal> PdfViewer::_fitZoomFor(int width, qreal widest) {
    if (widest <= 0 || width <= 2 * pageMargin)
        return std::nullopt;
    return std::clamp((width - 2.0 * pageMargin) / widest, minZoom, largestFitZoom);
}

void PdfViewer::_fitZoom() {
    qreal widest = 0;
    // The widest page decides, as one zoom serves the whole document. If nothing can be fitted,
    // the zoom stays as it was.
    for (const QSizeF& size : _sizes)
        widest = std::max(widest, size.width());
    if (const std::optional<qreal> zoom = _fitZoomFor(viewport()->width(), widest))
        _zoom = *zoom;
}

void PdfViewer::_relayout() {
    _layout.clear();
    qreal widest = 0;
    for (const QSizeF& size : _sizes)
        widest = std::max(widest, size.width() * _zoom);
    _documentWidth = std::max<qreal>(viewport()->width(), widest + 2 * pageMargin);
    qreal y = pageMargin;
    for (const QSizeF& size : _sizes) {
        const QSizeF shown = size * _zoom;
        // The left edge is rounded to a whole pixel: a page 601 wide in a document 1000 wide
        // starts at 200, not 199.5.
        _layout.append(QRectF(QPointF(std::round((_documentWidth - shown.width()) / 2), y), shown));
        y += shown.height() + pageMargin;
    }
    _documentHeight = _sizes.isEmpty() ? 0 : y;
    // Narrowing a range can move the scroll position and so call scrollContentsBy(), which reads
    // the layout; the rectangles must be complete by now.
    horizontalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(_documentWidth)) - viewport()->width()));
    verticalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(_documentHeight)) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

// Runs a change and brings the same place back into view. The place is taken first, while the old
// layout still fits the scroll position, and is turned into a new position only after the
// relayout.
template <typename Change>
void PdfViewer::_keepingPlace(Change change) {
    _stopAnimation();
    const std::optional<PdfPosition> place = pdfview::positionOf(_layout, visibleRect());
    const qreal oldZoom = _zoom;
    change();
    _relayout();
    // Old requests must be forgotten on a zoom change: _received() drops images of another scale
    // without clearing their page from _requested, and _requestVisible() would go on skipping it.
    if (!qFuzzyCompare(oldZoom, _zoom)) {
        // Pages drawn at another zoom stay as stand-ins until their new drawing arrives.
        _requested.clear();
        if (_worker)
            _worker->dropRenders();
    }
    if (place) {
        if (const auto target = pdfview::targetOf(_layout, visibleRect(), *place)) {
            if (target->centre)
                _setScroll(*target->centre -
                           QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
            else
                _setScroll(QPointF(horizontalScrollBar()->value(),
                                   _layout.at(int(target->page) - 1).top()));
        }
    }
    // Needed even if _setScroll() moved nothing, since the sizes or the zoom may have changed
    // under an unchanged position.
    _requestVisible();
    viewport()->update();
    emit viewChanged();
}

void PdfViewer::_setScroll(QPointF topLeft) {
    const QSignalBlocker horizontal(horizontalScrollBar());
    const QSignalBlocker vertical(verticalScrollBar());
    const int x = int(std::lround(topLeft.x()));
    const int y = int(std::lround(topLeft.y()));
    const bool moved = x != horizontalScrollBar()->value() || y != verticalScrollBar()->value();
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    // The signals were held so that the view moves and reports once.
    if (moved)
        scrollContentsBy(0, 0);
}

void PdfViewer::_stopAnimation() {
    if (QVariantAnimation* animation = _animation) {
        // Cleared before stopping, as the stopped animation is deleted and the member must not
        // lead to it afterwards.
        _animation = nullptr;
        animation->stop(); // deletes itself
    }
}

qreal PdfViewer::_renderScale() const {
    // Device pixels per point: zoom 1.5 on a screen with ratio 2 gives 3.
    return _zoom * devicePixelRatioF();
}

QList<int> PdfViewer::_pagesIn(const QRectF& rect) const {
    QList<int> pages;
    // The layout is sorted by top: find the first page whose bottom reaches the rectangle.
    const auto first =
        std::lower_bound(_layout.begin(), _layout.end(), rect.top(),
                         [](const QRectF& page, qreal top) { return page.bottom() < top; });
    // A page that only touches an edge of the rectangle is included. The index from 0 becomes a
    // page number from 1.
    for (auto it = first; it != _layout.end() && it->top() <= rect.bottom(); ++it)
        pages.append(int(it - _layout.begin()) + 1);
    return pages;
}

void PdfViewer::_requestVisible() {
    if (!_worker || _layout.isEmpty())
        return;
    const QRectF visible = visibleRect();
    // The pages in view, and one screen above and below ahead of the scroll.
    QList<int> wanted = _pagesIn(visible);
    // A view 800 high at offset 1000 widens to 200 through 2600. These pages are appended after
    // the visible ones, so the worker is asked for the visible ones first.
    for (const int page : _pagesIn(visible.adjusted(0, -visible.height(), 0, visible.height()))) {
        if (!wanted.contains(page))
            wanted.append(page);
    }
    const qreal scale = _renderScale();
    for (const int page : wanted) {
        if (isDrawn(page) || _requested.contains(page) || _unreadable.contains(page))
            continue;
        _requested.insert(page);
        _worker->render(page, scale);
    }
}

void PdfViewer::_received(int page, qreal scale, const QImage& image) {
    if (!qFuzzyCompare(scale, _renderScale()))
        return; // drawn for a zoom no longer shown
    _requested.remove(page);
    // A null image leaves the page neither drawn nor requested, so the next _requestVisible() that
    // covers it asks again.
    if (image.isNull())
        return;
    QImage shown = image;
    shown.setDevicePixelRatio(1);
    _drawn.insert(page, {.scale = scale, .image = shown, .used = ++_uses});
    // The image with the lowest use number goes first; the one just inserted has the highest.
    while (_drawn.size() > cacheSize) {
        auto oldest = _drawn.begin();
        for (auto it = _drawn.begin(); it != _drawn.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        _drawn.erase(oldest);
    }
    viewport()->update();
    emit pageDrawn(page);
}

void PdfViewer::_showMatch(int page, const QList<QRectF>& boxes) {
    if (page < 1 || page > _layout.size())
        return;
    const QRectF rect = _layout.at(page - 1);
    QRectF around;
    for (const QRectF& box : boxes)
        around = around.united(box);
    // Box coordinates are points from the page's corner: at zoom 2, a common centre of (100, 50)
    // lies 200 pixels right and 100 down. Without boxes, the middle of the page's top edge is
    // centred instead.
    const QPointF centre = around.isNull() ? QPointF(rect.center().x(), rect.top())
                                           : rect.topLeft() + around.center() * _zoom;
    centreOn(centre, animation);
}

} // namespace mivo
