#pragma once

#include "ui/pdf/pdf_text_match.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace mivo {

class PdfDocument;

// One place a search found: its page (from 1), that page's full text and the match's
// [start, end) offsets in it.
struct PdfSearchMatch {
    int page = 1;
    QString pageText;
    int start = 0;
    int end = 0;
};

// Searches the text of an open PDF. A search runs over the pages in slices on the event loop,
// so the interface stays responsive; matches arrive in page order while it runs, and a new
// search or a reset cancels the one running. Matching ignores letter case and the other
// differences PdfSearchText folds away. Every change is announced with changed().
class PdfTextSearcher : public QObject {
    Q_OBJECT

public:
    // The document must outlive the searcher's searches; a searcher whose document went finds
    // nothing more.
    explicit PdfTextSearcher(PdfDocument* document, QObject* parent = nullptr);
    // A searcher that asks for its document at its first search.
    explicit PdfTextSearcher(std::function<PdfDocument*()> document, QObject* parent = nullptr);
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
    // The match last gone to, -1 for none.
    int currentIndex() const { return _current; }

    // Makes the match of `index` the current one and asks the views to show it (goTo). Nothing
    // happens for an index out of range.
    void goToMatch(int index);

    // The boxes of a match on its page, in points, y growing downwards from the page's top.
    QList<QRectF> matchBoxes(int index) const;
    // The indexes of the matches on a page, in order.
    QList<int> matchesOn(int page) const;

    // How long one slice may run before the search yields to the event loop; a slice always
    // reads at least one page. Tests make it 0 to see a search in its steps.
    void setSliceBudget(std::chrono::milliseconds budget) { _budget = budget; }

signals:
    void changed();
    void searchingChanged(bool searching);
    // A view shows the match: its page and the boxes to bring into sight.
    void goTo(int index, int page, const QList<QRectF>& boxes);

private:
    void _slice();
    void _stop();

    QPointer<PdfDocument> _document;
    std::function<PdfDocument*()> _open;
    QTimer* _next;
    std::chrono::milliseconds _budget{12};
    std::optional<QString> _pattern;
    bool _searching = false;
    int _nextPage = 1;
    QList<PdfSearchMatch> _matches;
    QHash<int, QList<int>> _byPage;
    mutable QHash<int, QList<QRectF>> _boxes;
    int _current = -1;
};

} // namespace mivo
