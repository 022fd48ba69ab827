#pragma once

#include "screens/library/library_entry_card.h"
#include "screens/library/library_shelf.h"
#include "screens/library/library_tile.h"
#include "screens/store/shelf_store_switch.h"
#include "screens/store/store_pill.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class CartButton;
class MivoIconButton;
class MivoScreen;

// The books the learner owns, at "/library": counts, the book to continue, the way to every
// highlight, a search with status and format filters and a sort, the shelf of tiles and the way
// to the store. The list is the session's library, the progress the feed's shelf; the screen
// keeps only its filters and the highlight counts it asks for itself.
class LibraryScreen : public QWidget {
    Q_OBJECT

public:
    // What the body shows.
    enum class Body { loading, error, empty, content };

    // Below this width the continue card is compact and the counts smaller.
    static constexpr int compactBelow = 640;

    explicit LibraryScreen(QWidget* parent);

    // Follows the session and the feed.
    void rebuild();

    Body body() const;
    const LibraryFilter& filter() const { return _filter; }
    // None until the first highlight load succeeds.
    const std::optional<int>& highlightCount() const { return _highlights; }
    int noteCount() const { return _notes; }

    // The learner's actions.
    void setStatus(LibraryStatus status);
    // Sets the format filter, or clears it when it is already that format.
    void toggleFormat(const QString& format);
    void toggleSort();
    void setSearch(const QString& text);
    // Empties the search and resets status and format; the order stays.
    void clearFilters();
    // The top bar's refresh: the library again, the progress and the highlight counts.
    void refresh();
    void open(const QString& bookId);

    MivoScreen* frame() const { return _frame; }
    MivoIconButton* refreshButton() const { return _refresh; }
    CartButton* cartButton() const { return _cart; }
    // The parts of the body as last built; none where the body does not show them.
    ShelfStoreSwitch* shelfSwitch() const { return _switch; }
    MivoSearchField* searchField() const { return _search; }
    MivoNotice* notice() const { return _notice; }
    MivoLink* retryLink() const { return _retry; }
    MivoCard* emptyCard() const { return _empty; }
    MivoButton* moreBooksButton() const { return _moreBooks; }
    MivoCard* noMatchCard() const { return _noMatch; }
    MivoButton* clearFiltersButton() const { return _clearFilters; }
    // The continue card and its title; none without a book to continue.
    MivoCard* continueCard() const { return _continue; }
    DirectedText* continueTitle() const { return _continueTitle; }
    MivoButton* continueButton() const { return _continueRead; }
    LibraryEntryCard* highlightsEntry() const { return _highlightsEntry; }
    LibraryEntryCard* storeEntry() const { return _storeEntry; }
    // The numbers of the counts row: books, reading, done.
    QList<DirectedText*> figures() const;
    // The pills in their order: statuses, formats, sort.
    QList<StorePill*> pills() const;
    QList<LibraryTile*> tiles() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _loadHighlights();
    void _applyFrame();
    void _render();
    void _renderParts();
    void _scheduleLoad();
    void _forgetParts();
    // Forgets the parts each render makes anew: notices, figures, pills, cards and tiles.
    void _forgetShelfParts();
    bool _compact() const;
    QWidget* _errorPart();
    QWidget* _emptyPart();
    QWidget* _upperPart();
    QWidget* _lowerPart();
    QWidget* _statsRow();
    QWidget* _continuePart(const BookProgress& entry);
    QWidget* _pillRow();
    QWidget* _noMatchPart();

    LibraryFilter _filter;
    std::optional<int> _highlights;
    int _notes = 0;
    bool _everLoaded = false;
    bool _loadScheduled = false;
    bool _shownCompact = false;

    MivoScreen* _frame = nullptr;
    MivoIconButton* _refresh = nullptr;
    CartButton* _cart = nullptr;
    QPointer<MivoScrollView> _scroll;
    // Hold the parts that are built anew on each rebuild, above and below the search field.
    QPointer<QWidget> _upper;
    QPointer<QWidget> _lower;
    QPointer<ShelfStoreSwitch> _switch;
    QPointer<MivoSearchField> _search;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _retry;
    QPointer<MivoCard> _empty;
    QPointer<MivoButton> _moreBooks;
    QPointer<MivoCard> _noMatch;
    QPointer<MivoButton> _clearFilters;
    QPointer<MivoCard> _continue;
    QPointer<DirectedText> _continueTitle;
    QPointer<MivoButton> _continueRead;
    QPointer<LibraryEntryCard> _highlightsEntry;
    QPointer<LibraryEntryCard> _storeEntry;
    QList<QPointer<DirectedText>> _figures;
    QList<QPointer<StorePill>> _pills;
    QList<QPointer<LibraryTile>> _tiles;
};

} // namespace mivo
