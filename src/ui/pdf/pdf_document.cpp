#include "ui/pdf/pdf_document.h"

#include "services/engine_module.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace mivo {

namespace {

// The engine's mark of a word hyphenated at a line's end, in place of the hyphen.
constexpr QChar hyphenMark(0xFFFE);

// The lines of a page as boxes, from the boxes of its whole text in reading order: boxes one after
// the other whose middles lie on the same band make one line, and so does a mark set higher or
// lower on the line (a bullet, a superscript, a symbol from another font) that overlaps it by at
// least half its own height.
QList<QRectF> linesOfBoxes(const QList<QRectF>& runs) {
    QList<QRectF> lines;
    for (const QRectF& box : runs) {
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

// How many glyphs a line of text holds (its blanks left out).
qsizetype glyphsOf(const QString& line) {
    return std::count_if(line.cbegin(), line.cend(), [](QChar c) { return !c.isSpace(); });
}

// Lines of text that cannot be paired with the lines of boxes: each goes to its share of them.
QList<std::pair<QString, QRectF>> sharedOut(const QStringList& written,
                                            const QList<QRectF>& boxes) {
    QList<std::pair<QString, QRectF>> lines;
    lines.reserve(written.size());
    for (qsizetype index = 0; index < written.size(); ++index)
        lines.append({written.at(index), boxes.at(index * boxes.size() / written.size())});
    return lines;
}

// The engine's lines of text matched with the lines of boxes, in order. Mostly they are as many
// and pair off; where the engine breaks the text otherwise (a mark raised off its line, a gap it
// reads as two lines), the pairing that best fits each line's glyphs to its box's length is
// taken: several lines of text on one line of boxes are joined, and one line of text across
// several lines of boxes takes their union. A line of boxes may be left without text; every
// line of text is kept.
QList<std::pair<QString, QRectF>> matchLines(const QStringList& written,
                                             const QList<QRectF>& boxes) {
    QList<std::pair<QString, QRectF>> lines;
    const qsizetype texts = written.size();
    const qsizetype bands = boxes.size();
    if (texts == 0 || bands == 0)
        return lines;
    if (texts == bands) {
        for (qsizetype index = 0; index < texts; ++index)
            lines.append({written.at(index), boxes.at(index)});
        return lines;
    }
    // A line of boxes takes at most `widest` lines of text: a page whose engine breaks its text
    // into more pieces than that (a glyph or a syllable at a time) is never paired.
    constexpr qsizetype widest = 16;
    if (texts > bands * widest)
        return sharedOut(written, boxes);
    // A box's length in its own heights, and the length of one glyph in the same measure over
    // the whole page.
    QList<qsizetype> glyphs;
    qsizetype allGlyphs = 0;
    for (const QString& line : written) {
        glyphs.append(std::max<qsizetype>(1, glyphsOf(line)));
        allGlyphs += glyphs.last();
    }
    QList<qreal> spans;
    qreal allSpans = 0;
    for (const QRectF& box : boxes) {
        spans.append(box.width() / std::max<qreal>(box.height(), 0.1));
        allSpans += spans.last();
    }
    const qreal glyph = std::max<qreal>(allSpans / qreal(allGlyphs), 0.01);
    // How far a run of glyphs and a length of boxes are apart: the size of the logarithm of their
    // ratio. The logarithms of every run of up to `widest` lines of text, and of boxes, from each
    // line on are taken once here; the pairing below tries each of them on many others.
    // textLogs[t * widest + k - 1]: the lines of text t to t + k - 1; bandLogs likewise.
    QList<qreal> textLogs(texts * widest);
    for (qsizetype t = 0; t < texts; ++t) {
        qsizetype count = 0;
        for (qsizetype k = 1; k <= widest && t + k <= texts; ++k) {
            count += glyphs.at(t + k - 1);
            textLogs[t * widest + k - 1] = std::log(qreal(count) * glyph + glyph);
        }
    }
    QList<qreal> bandLogs(bands * widest);
    for (qsizetype b = 0; b < bands; ++b) {
        qreal span = 0;
        for (qsizetype k = 1; k <= widest && b + k <= bands; ++k) {
            span += spans.at(b + k - 1);
            bandLogs[b * widest + k - 1] = std::log(span + glyph);
        }
    }
    const auto misfit = [&](qsizetype t, qsizetype textCount, qsizetype b, qsizetype bandCount) {
        return std::abs(textLogs.at(t * widest + textCount - 1) -
                        bandLogs.at(b * widest + bandCount - 1));
    };
    constexpr qreal joined = 0.7;
    constexpr qreal unread = 2;
    enum class Step : quint8 { none, texts, bands, skip };
    struct Cell {
        qreal cost = std::numeric_limits<qreal>::infinity();
        Step step = Step::none;
        qsizetype count = 0;
    };
    // cells[t * (bands + 1) + b]: the best pairing of the first t lines of text with the first b
    // lines of boxes.
    QList<Cell> cells((texts + 1) * (bands + 1));
    const auto at = [&](qsizetype t, qsizetype b) -> Cell& { return cells[t * (bands + 1) + b]; };
    const auto offer = [&](qsizetype t, qsizetype b, qreal cost, Step step, qsizetype count) {
        Cell& cell = at(t, b);
        if (cost < cell.cost)
            cell = {.cost = cost, .step = step, .count = count};
    };
    at(0, 0).cost = 0;
    for (qsizetype t = 0; t <= texts; ++t) {
        for (qsizetype b = 0; b <= bands; ++b) {
            const qreal here = at(t, b).cost;
            if (!std::isfinite(here) || b == bands)
                continue;
            offer(t, b + 1, here + unread, Step::skip, 1);
            for (qsizetype k = 1; k <= widest && t + k <= texts; ++k)
                offer(t + k, b + 1, here + misfit(t, k, b, 1) + joined * qreal(k - 1), Step::texts,
                      k);
            if (t == texts)
                continue;
            for (qsizetype k = 2; k <= widest && b + k <= bands; ++k)
                offer(t + 1, b + k, here + misfit(t, 1, b, k) + joined * qreal(k - 1), Step::bands,
                      k);
        }
    }
    if (!std::isfinite(at(texts, bands).cost))
        return sharedOut(written, boxes);
    for (qsizetype t = texts, b = bands; t > 0 || b > 0;) {
        const Cell& cell = at(t, b);
        switch (cell.step) {
        case Step::texts:
            lines.prepend({written.mid(t - cell.count, cell.count).join(u' '), boxes.at(b - 1)});
            t -= cell.count;
            --b;
            break;
        case Step::bands: {
            QRectF united;
            for (qsizetype index = b - cell.count; index < b; ++index)
                united = united.united(boxes.at(index));
            lines.prepend({written.at(t - 1), united});
            --t;
            b -= cell.count;
            break;
        }
        case Step::skip:
            --b;
            break;
        case Step::none:
            return lines;
        }
    }
    return lines;
}

} // namespace

PdfPageText PdfPageText::ofLines(int pageNumber, QSizeF size, const QString& all,
                                 const QList<QRectF>& runs) {
    PdfPageText result{.pageNumber = pageNumber, .size = size, .text = {}, .fragments = {}};
    if (all.trimmed().isEmpty())
        return result;
    for (const auto& [text, box] : matchLines(linesOfText(all), linesOfBoxes(runs))) {
        if (!result.text.isEmpty())
            result.text += u'\n';
        result.fragments.append(
            {.start = int(result.text.size()), .length = int(text.size()), .box = box});
        result.text += text;
    }
    return result;
}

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

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(QByteArray bytes, const QString& engine) {
    // Qt Pdf (with the image decoders under it) is loaded with the first book, not at start-up.
    const auto entry =
        reinterpret_cast<PdfEngineOpen>(engineModuleEntry(engine, "mivo_open_pdf_document"));
    if (!entry)
        throw PdfOpenException(PdfOpenException::Reason::engineUnavailable);
    PdfOpenException::Reason failure = PdfOpenException::Reason::notPdf;
    std::unique_ptr<PdfDocument> document(entry(bytes, failure));
    if (!document)
        throw PdfOpenException(failure);
    return document;
}

} // namespace mivo
