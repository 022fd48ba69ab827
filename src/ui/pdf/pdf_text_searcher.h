#pragma once

#include "ui/pdf/pdf_text_match.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class QTimer;

namespace mivo {

class PdfPageWorker;

// One place a search found: its page (from 1), that page's full text and the match's
// [start, end) offsets in it.
struct PdfSearchMatch {
    int page = 1;
    QString pageText;
    int start = 0;
    int end = 0;
};

// Searches the text of an open PDF. The page worker reads the pages' texts, one after the other,
// in the renderer process and within its limits, and matches each on its own thread: the
// interface's thread only takes the matches as they arrive. Matches arrive in page order while the
// search runs, and a new search or a reset cancels the one running. A page whose text ran past the
// limits is left out, and told among the skipped pages. Matching ignores letter case and the other
// differences PdfSearchText folds away. Every change is announced with changed(); while the search
// runs, its progress at most every tellEvery, as every change rebuilds the results shown.
class PdfTextSearcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds tellEvery{100};

    // The worker of the open book, of `pageCount` pages; a searcher whose worker went finds
    // nothing more.
    PdfTextSearcher(PdfPageWorker* worker, int pageCount, QObject* parent = nullptr);
    ~PdfTextSearcher() override;

    // Starts a search for `query` and drops the previous results. A query that holds nothing
    // to match resets instead.
    void search(const QString& query);
    // Stops the running search and drops the pattern and the results.
    void reset();

    // The query of the last search, none after a reset.
    const std::optional<QString>& pattern() const { return _pattern; }
    bool searching() const { return _searching; }
    const QList<PdfSearchMatch>& matches() const { return _matches; }
    // The pages the search left out so far, their text beyond the reading limits, in order.
    const QList<int>& skippedPages() const { return _skipped; }
    // The match last gone to, -1 for none.
    int currentIndex() const { return _current; }

    // Makes the match of `index` the current one and asks the views to show it (goTo), once its
    // boxes are known. Nothing happens for an index out of range.
    void goToMatch(int index);

    // The boxes of a match on its page, in points, y growing downwards from the page's top. The
    // worker is asked for them the first time: none until they arrive, with changed().
    QList<QRectF> matchBoxes(int index) const;
    // The indexes of the matches on a page, in order.
    QList<int> matchesOn(int page) const;

signals:
    void changed();
    void searchingChanged(bool searching);
    // A view shows the match: its page and the boxes to bring into sight.
    void goTo(int index, int page, const QList<QRectF>& boxes);

private:
    void _askNext();
    void _found(int page, const QString& query, const QString& text,
                const QList<PdfTextSpan>& spans);
    void _left(int page, bool unreadable);
    void _boxesRead(int page, int start, int length, const QList<QRectF>& boxes);
    void _stop();
    void _forget();
    void _progressed();

    QPointer<PdfPageWorker> _worker;
    int _pageCount;
    QTimer* _tell;
    std::optional<QString> _pattern;
    bool _searching = false;
    // The page whose text the search waits for.
    int _waiting = 0;
    QList<PdfSearchMatch> _matches;
    QHash<int, QList<int>> _byPage;
    QList<int> _skipped;
    mutable QHash<int, QList<QRectF>> _boxes;
    // The matches whose boxes were asked of the worker and have not arrived.
    mutable QSet<int> _boxesAsked;
    int _current = -1;
    // The match gone to whose boxes have not arrived: goTo() waits for them.
    int _goingTo = -1;
};

} // namespace mivo
