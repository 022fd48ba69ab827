/*
 * Folds a page's text into a searchable form and maps matches back to offsets in the original. One
 * routine folds both page and query, so the two compare unit by unit. The constructor keeps a list
 * of source spans parallel to the folded text, and a search looks up its first and last matched
 * units there.
 */
#include "ui/pdf/pdf_text_match.h"

#include "l10n/search_folding.h"

#include <QChar>

namespace mivo {

namespace {

// Appends the folded form of `text` to `folded`, noting for each unit where it came from.
void foldInto(const QString& text, QString& folded, QList<PdfTextSpan>* source) {
    qsizetype at = 0;
    bool blank = false;
    qsizetype blankStart = 0;
    while (at < text.size()) {
        const qsizetype start = at;
        char32_t c = text.at(at).unicode();
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
            ++at;
        }
        ++at;
        if (QChar::isSpace(c)) {
            if (!blank)
                blankStart = start;
            blank = true;
            continue;
        }
        // A blank is written only once another character follows it, so white space at either end
        // vanishes.
        if (blank && !folded.isEmpty()) {
            folded.append(u' ');
            if (source)
                source->append({int(blankStart), int(start)});
        }
        blank = false;
        const QString piece = foldForSearch(QString::fromUcs4(&c, 1));
        folded.append(piece);
        // Each unit the character folds to gets the whole character's span, so both lists stay
        // equally long.
        if (source) {
            for (qsizetype i = 0; i < piece.size(); ++i)
                source->append({int(start), int(at)});
        }
    }
}

} // namespace

PdfSearchText::PdfSearchText(const QString& text) {
    _folded.reserve(text.size());
    _source.reserve(text.size());
    foldInto(text, _folded, &_source);
}

QString PdfSearchText::fold(const QString& query) {
    QString folded;
    foldInto(query, folded, nullptr);
    return folded;
}

QList<PdfTextSpan> PdfSearchText::find(const QString& query) const {
    const QString needle = fold(query);
    QList<PdfTextSpan> spans;
    if (needle.isEmpty())
        return spans;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = _folded.indexOf(needle, from);
        if (at < 0)
            break;
        const qsizetype last = at + needle.size() - 1;
        // For "a  b" the spans are {0,1}, {1,3}, {3,4}, so a hit on units 0 to 2 gives {0,4}.
        spans.append({_source.at(at).start, _source.at(last).end});
        from = at + needle.size();
    }
    return spans;
}

} // namespace mivo
