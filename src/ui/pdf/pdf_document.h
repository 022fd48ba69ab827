#pragma once

#include "services/reading/page_text.h"
#include "ui/pdf/pdf_page_drawing.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPdfDocument;

namespace mivo {

// One entry of a PDF's outline: its trimmed title, the page it leads to (from 1), the point on
// that page (points, y growing downwards from the page's top edge) and its depth in the outline
// tree (0 for a top-level entry).
struct PdfOutlineEntry {
    QString title;
    int page = 1;
    QPointF location;
    int depth = 0;

    friend bool operator==(const PdfOutlineEntry&, const PdfOutlineEntry&) = default;
};

// A run of a page's text (a word) with where it stands in the page's full text and its box in
// points, y growing downwards from the page's top edge.
struct PdfTextFragment {
    int start = 0;
    int length = 0;
    QRectF box;
};

// The structured text of one page.
struct PdfPageText {
    int pageNumber = 1;
    QSizeF size;
    QString text;
    QList<PdfTextFragment> fragments;

    // The page as the heading detection reads it: one run per fragment.
    PageText toPageText() const;
};

// An open PDF, read from bytes held in memory. Pages are numbered from 1 throughout; sizes and
// boxes are in points (1/72 inch) with y growing downwards from the page's top edge. Everything
// runs on the calling thread.
class PdfDocument : public QObject {
    Q_OBJECT

public:
    // Opens the document; the bytes stay with it for its whole life. Throws PdfOpenException
    // when they are not a PDF or the PDF asks for a password.
    static std::unique_ptr<PdfDocument> open(QByteArray bytes);
    ~PdfDocument() override;

    int pageCount() const;
    // The page's size in points; an empty size for a page that does not exist.
    QSizeF pageSize(int page) const;

    // The outline, depth first in document order. Entries without a page or with a blank title
    // are left out; their children are kept with their own depth.
    QList<PdfOutlineEntry> outline() const;

    // The page drawn at `scale` pixels per point onto white (the engine leaves the paper
    // transparent). A null image for a page that does not exist, a scale that is not a positive
    // number, or an image beyond `maxRenderPixels`.
    QImage render(int page, qreal scale) const;
    static constexpr qint64 maxRenderPixels = maxPdfRenderPixels;

    // The page's full text as the engine gives it (lines end in "\r\n"); empty for a page that
    // does not exist. Kept once read.
    QString plainText(int page) const;
    // The page's text with one fragment per word.
    PdfPageText pageText(int page) const;
    // The page's text by visual lines: one fragment per line of boxes, the text being the
    // lines' texts joined by line ends. Enough for the heading detection, which reads lines, at
    // a fraction of the cost of pageText (the engine lays the page out again for every box asked
    // of it): one call to the engine gives the page's text with its line ends and the boxes of
    // its glyph runs, and the two are matched here.
    PdfPageText lineText(int page) const;
    // The boxes the text from `start` for `length` characters covers on the page, one per line
    // or glyph as the engine groups them.
    QList<QRectF> textBoxes(int page, int start, int length) const;

private:
    explicit PdfDocument(QByteArray bytes);
    bool _has(int page) const { return page >= 1 && page <= pageCount(); }

    QByteArray _bytes;
    QBuffer _buffer;
    std::unique_ptr<QPdfDocument> _document;
    mutable QList<std::optional<QString>> _texts;
};

} // namespace mivo
