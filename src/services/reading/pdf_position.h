#pragma once

#include <QHashFunctions>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace mivo {

// Where the view of a PDF book is: a page (from 1) and how far down that page the view's top
// edge lies, as a fraction of the page's height. Its locator text is the page number, and when
// the offset rounds to at least one hundredth a full stop and the hundredths in two digits
// ("12", "12.05", "12.50"): the digits after the stop are hundredths of the page, so "3.5" is
// half way down page 3.
class PdfPosition {
public:
    PdfPosition(qint64 page = 1, double offset = 0)
        : _page(page)
        , _offset(offset) {}

    // The position of a locator text (white space around it is ignored), or none when the text
    // is not one. Pages below 1 become 1; with `totalPages` above 0, pages beyond it become the
    // last. A page number too long for 64 bits is read as the largest one.
    static std::optional<PdfPosition> parse(const QString& text,
                                            std::optional<qint64> totalPages = std::nullopt);

    qint64 page() const { return _page; }
    double offset() const { return _offset; }

    // The offset clamped to 0..0.99 and rounded to hundredths, halves away from zero.
    QString locator() const;
    // The share of the book read, 0..1: the top of the page, or 1 on the last page; 0 for a
    // book without pages.
    double progress(qint64 totalPages) const;

    // Equal when the pages and the locator texts are.
    friend bool operator==(const PdfPosition& first, const PdfPosition& second) {
        return first._page == second._page && first.locator() == second.locator();
    }

private:
    qint64 _page;
    double _offset;
};

size_t qHash(const PdfPosition& position, size_t seed = 0);

// The geometry with which the reader turns its viewer's layout into a position and back, so that
// a position saved on one machine puts another machine's view at the same place. Page
// rectangles are in document coordinates, y growing downwards, in page order.
namespace pdfview {

// The position of a view whose visible rectangle is `visible`: the first page whose bottom lies
// below the view's top, and how far down it the top is (0 when the top is in the margin above
// it); past the last page, or with the end of the book in sight, the last page at its top.
// None without pages.
std::optional<PdfPosition> positionOf(const QList<QRectF>& pages, const QRectF& visible);

// Where to move the view for a position.
struct ViewTarget {
    // The page to show, clamped to the pages there are.
    qint64 page = 1;
    // None: show the page with its top edge at the view's top (the viewer's own go-to-page).
    // Otherwise the point that becomes the centre of the view.
    std::optional<QPointF> centre;
};

// None without pages. An offset of 0 or less, or one that is not a finite number, shows the page
// itself; any other offset puts the view's top that far down the page, keeping the horizontal
// scroll.
std::optional<ViewTarget> targetOf(const QList<QRectF>& pages, const QRectF& visible,
                                   const PdfPosition& position);

// The position at `fraction` (clamped to 0..1) of a book of `pageCount` pages (the scrubber).
PdfPosition positionAt(qint64 pageCount, double fraction);

} // namespace pdfview

} // namespace mivo
