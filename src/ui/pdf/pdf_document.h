#pragma once

#include "services/reading/page_text.h"
#include "ui/pdf/pdf_open_exception.h"
#include "ui/pdf/pdf_page_drawing.h"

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

    // The page by visual lines, from its full text as the engine gives it (lines end in a line
    // break) and the boxes of its glyph runs in reading order: runs whose middles lie on one band
    // make a line of boxes, and the lines of text are matched with them. One fragment per line.
    static PdfPageText ofLines(int pageNumber, QSizeF size, const QString& all,
                               const QList<QRectF>& runs);
};

// The engine library that reads PDFs (Qt Pdf), loaded by the first PdfDocument::open.
inline const QString pdfEngineModule = QStringLiteral("mivo_pdf_engine");

// An open PDF, read from bytes held in memory. Pages are numbered from 1 throughout; sizes and
// boxes are in points (1/72 inch) with y growing downwards from the page's top edge. Everything
// runs on the calling thread. The document itself is made by the engine library, which takes this
// class from the application's library.
class Q_DECL_EXPORT PdfDocument : public QObject {
    Q_OBJECT

public:
    // Opens the document with the engine library `engine`; the bytes stay with it for its whole
    // life. Throws PdfOpenException when they are not a PDF, the PDF asks for a password, or the
    // engine library cannot be loaded.
    static std::unique_ptr<PdfDocument> open(QByteArray bytes,
                                             const QString& engine = pdfEngineModule);
    ~PdfDocument() override;

    virtual int pageCount() const = 0;
    // The page's size in points; an empty size for a page that does not exist.
    virtual QSizeF pageSize(int page) const = 0;

    // The outline, depth first in document order. Entries without a page or with a blank title
    // are left out; their children are kept with their own depth.
    virtual QList<PdfOutlineEntry> outline() const = 0;

    // The page drawn at `scale` pixels per point onto white (the engine leaves the paper
    // transparent). A null image for a page that does not exist, a scale that is not a positive
    // number, or an image beyond `maxRenderPixels`.
    virtual QImage render(int page, qreal scale) const = 0;
    static constexpr qint64 maxRenderPixels = maxPdfRenderPixels;

    // The page's full text as the engine gives it (lines end in "\r\n"); empty for a page that
    // does not exist. Kept once read.
    virtual QString plainText(int page) const = 0;
    // The page's text with one fragment per word.
    virtual PdfPageText pageText(int page) const = 0;
    // The page's text by visual lines: one fragment per line of boxes, the text being the
    // lines' texts joined by line ends. Enough for the heading detection, which reads lines, at
    // a fraction of the cost of pageText (the engine lays the page out again for every box asked
    // of it): one call to the engine gives the page's text with its line ends and the boxes of
    // its glyph runs, which PdfPageText::ofLines matches.
    virtual PdfPageText lineText(int page) const = 0;
    // The boxes the text from `start` for `length` characters covers on the page, one per line
    // or glyph as the engine groups them.
    virtual QList<QRectF> textBoxes(int page, int start, int length) const = 0;

protected:
    PdfDocument() = default;
};

// The engine library's entry, mivo_open_pdf_document: the document, or null with `failure` set
// to why it cannot be opened. It throws nothing.
using PdfEngineOpen = PdfDocument* (*)(const QByteArray& bytes, PdfOpenException::Reason& failure);

} // namespace mivo
