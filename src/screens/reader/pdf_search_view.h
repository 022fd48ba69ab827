#pragma once

#include "screens/reader/reader_search.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class PdfTextSearcher;
struct PdfSearchMatch;

// The PDF reader's search body: a ReaderSearchPanel that drives the reader's text searcher and
// shows its matches (at most maxRows rows, the status counting them all). The searcher lives as
// long as the reader, so reopening the panel shows the last search with its results.
class PdfSearchView : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxRows = 200;
    // Characters of the page's text shown before and after a match.
    static constexpr int before = 40;
    static constexpr int after = 70;

    PdfSearchView(PdfTextSearcher* searcher, std::function<void(int)> onSelect,
                  std::optional<RecentSearches> recent, QWidget* parent = nullptr);
    ~PdfSearchView() override;

    // The cleaned text around a match.
    static QString excerptOf(const PdfSearchMatch& match);

    ReaderSearchPanel* panel() const { return _panel; }
    const QString& query() const { return _query; }

public slots:
    void rebuild();

private:
    void _submit();
    void _clear();
    ReaderSearchPanel::Inputs _inputs();

    QPointer<PdfTextSearcher> _searcher;
    std::function<void(int)> _onSelect;
    QString _query;
    // The count of the submitted query's search was told to screen readers.
    bool _told = false;
    ReaderSearchPanel* _panel;
    QMetaObject::Connection _listening;
};

} // namespace mivo
