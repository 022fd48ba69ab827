#pragma once

#include "services/records/store_book.h"
#include "services/records/store_category.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

class QTimer;

namespace mivo {

class AppStrings;
class MivoButton;
class MivoCard;
class MivoLink;
class MivoNotice;
class MivoScreen;
class MivoSearchField;
class StoreGrid;
class StorePill;
class StorePillRow;

// The store's list of books for a search text and filters (on sale, free, one top-level
// category) in a chosen order, 24 books a page with a button for more. Every change of the text,
// a filter or the order is written back into the address (replacing it) and loads the first page
// again; a load that a newer one overtook is dropped.
class StoreBrowseScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int pageSize = 24;
    static constexpr int typingPauseMilliseconds = 380;

    StoreBrowseScreen(QString query, QString category, bool saleOnly, bool freeOnly, QString sort,
                      QWidget* parent);

    // The page stays while its query changes. The screen took its query when it was made and
    // writes every change back itself, so a new one changes nothing.
    void setQuery(QString query, QString category, bool saleOnly, bool freeOnly, QString sort);

    // Follows the session: the owned marks of the grid.
    void rebuild();

    // The label of an order; any order outside the six known ones reads as the newest.
    static QString sortLabel(const AppStrings& strings, const QString& sort);

    // The state.
    QString searchText() const;
    const QString& category() const { return _category; }
    bool saleOnly() const { return _sale; }
    bool freeOnly() const { return _free; }
    const QString& sort() const { return _sort; }
    const QList<StoreCategory>& categories() const { return _categories; }
    const QList<StoreBook>& books() const { return _books; }
    int total() const { return _total; }
    int page() const { return _page; }
    bool isLoading() const { return _loading; }
    bool isLoadingMore() const { return _loadingMore; }
    std::exception_ptr error() const { return _error; }
    int generation() const { return _generation; }
    // A search, a category, sale or free is set (the order does not count).
    bool hasFilter() const;

    // The parts as last built; none where the body shows none.
    MivoScreen* frame() const { return _frame; }
    MivoSearchField* searchField() const { return _search; }
    QList<StorePill*> pills() const;
    StorePill* salePill() const;
    StorePill* freePill() const;
    StorePill* sortPill() const;
    // The pill of a top-level category; none when there is none of that slug.
    StorePill* categoryPill(const QString& slug) const;
    StoreGrid* grid() const;
    MivoButton* showMoreButton() const;
    MivoNotice* notice() const;
    MivoLink* noticeLink() const;
    MivoCard* emptyCard() const;
    MivoButton* clearFiltersButton() const;
    // The search after typing is pending.
    bool isTypingPending() const;

    // The screen's operations, open to the steps of its tasks.
    // Loads the first page, or with `more` the next one.
    void _fetch(bool more = false);
    void _loadCategories();
    // Writes the state into the address, then loads the first page.
    void _changed();
    void _sync();
    void _typed();
    QCoro::Task<> _pickSort();
    void _setSort(const QString& sort);
    void _clear();
    void _toggleSale();
    void _toggleFree();
    void _toggleCategory(const QString& slug);
    // The end of a page load with its ticket: applied only while it is the newest load.
    void _applyPage(int ticket, bool more, int page, const QList<StoreBook>& items, int total);
    void _applyFailure(int ticket, bool more, const std::exception_ptr& failure);
    void _applyCategories(const QList<StoreCategory>& categories);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _render();
    void _renderFrame();
    QWidget* _filters();
    QWidget* _results();

    QString _initialText;
    QString _category;
    bool _sale;
    bool _free;
    QString _sort;
    QList<StoreCategory> _categories;
    QList<StoreBook> _books;
    int _total = 0;
    int _page = 0;
    bool _loading = true;
    bool _loadingMore = false;
    std::exception_ptr _error;
    QTimer* _typing;
    int _generation = 0;
    // The interface language the pills and the results were last made in.
    QString _language;

    MivoScreen* _frame;
    MivoSearchField* _search;
    QWidget* _column;
    QPointer<StorePillRow> _pillRow;
    QPointer<QWidget> _resultsPart;
    QList<QPointer<StorePill>> _categoryPills;
    QPointer<StorePill> _salePill;
    QPointer<StorePill> _freePill;
    QPointer<StorePill> _sortPill;
    QPointer<StoreGrid> _grid;
    QPointer<MivoButton> _showMore;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _noticeLink;
    QPointer<MivoCard> _empty;
    QPointer<MivoButton> _clearFilters;
};

} // namespace mivo
