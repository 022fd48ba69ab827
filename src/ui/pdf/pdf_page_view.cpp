/*
 * Shows a page from a cached image that is rendered only when painting needs it. Changing the page
 * or scale drops the image and schedules a repaint, which renders it again. Search marks are
 * painted over the image each time, so a change in the search costs no new render.
 */
#include "ui/pdf/pdf_page_view.h"

#include "ui/mivo_colors.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_text_searcher.h"

#include <QPainter>

#include <cmath>

namespace mivo {

PdfPageView::PdfPageView(PdfDocument* document, int page, QWidget* parent)
    : QWidget(parent)
    , _document(document)
    , _page(page) {
    // Qt then leaves the background alone, so paintEvent must fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PdfPageView::setPage(int page) {
    if (page == _page)
        return;
    _page = page;
    _drawn = {};
    updateGeometry();
    update();
}

void PdfPageView::setScale(qreal scale) {
    if (!std::isfinite(scale) || scale <= 0 || scale == _scale)
        return;
    _scale = scale;
    _drawn = {};
    updateGeometry();
    update();
}

void PdfPageView::setSearcher(PdfTextSearcher* searcher) {
    // Otherwise the previous searcher would go on repainting this view.
    disconnect(_searcherChanged);
    _searcher = searcher;
    if (searcher)
        _searcherChanged =
            connect(searcher, &PdfTextSearcher::changed, this, qOverload<>(&QWidget::update));
    update();
}

QSize PdfPageView::sizeHint() const {
    if (!_document)
        return {};
    const QSizeF points = _document->pageSize(_page);
    return {int(std::lround(points.width() * _scale)), int(std::lround(points.height() * _scale))};
}

QColor PdfPageView::matchFill() {
    return mivoFaded(MivoColors::gold, 0.35);
}

QColor PdfPageView::currentMatchFill() {
    return mivoFaded(MivoColors::gold, 0.7);
}

void PdfPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), MivoColors::ink);
    if (!_document)
        return;
    const qreal ratio = devicePixelRatioF();
    if (_drawn.isNull() || !qFuzzyCompare(_drawn.devicePixelRatio(), ratio)) {
        // At scale 1.5 and ratio 2 this asks for 3 pixels per point; the ratio set next brings it
        // back to 1.5 on the widget.
        _drawn = _document->render(_page, _scale * ratio);
        _drawn.setDevicePixelRatio(ratio);
    }
    if (_drawn.isNull())
        return;
    painter.drawImage(QPointF(0, 0), _drawn);
    if (!_searcher)
        return;
    painter.setPen(Qt::NoPen);
    // Match boxes are in points, so the painter scales them to line up with the image.
    painter.scale(_scale, _scale);
    for (const int index : _searcher->matchesOn(_page)) {
        painter.setBrush(index == _searcher->currentIndex() ? currentMatchFill() : matchFill());
        for (const QRectF& box : _searcher->matchBoxes(index))
            painter.drawRect(box);
    }
}

} // namespace mivo
