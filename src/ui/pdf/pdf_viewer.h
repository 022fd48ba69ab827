#pragma once

#include "ui/pdf/pdf_document.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>

#include <chrono>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace mivo {

class PdfPageAccess;
class PdfPageWorker;
class PdfTextSearcher;

// A whole PDF book on screen: its pages one under the other, centred, with a margin around each
// on the reader's dark background, each painted onto white. Pages are drawn on demand by a
// PdfPageWorker away from the interface's thread; a few drawn pages are kept, and a page not yet
// drawn shows as blank paper. The matches of a search are marked on their pages.
//
// The view works in document coordinates: pixels at the current zoom, y growing downwards from
// the top of the first margin. pageLayout() gives one rectangle per page, visibleRect() the part
// in view; viewChanged() follows every move, zoom and resize.
class PdfViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int pageMargin = 12;
    static constexpr qreal minZoom = 0.25;
    static constexpr qreal maxZoom = 5;
    static constexpr qreal zoomStep = 1.2;
    // The zoom at which a page that fits the width starts, at most.
    static constexpr qreal largestFitZoom = 1.5;
    // How many drawn pages are kept.
    static constexpr int cacheSize = 10;
    static constexpr std::chrono::milliseconds animation{250};

    explicit PdfViewer(QWidget* parent = nullptr);
    ~PdfViewer() override;

    // Opens the book from its bytes away from the interface's thread: opened() once its page
    // count and the size of `initialPage` (held within the book) are known, with that page at
    // the top and every other page taken to be of its size until their own sizes are read;
    // failed() when the bytes are not a PDF that can be read. `bookFile`, a descriptor of the
    // file the bytes were read from, spares the renderers a copy of them (PdfPageWorker).
    void open(QByteArray bytes, int initialPage = 1, int bookFile = -1);

    bool isReady() const { return _ready; }
    // Every page has its own size in the layout.
    bool hasAllSizes() const { return _allSizes; }
    PdfPageWorker* worker() const { return _worker; }
    // What screen readers find of the pages.
    PdfPageAccess* pageAccess() const { return _access; }
    int pageCount() const;

    // Pixels per point.
    qreal zoom() const { return _zoom; }
    void setZoom(qreal zoom);
    void zoomIn();
    void zoomOut();

    // One rectangle per page in page order, in document coordinates.
    const QList<QRectF>& pageLayout() const { return _layout; }
    // The part of the document in view.
    QRectF visibleRect() const;

    // Puts the top of the page (held within the book) at the top of the view.
    void goToPage(int page);
    // Moves the view so that the document point is at its centre, as far as the document
    // reaches; over `duration` when it is above zero.
    void centreOn(QPointF point, std::chrono::milliseconds duration = std::chrono::milliseconds(0));
    // Puts a point of a page (points, y down from the page's top) at the top of the view.
    void goToPoint(int page, QPointF point);
    // The view is on its way somewhere (centreOn() over a duration).
    bool isMoving() const;

    // Marks this searcher's matches and shows the match it goes to; none for no marks.
    void setSearcher(PdfTextSearcher* searcher);

    // The pages held drawn, and whether one is drawn at the current zoom.
    int drawnPages() const { return int(_drawn.size()); }
    bool isDrawn(int page) const;

    // The pages that took too long to draw; they show as unreadable.
    bool isUnreadable(int page) const { return _unreadable.contains(page); }

signals:
    void opened();
    void failed(const QString& reason);
    // The outline, read after the first pages' renders.
    void outlineRead(const QList<mivo::PdfOutlineEntry>& entries);
    void viewChanged();
    // A page drawn at the current zoom arrived.
    void pageDrawn(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Space and Shift+Space page down and up, as Page Down and Page Up do; Home and End, with
    // Control too, go to the first and the last page.
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Drawn {
        qreal scale = 0;
        QImage image;
        quint64 used = 0;
    };

    void _opened(int pageCount, QSizeF shownPageSize, int initialPage);
    void _sizesRead(const QList<QSizeF>& sizes);
    void _relayout();
    // The zoom that fits pages `widest` points wide into a view `width` wide; none when either
    // is too small.
    static std::optional<qreal> _fitZoomFor(int width, qreal widest);
    void _fitZoom();
    void _setScroll(QPointF topLeft);
    void _stopAnimation();
    void _requestVisible();
    void _received(int page, qreal scale, const QImage& image);
    void _showMatch(int page, const QList<QRectF>& boxes);
    qreal _renderScale() const;
    // The pages that intersect a rectangle, in order.
    QList<int> _pagesIn(const QRectF& rect) const;
    // Keeps the place in the book across a change of the layout.
    template <typename Change>
    void _keepingPlace(Change change);

    bool _ready = false;
    bool _allSizes = false;
    PdfPageWorker* _worker = nullptr;
    QList<QSizeF> _sizes;
    QSet<int> _unreadable;
    QList<QRectF> _layout;
    qreal _documentWidth = 0;
    qreal _documentHeight = 0;
    qreal _zoom = 1;
    // The zoom follows the width until the learner zooms.
    bool _fitting = true;
    QHash<int, Drawn> _drawn;
    QSet<int> _requested;
    quint64 _uses = 0;
    QPointer<PdfTextSearcher> _searcher;
    QList<QMetaObject::Connection> _searcherConnections;
    // Deletes itself when it ends.
    QPointer<QVariantAnimation> _animation;
    PdfPageAccess* _access;
};

} // namespace mivo
