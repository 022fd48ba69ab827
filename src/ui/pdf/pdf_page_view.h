#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace mivo {

class PdfDocument;
class PdfTextSearcher;

// One page of an open PDF drawn at a scale (pixels per point), with the matches of a search
// marked on it, the current match more strongly. The page is never mirrored: a book keeps its
// own layout in either interface direction.
class PdfPageView : public QWidget {
    Q_OBJECT

public:
    PdfPageView(PdfDocument* document, int page, QWidget* parent = nullptr);

    int page() const { return _page; }
    void setPage(int page);
    qreal scale() const { return _scale; }
    void setScale(qreal scale);
    // Marks the matches of this searcher's search; none for no marks.
    void setSearcher(PdfTextSearcher* searcher);

    // The size of the page at the scale.
    QSize sizeHint() const override;

    // The colours of the marks, over the page.
    static QColor matchFill();
    static QColor currentMatchFill();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PdfDocument> _document;
    QPointer<PdfTextSearcher> _searcher;
    QMetaObject::Connection _searcherChanged;
    int _page;
    qreal _scale = 1;
    // The page drawn at _scale and the device ratio it was drawn for.
    QImage _drawn;
};

} // namespace mivo
