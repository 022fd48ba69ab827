#include "ui/pdf/pdf_document.h"

#include "ui/pdf/pdf_open_exception.h"

#include <QModelIndex>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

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
        walkOutline(model, index, depth + 1, pageCount, entries);
    }
}

// The engine's mark of a word hyphenated at a line's end, in place of the hyphen.
constexpr QChar hyphenMark(0xFFFE);

// The lines of a page as boxes, from the boxes of its whole text in reading order: boxes one after
// the other whose middles lie on the same band make one line, and so does a mark set higher or
// lower on the line (a bullet, a superscript, a symbol from another font) that overlaps it by at
// least half its own height.
QList<QRectF> linesOfBoxes(const QList<QPolygonF>& bounds) {
    QList<QRectF> lines;
    for (const QPolygonF& polygon : bounds) {
        const QRectF box = polygon.boundingRect();
        if (box.isEmpty())
            continue;
        if (!lines.isEmpty()) {
            QRectF& last = lines.last();
            const qreal middle = box.center().y();
            const qreal overlap =
                std::min(box.bottom(), last.bottom()) - std::max(box.top(), last.top());
            if ((middle >= last.top() && middle <= last.bottom()) ||
                overlap * 2 >= std::min(box.height(), last.height())) {
                last = last.united(box);
                continue;
            }
        }
        lines.append(box);
    }
    return lines;
}

// The lines of a page's text as the engine ends them: with a line break, and with the hyphen
// mark of a word hyphenated at a line's end (which the engine's text gives whole), kept as the
// hyphen the page shows.
QStringList linesOfText(const QString& all) {
    QStringList lines;
    for (const QStringView line : QStringView(all).split(u'\n')) {
        const QList<QStringView> parts = line.split(hyphenMark);
        for (qsizetype index = 0; index < parts.size(); ++index) {
            QString text = parts.at(index).toString().simplified();
            if (text.isEmpty())
                continue;
            if (index + 1 < parts.size())
                text += u'-';
            lines.append(text);
        }
    }
    return lines;
}

} // namespace

PageText PdfPageText::toPageText() const {
    PageText page{.pageNumber = pageNumber, .height = size.height(), .runs = {}};
    page.runs.reserve(fragments.size());
    for (const PdfTextFragment& fragment : fragments) {
        page.runs.append({.text = text.mid(fragment.start, fragment.length),
                          .left = fragment.box.left(),
                          .top = fragment.box.top(),
                          .right = fragment.box.right(),
                          .bottom = fragment.box.bottom()});
    }
    return page;
}

PdfDocument::PdfDocument(QByteArray bytes)
    : _bytes(std::move(bytes))
    , _document(std::make_unique<QPdfDocument>()) {
    _buffer.setBuffer(&_bytes);
    _buffer.open(QIODevice::ReadOnly);
}

PdfDocument::~PdfDocument() {
    // The engine reads from the buffer until the document is closed.
    _document.reset();
}

std::unique_ptr<PdfDocument> PdfDocument::open(QByteArray bytes) {
    std::unique_ptr<PdfDocument> document(new PdfDocument(std::move(bytes)));
    // A buffer in memory is read at once: the status is final when load returns.
    document->_document->load(&document->_buffer);
    switch (document->_document->error()) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::IncorrectPassword:
        throw PdfOpenException(PdfOpenException::Reason::passwordProtected);
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        throw PdfOpenException(PdfOpenException::Reason::unsupportedSecurity);
    default:
        throw PdfOpenException(PdfOpenException::Reason::notPdf);
    }
    if (document->_document->status() != QPdfDocument::Status::Ready)
        throw PdfOpenException(PdfOpenException::Reason::notPdf);
    document->_texts.resize(document->pageCount());
    return document;
}

int PdfDocument::pageCount() const {
    return _document->pageCount();
}

QSizeF PdfDocument::pageSize(int page) const {
    return _has(page) ? _document->pagePointSize(page - 1) : QSizeF();
}

QList<PdfOutlineEntry> PdfDocument::outline() const {
    QPdfBookmarkModel model;
    model.setDocument(_document.get());
    QList<PdfOutlineEntry> entries;
    walkOutline(model, QModelIndex(), 0, pageCount(), entries);
    return entries;
}

QImage PdfDocument::render(int page, qreal scale) const {
    if (!_has(page) || !std::isfinite(scale) || scale <= 0)
        return {};
    const QSizeF points = pageSize(page);
    const QSize pixels(std::max(1, int(std::lround(points.width() * scale))),
                       std::max(1, int(std::lround(points.height() * scale))));
    if (points.isEmpty() || qint64(pixels.width()) * pixels.height() > maxRenderPixels)
        return {};
    const QImage drawn = _document->render(page - 1, pixels);
    if (drawn.isNull())
        return {};
    QImage paper(pixels, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, drawn);
    return paper;
}

QString PdfDocument::plainText(int page) const {
    if (!_has(page))
        return {};
    std::optional<QString>& kept = _texts[page - 1];
    if (!kept)
        kept = _document->getAllText(page - 1).text();
    return *kept;
}

PdfPageText PdfDocument::lineText(int page) const {
    PdfPageText result{.pageNumber = page, .size = pageSize(page), .text = {}, .fragments = {}};
    const QString all = plainText(page);
    if (all.trimmed().isEmpty())
        return result;
    const auto add = [&result](const QString& text, const QRectF& box) {
        if (!result.text.isEmpty())
            result.text += u'\n';
        result.fragments.append(
            {.start = int(result.text.size()), .length = int(text.size()), .box = box});
        result.text += text;
    };
    // The boxes of the whole text come in one call. When the engine's lines are as many as the
    // lines of boxes, they are the same lines in the same order.
    const QList<QRectF> lines =
        linesOfBoxes(_document->getSelectionAtIndex(page - 1, 0, int(all.size())).bounds());
    const QStringList written = linesOfText(all);
    if (written.size() == lines.size()) {
        for (qsizetype index = 0; index < lines.size(); ++index)
            add(written.at(index), lines.at(index));
        return result;
    }
    // Otherwise one selection across each line of boxes tells which characters it holds; the
    // line's text is those characters of the page's text (the selection's own text may carry
    // blanks the engine puts between glyphs). A selection can miss a line's first or last
    // glyph, so each line is looked for from where the one before it ended, and runs on to the
    // end of its last word.
    const auto isBreak = [&](qsizetype at) {
        return all.at(at).isSpace() || all.at(at) == hyphenMark;
    };
    // Whether the characters other than blanks from `from` begin with `count` of `wanted`'s.
    const auto matches = [&](qsizetype from, const QString& wanted, qsizetype count) {
        for (qsizetype at = from, matched = 0; matched < count; ++at) {
            if (at >= all.size())
                return false;
            if (all.at(at).isSpace())
                continue;
            if (all.at(at) != wanted.at(matched))
                return false;
            ++matched;
        }
        return true;
    };
    qsizetype at = 0;
    for (const QRectF& line : std::as_const(lines)) {
        const qreal middle = line.center().y();
        const QString shown = _document
                                  ->getSelection(page - 1, QPointF(line.left() + 0.5, middle),
                                                 QPointF(line.right() - 0.5, middle))
                                  .text();
        QString wanted;
        for (const QChar c : shown) {
            if (!c.isSpace())
                wanted += c;
        }
        if (wanted.isEmpty()) {
            // A selection between two points inside one glyph is empty: a line of one glyph
            // (a page number, an index letter) is the next word, when that word lies on it.
            qsizetype from = at;
            while (from < all.size() && all.at(from).isSpace())
                ++from;
            qsizetype to = from;
            while (to < all.size() && !isBreak(to))
                ++to;
            if (to == from || !_document->getSelectionAtIndex(page - 1, int(from), int(to - from))
                                   .boundingRectangle()
                                   .intersects(line))
                continue;
            wanted = all.mid(from, to - from);
        }
        const qsizetype lead = std::min<qsizetype>(wanted.size(), 8);
        // Looked for within about a line's length either side of where the line before it
        // ended (a line before can have taken too much or too little), nearest first; a line
        // that is not found takes up where the one before it ended.
        qsizetype start = at;
        const qsizetype reach = 2 * wanted.size() + 16;
        for (qsizetype step = 0; step <= reach; ++step) {
            const qsizetype after = at + step;
            const qsizetype before = at - step;
            if (after < all.size() && !all.at(after).isSpace() && matches(after, wanted, lead)) {
                start = after;
                break;
            }
            if (step > 0 && before >= 0 && !all.at(before).isSpace() &&
                matches(before, wanted, lead)) {
                start = before;
                break;
            }
        }
        // A hyphen mark ends the line.
        qsizetype end = start;
        bool hyphenated = false;
        for (qsizetype characters = wanted.size(); end < all.size() && characters > 0; ++end) {
            if (all.at(end) == hyphenMark) {
                hyphenated = true;
                characters = 0;
            } else if (!all.at(end).isSpace()) {
                --characters;
            }
        }
        while (!hyphenated && end < all.size() && !isBreak(end))
            ++end;
        at = end;
        QString text = all.mid(start, end - start);
        text.replace(hyphenMark, u'-');
        text = text.simplified();
        if (!text.isEmpty())
            add(text, line);
    }
    return result;
}

PdfPageText PdfDocument::pageText(int page) const {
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
        if (at == start)
            break;
        const QRectF box = _document->getSelectionAtIndex(page - 1, int(start), int(at - start))
                               .boundingRectangle();
        if (!box.isEmpty())
            result.fragments.append({.start = int(start), .length = int(at - start), .box = box});
    }
    return result;
}

QList<QRectF> PdfDocument::textBoxes(int page, int start, int length) const {
    if (!_has(page) || start < 0 || length <= 0)
        return {};
    QList<QRectF> boxes;
    for (const QPolygonF& polygon :
         _document->getSelectionAtIndex(page - 1, start, length).bounds())
        boxes.append(polygon.boundingRect());
    return boxes;
}

} // namespace mivo
