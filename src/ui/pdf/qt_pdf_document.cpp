/*
 * Answers questions about one PDF held in memory by passing them to Qt Pdf: page sizes, outline,
 * drawings, text and the boxes around it. open() loads the bytes, sorts load errors into reasons
 * and makes one empty text slot per page. plainText() and lineText() fill those slots, and
 * pageText() builds on plainText(). Callers count pages from 1 and the engine from 0, so numbers
 * shift by one wherever they cross.
 */
#include "ui/pdf/qt_pdf_document.h"

#include <QModelIndex>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPolygonF>

#include <utility>

namespace mivo {

namespace {

// Appends a parent before its children, so the flat list keeps reading order and `depth` alone
// carries the nesting. In a book of 10 pages, index 9 becomes page 10 and index 10 is dropped.
void walkOutline(const QPdfBookmarkModel& model, const QModelIndex& parent, int depth,
                 int pageCount, QList<PdfOutlineEntry>& entries) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString title =
            model.data(index, int(QPdfBookmarkModel::Role::Title)).toString().trimmed();
        const QVariant page = model.data(index, int(QPdfBookmarkModel::Role::Page));
        // The engine gives -1 for an entry without a destination.
        const int pageIndex = page.isValid() ? page.toInt() : -1;
        if (!title.isEmpty() && pageIndex >= 0 && pageIndex < pageCount) {
            entries.append(
                {.title = title,
                 .page = pageIndex + 1,
                 .location = model.data(index, int(QPdfBookmarkModel::Role::Location)).toPointF(),
                 .depth = depth});
        }
        // Children are visited even when their parent was left out, and keep their own depth:
        // below an untitled top entry the first one listed has depth 1.
        walkOutline(model, index, depth + 1, pageCount, entries);
    }
}

} // namespace

QtPdfDocument::QtPdfDocument(QByteArray bytes)
    : _bytes(std::move(bytes))
    , _document(std::make_unique<QPdfDocument>()) {
    // The buffer refers to the member `_bytes` without copying it, so those bytes must stay
    // unchanged while the document is in use.
    _buffer.setBuffer(&_bytes);
    _buffer.open(QIODevice::ReadOnly);
}

QtPdfDocument::~QtPdfDocument() {
    // The engine reads from the buffer until the document is closed.
    _document.reset();
}

// `failure` is written only when null is returned.
std::unique_ptr<QtPdfDocument> QtPdfDocument::open(QByteArray bytes,
                                                   PdfOpenException::Reason& failure) {
    std::unique_ptr<QtPdfDocument> document(new QtPdfDocument(std::move(bytes)));
    // A buffer in memory is read at once: the status is final when load returns.
    document->_document->load(&document->_buffer);
    switch (document->_document->error()) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::IncorrectPassword:
        failure = PdfOpenException::Reason::passwordProtected;
        return nullptr;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        failure = PdfOpenException::Reason::unsupportedSecurity;
        return nullptr;
    default:
        failure = PdfOpenException::Reason::notPdf;
        return nullptr;
    }
    if (document->_document->status() != QPdfDocument::Status::Ready) {
        failure = PdfOpenException::Reason::notPdf;
        return nullptr;
    }
    // The page count is known only after loading. An unset slot means not read yet, which differs
    // from a page read and found to have no text.
    document->_texts.resize(document->pageCount());
    return document;
}

int QtPdfDocument::pageCount() const {
    return _document->pageCount();
}

QSizeF QtPdfDocument::pageSize(int page) const {
    return _has(page) ? _document->pagePointSize(page - 1) : QSizeF();
}

QList<PdfOutlineEntry> QtPdfDocument::outline() const {
    QPdfBookmarkModel model;
    model.setDocument(_document.get());
    QList<PdfOutlineEntry> entries;
    walkOutline(model, QModelIndex(), 0, pageCount(), entries);
    return entries;
}

// drawPdfPage() counts pages from 1 too, so the number goes through unshifted.
QImage QtPdfDocument::render(int page, qreal scale) const {
    return drawPdfPage(*_document, page, scale);
}

QString QtPdfDocument::plainText(int page) const {
    if (!_has(page))
        return {};
    std::optional<QString>& kept = _texts[page - 1];
    if (!kept)
        kept = _document->getAllText(page - 1).text();
    return *kept;
}

PdfPageText QtPdfDocument::lineText(int page) const {
    PdfPageText result{.pageNumber = page, .size = pageSize(page), .text = {}, .fragments = {}};
    if (!_has(page))
        return result;
    // One call gives both the page's text and the boxes of its glyph runs in reading order.
    const QPdfSelection selection = _document->getAllText(page - 1);
    const QString all = selection.text();
    // The boxes are not kept, so each call asks the engine again; storing the text spares a later
    // plainText() that work.
    std::optional<QString>& kept = _texts[page - 1];
    if (!kept)
        kept = all;
    QList<QRectF> runs;
    for (const QPolygonF& polygon : selection.bounds())
        runs.append(polygon.boundingRect());
    return PdfPageText::ofLines(page, result.size, all, runs);
}

// Splits the text at white space and asks for one box per word: "Hi  you" gives fragments at 0
// with length 2 and at 4 with length 3. A page outside the book has empty text, so the loop never
// runs.
PdfPageText QtPdfDocument::pageText(int page) const {
    PdfPageText result{
        .pageNumber = page, .size = pageSize(page), .text = plainText(page), .fragments = {}};
    const QString& all = result.text;
    qsizetype at = 0;
    while (at < all.size()) {
        while (at < all.size() && all.at(at).isSpace())
            ++at;
        const qsizetype start = at;
        while (at < all.size() && !all.at(at).isSpace())
            ++at;
        // Only white space was left at the end of the text, so there is no further word.
        if (at == start)
            break;
        // Offsets into the text serve as the engine's character indexes, so the text must stay
        // exactly as the engine gave it, untrimmed.
        const QRectF box = _document->getSelectionAtIndex(page - 1, int(start), int(at - start))
                               .boundingRectangle();
        // A word without an area gets no fragment but stays in the text, so later offsets still
        // hold.
        if (!box.isEmpty())
            result.fragments.append({.start = int(start), .length = int(at - start), .box = box});
    }
    return result;
}

// `start` counts characters from 0 in the page's text. A range can give several boxes, one for
// each polygon in the selection's bounds.
QList<QRectF> QtPdfDocument::textBoxes(int page, int start, int length) const {
    if (!_has(page) || start < 0 || length <= 0)
        return {};
    QList<QRectF> boxes;
    for (const QPolygonF& polygon :
         _document->getSelectionAtIndex(page - 1, start, length).bounds())
        boxes.append(polygon.boundingRect());
    return boxes;
}

} // namespace mivo
