#include "ui/pdf/pdf_text_searcher.h"

#include "ui/pdf/pdf_document.h"

#include <QTimer>

#include <utility>

namespace mivo {

PdfTextSearcher::PdfTextSearcher(PdfDocument* document, QObject* parent)
    : QObject(parent)
    , _document(document)
    , _next(new QTimer(this)) {
    _next->setSingleShot(true);
    _next->setInterval(0);
    connect(_next, &QTimer::timeout, this, &PdfTextSearcher::_slice);
}

PdfTextSearcher::PdfTextSearcher(std::function<PdfDocument*()> document, QObject* parent)
    : PdfTextSearcher(static_cast<PdfDocument*>(nullptr), parent) {
    _open = std::move(document);
}

PdfTextSearcher::~PdfTextSearcher() = default;

void PdfTextSearcher::search(const QString& query) {
    if (PdfSearchText::fold(query).isEmpty()) {
        reset();
        return;
    }
    if (_open)
        _document = std::exchange(_open, nullptr)();
    _next->stop();
    _pattern = query;
    _matches.clear();
    _byPage.clear();
    _boxes.clear();
    _current = -1;
    _nextPage = 1;
    const bool was = _searching;
    _searching = true;
    // The first slice runs from the event loop too, so a caller sees the search start.
    _next->start();
    if (!was)
        emit searchingChanged(true);
    emit changed();
}

void PdfTextSearcher::reset() {
    const bool had = _pattern || _searching || !_matches.isEmpty();
    _next->stop();
    _pattern.reset();
    _matches.clear();
    _byPage.clear();
    _boxes.clear();
    _current = -1;
    const bool was = _searching;
    _searching = false;
    if (was)
        emit searchingChanged(false);
    if (had)
        emit changed();
}

void PdfTextSearcher::_stop() {
    _searching = false;
    emit searchingChanged(false);
}

void PdfTextSearcher::_slice() {
    if (!_searching || !_pattern)
        return;
    if (!_document) {
        _stop();
        emit changed();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int pages = _document->pageCount();
    const QString query = *_pattern;
    do {
        if (_nextPage > pages)
            break;
        const int page = _nextPage++;
        const QString text = _document->plainText(page);
        for (const PdfTextSpan& span : PdfSearchText(text).find(query)) {
            _byPage[page].append(int(_matches.size()));
            _matches.append({.page = page, .pageText = text, .start = span.start, .end = span.end});
        }
    } while (std::chrono::milliseconds(clock.elapsed()) < _budget);
    if (_nextPage > pages)
        _stop();
    else
        _next->start();
    emit changed();
}

void PdfTextSearcher::goToMatch(int index) {
    if (index < 0 || index >= _matches.size())
        return;
    _current = index;
    emit changed();
    emit goTo(index, _matches.at(index).page, matchBoxes(index));
}

QList<QRectF> PdfTextSearcher::matchBoxes(int index) const {
    if (index < 0 || index >= _matches.size() || !_document)
        return {};
    const auto kept = _boxes.constFind(index);
    if (kept != _boxes.cend())
        return *kept;
    const PdfSearchMatch& match = _matches.at(index);
    QList<QRectF> boxes = _document->textBoxes(match.page, match.start, match.end - match.start);
    _boxes.insert(index, boxes);
    return boxes;
}

QList<int> PdfTextSearcher::matchesOn(int page) const {
    return _byPage.value(page);
}

} // namespace mivo
