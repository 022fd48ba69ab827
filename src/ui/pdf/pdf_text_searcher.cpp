/*
 * Runs a search through a document page by page with the help of a worker, and keeps the matches,
 * the pages left out and the matches' boxes. The answer for the awaited page asks for the next
 * one, so the awaited page number both drives the run and tells stale answers from current ones.
 * Boxes are fetched separately, when a match is first painted or gone to, and are kept by match
 * index until the next search or reset.
 */
#include "ui/pdf/pdf_text_searcher.h"

#include "ui/pdf/pdf_page_worker.h"

#include <QTimer>

#include <algorithm>

namespace mivo {

PdfTextSearcher::PdfTextSearcher(PdfPageWorker* worker, int pageCount, QObject* parent)
    : QObject(parent)
    , _worker(worker)
    , _pageCount(pageCount)
    , _tell(new QTimer(this)) {
    _tell->setSingleShot(true);
    _tell->setInterval(tellEvery);
    connect(_tell, &QTimer::timeout, this, &PdfTextSearcher::changed);
    if (!worker)
        return;
    connect(worker, &PdfPageWorker::foundInPage, this, &PdfTextSearcher::_found);
    connect(worker, &PdfPageWorker::textFailed, this, [this](int page) { _left(page, false); });
    connect(worker, &PdfPageWorker::textUnreadable, this, [this](int page) {
        _left(page, true);
        // A match's boxes on that page will not come.
        _boxesRead(page, -1, 0, {});
    });
    connect(worker, &PdfPageWorker::textBoxesLoaded, this, &PdfTextSearcher::_boxesRead);
    // A worker that goes answers nothing more.
    connect(worker, &QObject::destroyed, this, [this] {
        if (_searching) {
            _stop();
            emit changed();
        }
    });
}

PdfTextSearcher::~PdfTextSearcher() = default;

// The other containers refer to matches by their index in _matches, so all are emptied together.
// The pattern and the searching flag are left to the caller.
void PdfTextSearcher::_forget() {
    _matches.clear();
    _byPage.clear();
    _skipped.clear();
    _boxes.clear();
    _boxesAsked.clear();
    _current = -1;
    _goingTo = -1;
    _waiting = 0;
    _tell->stop();
}

void PdfTextSearcher::_progressed() {
    // A running timer is not restarted: answers arriving faster than its interval would otherwise
    // keep putting the announcement off.
    if (!_tell->isActive())
        _tell->start();
}

void PdfTextSearcher::search(const QString& query) {
    if (PdfSearchText::fold(query).isEmpty()) {
        reset();
        return;
    }
    _forget();
    _pattern = query;
    const bool was = _searching;
    _searching = true;
    if (!was)
        emit searchingChanged(true);
    // The first page is asked for from the event loop, so a caller sees the search start.
    QMetaObject::invokeMethod(
        this,
        [this, query] {
            // Another search or a reset may have come since this was queued. When the same query
            // was queued twice, the first call sets _waiting to 1 and the second does nothing.
            if (_searching && _pattern == query && _waiting == 0)
                _askNext();
        },
        Qt::QueuedConnection);
    emit changed();
}

void PdfTextSearcher::reset() {
    const bool had = _pattern || _searching || !_matches.isEmpty();
    _forget();
    _pattern.reset();
    const bool was = _searching;
    _searching = false;
    if (was)
        emit searchingChanged(false);
    if (had)
        emit changed();
}

void PdfTextSearcher::_stop() {
    _tell->stop();
    _searching = false;
    _waiting = 0;
    emit searchingChanged(false);
}

void PdfTextSearcher::_askNext() {
    // The pages are read one after the other, each once the last has arrived: a new search never
    // waits behind the pages of the last.
    const int next = std::max(_waiting, 0) + 1;
    if (!_worker || next > _pageCount) {
        _stop();
        emit changed();
        return;
    }
    _waiting = next;
    _worker->findInPage(next, *_pattern);
}

void PdfTextSearcher::_found(int page, const QString& query, const QString& text,
                             const QList<PdfTextSpan>& spans) {
    // Only the awaited page of the current query may advance the run; an answer left over from an
    // earlier search is dropped here.
    if (!_searching || page != _waiting || query != _pattern)
        return;
    for (const PdfTextSpan& span : spans) {
        _byPage[page].append(int(_matches.size()));
        _matches.append({.page = page, .pageText = text, .start = span.start, .end = span.end});
    }
    _askNext();
    // _askNext() ends the search after the last page and announces that itself, so no delayed
    // announcement is due then.
    if (_searching)
        _progressed();
}

void PdfTextSearcher::_left(int page, bool unreadable) {
    if (!_searching || page != _waiting)
        return;
    if (unreadable)
        _skipped.append(page);
    _askNext();
    if (_searching)
        _progressed();
}

void PdfTextSearcher::goToMatch(int index) {
    if (index < 0 || index >= _matches.size())
        return;
    _current = index;
    // Set before the boxes are asked for, so that _boxesRead() can emit goTo() when they come. If
    // they are already on their way, the same answer serves.
    _goingTo = index;
    emit changed();
    const auto kept = _boxes.constFind(index);
    if (kept != _boxes.cend()) {
        _goingTo = -1;
        emit goTo(index, _matches.at(index).page, *kept);
    } else {
        matchBoxes(index);
    }
}

QList<QRectF> PdfTextSearcher::matchBoxes(int index) const {
    if (index < 0 || index >= _matches.size())
        return {};
    const auto kept = _boxes.constFind(index);
    if (kept != _boxes.cend())
        return *kept;
    if (_worker && !_boxesAsked.contains(index)) {
        _boxesAsked.insert(index);
        const PdfSearchMatch& match = _matches.at(index);
        _worker->loadTextBoxes(match.page, match.start, match.end - match.start);
    }
    return {};
}

void PdfTextSearcher::_boxesRead(int page, int start, int length, const QList<QRectF>& boxes) {
    // Every match asked for at that place takes them (start -1: every match asked for on the
    // page, whose text has become unreadable).
    bool arrived = false;
    for (const int index : _byPage.value(page)) {
        const PdfSearchMatch& match = _matches.at(index);
        if (!_boxesAsked.contains(index) ||
            (start >= 0 && (match.start != start || match.end - match.start != length)))
            continue;
        _boxesAsked.remove(index);
        // An empty list is kept as an answer too, so the match is not asked for again.
        _boxes.insert(index, boxes);
        arrived = true;
        if (index == _goingTo) {
            _goingTo = -1;
            emit goTo(index, page, boxes);
        }
    }
    if (arrived)
        emit changed();
}

QList<int> PdfTextSearcher::matchesOn(int page) const {
    return _byPage.value(page);
}

} // namespace mivo
