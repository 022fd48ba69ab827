/*
 * Shows the library page and rebuilds it when the session, the filters, the highlight counts, the
 * language or the width class change. Changes lead to _render, which picks a state through body(),
 * updates the frame and builds the lasting column once: switch, upper holder, search field, lower
 * holder. _renderParts then refills only the two holders, so the search field keeps its text and
 * keyboard while the results around it are replaced. The parts read books and progress afresh from
 * the scopes each time; the page itself keeps the filter, the highlight counts and pointers to the
 * widgets now shown. Those pointers must be dropped before each rebuild, because replaced widgets
 * live on until the event loop runs.
 */
#include "screens/library_screen.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "screens/library/library_entry_card.h"
#include "screens/library/library_grid.h"
#include "screens/library/library_tile.h"
#include "screens/store/cart_button.h"
#include "screens/store/shelf_store_switch.h"
#include "screens/store/store_pill.h"
#include "services/core_api.h"
#include "services/records/book_annotation.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int refreshDiameter = 44;
constexpr int refreshGlyph = 22;
constexpr int switchWidth = 360;
constexpr int sectionGap = 20;
constexpr int pillGap = 8;
constexpr int figureWide = 52;
constexpr int figureNarrow = 40;
constexpr int continueCover = 160;
constexpr int continueCoverCompact = 96;
constexpr qreal continueCoverRadius = 14;
constexpr int continueBar = 8;
constexpr int emptyTitleSize = 28;
constexpr int searchHeight = 50;

// Three pastel book spines side by side: the empty shelf's picture.
class EmptySpines : public QWidget {
public:
    explicit EmptySpines(QWidget* parent = nullptr)
        : QWidget(parent) {
        // The height is that of the tallest spine, so a taller one added to the table would need a
        // larger number here.
        setFixedSize(_width(), 96);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        qreal x = 0;
        for (const Spine& spine : spines) {
            const qreal width = spine.height * 0.75;
            painter.setBrush(mivoArgb(spine.fill));
            // Mirrors the row for right-to-left layouts. The first spine is 60 wide, so in the
            // full width of 202 it starts at 142 instead of 0.
            const qreal left = layoutDirection() == Qt::RightToLeft ? this->width() - x - width : x;
            painter.drawRoundedRect(QRectF(left, height() - spine.height, width, spine.height), 6,
                                    6);
            x += width + gap;
        }
    }

private:
    struct Spine {
        quint32 fill;
        qreal height;
    };
    static constexpr Spine spines[] = {{0xFFF6DCC6, 80}, {0xFFD3E8DB, 96}, {0xFFE4DAF6, 72}};
    static constexpr qreal gap = 8;

    // Sums the spines at three quarters of their heights and the gaps between them: 60 + 72 + 54 +
    // 2 * 8 = 202. paintEvent uses the same factor and gap, so the two have to change together.
    static int _width() {
        qreal width = 0;
        for (const Spine& spine : spines)
            width += spine.height * 0.75;
        return int(width + gap * (std::size(spines) - 1));
    }
};

DirectedText* centred(const QString& text, const MivoTextStyle& style, QWidget* parent) {
    auto* shown = new DirectedText(text, style, parent);
    shown->setAlignment(Qt::AlignHCenter);
    return shown;
}

// Puts the part in the holder in place of what it held; the old part goes once control returns
// to the event loop (it may be the sender of the tap that rebuilt the page). A keyboard on the
// old part goes to the same control in the new one (the page's focus scope).
void replacePart(QWidget* holder, QWidget* part) {
    QLayout* layout = holder->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // deleteLater leaves the widget alive for a while, and taking its item out of the
            // layout doesn't hide it. Without this it would stay visible over the new part.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it frees only the layout's entry, not
        // the widget.
        delete item;
    }
    // Null leaves the holder empty; the error and empty states clear the lower half this way.
    if (part)
        layout->addWidget(part);
}

// The page's column. The parts above and below the search field are built anew after it: Tab
// passes the parts in the order they stand, not the order they were made.
class PageColumn : public QWidget, public MivoFocusParts {
public:
    using QWidget::QWidget;

    QList<QWidget*> focusParts() const override {
        QList<QWidget*> parts;
        for (int i = 0; i < layout()->count(); ++i) {
            // Spacers, such as the stretch at the end of the column, have no widget and are passed
            // over.
            if (QWidget* part = layout()->itemAt(i)->widget())
                parts << part;
        }
        return parts;
    }
};

QWidget* holder() {
    // Has no parent yet: the caller must add it to a layout that belongs to a widget, which then
    // owns it.
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

} // namespace

LibraryScreen::LibraryScreen(QWidget* parent)
    : QWidget(parent) {
    // The frame starts out with the loading view, which _render leaves in place as long as the
    // first load lasts.
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(MivoDest::library), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    _cart = new CartButton(this);
    _refresh = new MivoIconButton(MivoIcon::refresh, QString());
    _refresh->setDiameter(refreshDiameter);
    _refresh->setIconSize(refreshGlyph);
    connect(_refresh, &MivoPressable::tapped, this, &LibraryScreen::refresh);
    _frame->setActions({_cart, _refresh});
    // Records the width class before the first render; resizeEvent compares against it.
    _shownCompact = _compact();

    // Comes after the frame, the cart and the refresh button are made, since rendering sets the
    // frame's options and the button's label.
    rebuild();
    // Started without waiting; each owner shares or drops its own loads.
    FeedScope::read(this).loadShelf();
    StoreScope::read(this).loadCart();
    _loadHighlights();
}

// The order of the tests matters. An error wins even over books loaded earlier. After that,
// _everLoaded keeps a page that has once had its library from falling back to the loading view
// while the library is fetched again.
LibraryScreen::Body LibraryScreen::body() const {
    const AppSession& session = SessionScope::read(this);
    if (session.libraryError())
        return Body::error;
    if (!session.libraryLoaded() && !_everLoaded)
        return Body::loading;
    return session.library().isEmpty() ? Body::empty : Body::content;
}

// Asks the scopes through their of, then draws. _render is kept apart so that filter changes and
// load results can redraw without passing through here.
void LibraryScreen::rebuild() {
    SessionScope::of(this);
    FeedScope::of(this);
    MivoNav::of(this);
    _render();
}

void LibraryScreen::setStatus(LibraryStatus status) {
    if (_filter.status == status)
        return;
    _filter.status = status;
    _render();
}

void LibraryScreen::toggleFormat(const QString& format) {
    // An unset format equals no text, so the first tap sets it. Tapping the chosen format again
    // clears it, and tapping another replaces it: one format at most is active.
    if (_filter.format == format)
        _filter.format.reset();
    else
        _filter.format = format;
    _render();
}

void LibraryScreen::toggleSort() {
    _filter.byTitle = !_filter.byTitle;
    _render();
}

// Serves both typing in the field and calls from code. The new text is stored before the field is
// touched, so if setting the field reports the same text back, the first test ends the round.
void LibraryScreen::setSearch(const QString& text) {
    if (_filter.search == text)
        return;
    _filter.search = text;
    // When the user typed the text, the field already has it and is left alone.
    if (_search && _search->text() != text)
        _search->setText(text);
    _render();
}

// The order of the shelf stays as chosen, since it hides no book. The stored search is emptied
// before the field, for the same reason as in setSearch.
void LibraryScreen::clearFilters() {
    _filter.status = LibraryStatus::all;
    _filter.format.reset();
    _filter.search.clear();
    if (_search)
        _search->setText(QString());
    _render();
}

// Starts three independent loads. None waits for another, and the page redraws as their results
// come in.
void LibraryScreen::refresh() {
    SessionScope::read(this).loadLibrary(true);
    FeedScope::read(this).loadShelf();
    _loadHighlights();
}

void LibraryScreen::open(const QString& bookId) {
    MivoNav::read(this).go(MivoLinks::bookReader(bookId));
}

// Like pills() and tiles(), gives the widgets of the latest build in the order they were made. The
// stored pointers turn null when a widget is deleted, so those are skipped and callers never get a
// null.
QList<DirectedText*> LibraryScreen::figures() const {
    QList<DirectedText*> shown;
    for (const QPointer<DirectedText>& figure : _figures) {
        if (figure)
            shown << figure;
    }
    return shown;
}

QList<StorePill*> LibraryScreen::pills() const {
    QList<StorePill*> shown;
    for (const QPointer<StorePill>& pill : _pills) {
        if (pill)
            shown << pill;
    }
    return shown;
}

QList<LibraryTile*> LibraryScreen::tiles() const {
    QList<LibraryTile*> shown;
    for (const QPointer<LibraryTile>& tile : _tiles) {
        if (tile)
            shown << tile;
    }
    return shown;
}

void LibraryScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // With a built page, the loading view goes in first and _scroll is cleared, so _render takes
    // the path that builds everything, including the search field with its translated hint. The
    // field gets its text back from _filter. If no page was built yet, only the frame's texts
    // change or the first build follows.
    if (event->type() == QEvent::LocaleChange && _frame) {
        // Every text changes: the page is built anew, the filters stay.
        if (_scroll)
            _frame->setBody(new MivoLoading);
        _scroll.clear();
        _render();
    }
}

void LibraryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds when the width crosses the limit, not on each step of a resize. _renderParts
    // records the new class, so the next event at the same class does nothing. While the loading
    // view is up there are no parts to rebuild.
    if (_compact() != _shownCompact && _scroll)
        _renderParts();
}

bool LibraryScreen::_compact() const {
    return width() < compactBelow;
}

void LibraryScreen::_loadHighlights() {
    runFor(
        this, SessionScope::read(this).api().allAnnotations(),
        [](LibraryScreen& screen, QList<BookAnnotation> highlights) {
            // Until the first answer arrives _highlights has no value, which _upperPart treats
            // like zero.
            screen._highlights = int(highlights.size());
            // Counts the highlights whose note has text, so _notes is never more than _highlights.
            screen._notes = int(std::count_if(highlights.begin(), highlights.end(),
                                              [](const BookAnnotation& highlight) {
                                                  return !highlight.annotation().note().isEmpty();
                                              }));
            screen._render();
        },
        [](LibraryScreen&, std::exception_ptr) {
            // The counts keep what they had.
        });
}

// Called on each render, so it must be cheap and must not start a load twice. A loaded or loading
// library needs nothing. A failed one is left alone too, otherwise each redraw after an error
// would start another attempt; the retry link and the refresh button do that instead.
void LibraryScreen::_scheduleLoad() {
    const AppSession& session = SessionScope::read(this);
    if (session.libraryLoaded() || session.libraryLoading() || session.libraryError() ||
        _loadScheduled)
        return;
    // Several renders before the event loop runs share one timer through this flag.
    _loadScheduled = true;
    // The delay of zero moves the load out of the render that asked for it, so changes it causes
    // can't re-enter a half-finished rebuild. Having the screen as context drops the timer if the
    // screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        _loadScheduled = false;
        // A hidden page starts no load. The flag is already down, so a later render can schedule
        // again.
        if (!isVisible())
            return;
        AppSession& session = SessionScope::read(this);
        // Checked again because another owner may have started or finished the load between
        // scheduling and now.
        if (session.libraryLoaded() || session.libraryLoading() || session.libraryError())
            return;
        session.loadLibrary();
        FeedScope::read(this).loadShelf();
    });
}

void LibraryScreen::_applyFrame() {
    const AppStrings strings = AppStrings::of(this);
    const AppSession& session = SessionScope::read(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::library);
    options.title = strings.text(QStringLiteral("tabLibrary"));
    // An empty list covers both a library without books and one not loaded yet, so the loading
    // view shows the empty subtitle too.
    options.subtitle =
        session.library().isEmpty()
            ? strings.text(QStringLiteral("librarySubtitleEmpty"))
            : strings.text(QStringLiteral("libraryCount"), {{"n", int(session.library().size())}});
    options.showTabs = true;
    _frame->setOptions(options);
    _refresh->setLabel(strings.text(QStringLiteral("refresh")));
    // Off while a load runs, so taps can't pile up requests.
    _refresh->setEnabled(!session.libraryLoading());
}

void LibraryScreen::_render() {
    const AppSession& session = SessionScope::read(this);
    // Has to come before body() is asked, which relies on the flag.
    if (session.libraryLoaded())
        _everLoaded = true;
    _scheduleLoad();
    _applyFrame();
    if (body() == Body::loading) {
        // Swaps the view only when a built page is showing or there is no body. If the loading
        // view is already up it stays, rather than being replaced on each render.
        if (_scroll || _frame->body() == nullptr) {
            _forgetParts();
            _frame->setBody(new MivoLoading);
        }
        return;
    }
    // The column is built once and reused as long as _scroll is set. Later renders skip this
    // block, which is what keeps the scroll view, the search field and its keyboard through filter
    // changes.
    if (!_scroll) {
        _forgetParts();
        const AppStrings strings = AppStrings::of(this);
        auto* content = new PageColumn;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(sectionGap);
        auto* shelfSwitch = new ShelfStoreSwitch(false, this);
        shelfSwitch->setMaximumWidth(switchWidth);
        column->addWidget(shelfSwitch, 0, Qt::AlignLeading);
        _switch = shelfSwitch;
        _upper = holder();
        column->addWidget(_upper);
        auto* search = new MivoSearchField(strings.text(QStringLiteral("librarySearchHint")),
                                           strings.text(QStringLiteral("searchClear")),
                                           MivoColors::surface, content);
        search->setFixedHeight(searchHeight);
        // Set before the signal is connected, so restoring the text can't start another render
        // from inside this one.
        search->setText(_filter.search);
        connect(search, &MivoSearchField::textEdited, this, &LibraryScreen::setSearch);
        column->addWidget(search);
        _search = search;
        // Else the shelf's search, brought into sight.
        mivoSetEntry(search);
        _lower = holder();
        column->addWidget(_lower);
        // Takes up the spare height, so short content stays at the top.
        column->addStretch(1);
        MivoScrollView* view = mivoScrollPage(content);
        _scroll = view;
        _frame->setBody(view);
    }
    _renderParts();
}

// Drops the pointers only and deletes nothing. Once _scroll is empty, the next _render that isn't
// loading builds the column anew.
void LibraryScreen::_forgetParts() {
    _scroll.clear();
    _upper.clear();
    _lower.clear();
    _switch.clear();
    _search.clear();
    _forgetShelfParts();
}

// Each pointer to a widget inside the two holders belongs in this list. Replaced parts are deleted
// later, so a pointer left out would still lead to a hidden widget of the previous build, and the
// lists would mix old and new entries.
void LibraryScreen::_forgetShelfParts() {
    _notice.clear();
    _retry.clear();
    _empty.clear();
    _moreBooks.clear();
    _noMatch.clear();
    _clearFilters.clear();
    _continue.clear();
    _continueTitle.clear();
    _continueRead.clear();
    _highlightsEntry.clear();
    _storeEntry.clear();
    _figures.clear();
    _pills.clear();
    _tiles.clear();
}

// Needs a built column: it uses _upper, _lower and _search without testing them, so callers make
// sure of _scroll first.
void LibraryScreen::_renderParts() {
    _shownCompact = _compact();
    // Must come before the new parts are made, as those fill the same pointers and lists.
    _forgetShelfParts();
    const Body shown = body();
    switch (shown) {
    case Body::error:
        replacePart(_upper, _errorPart());
        replacePart(_lower, nullptr);
        break;
    case Body::empty:
        replacePart(_upper, _emptyPart());
        replacePart(_lower, nullptr);
        break;
    default:
        replacePart(_upper, _upperPart());
        replacePart(_lower, _lowerPart());
        break;
    }
    // The field is hidden rather than removed, so a search typed before an error is still there
    // when the books return.
    _search->setVisible(shown == Body::content);
}

QWidget* LibraryScreen::_errorPart() {
    const AppStrings strings = AppStrings::of(this);
    auto* link = new MivoLink(strings.text(QStringLiteral("tryAgain")));
    connect(link, &MivoPressable::tapped, this,
            [this] { SessionScope::read(this).loadLibrary(true); });
    // Kept apart from the notice, which receives the link as its action.
    _retry = link;
    _notice = new MivoNotice(MivoIcon::cloudOff,
                             strings.error(SessionScope::read(this).libraryError()), true, link);
    return _notice;
}

QWidget* LibraryScreen::_emptyPart() {
    const AppStrings strings = AppStrings::of(this);
    // Filled first and then wrapped in the card at the end of the method, the way the other cards
    // on this page are made.
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(8, 20, 8, 12);
    column->setSpacing(0);
    column->addWidget(new EmptySpines(inside), 0, Qt::AlignHCenter);
    column->addSpacing(22);
    auto* title = centred(strings.text(QStringLiteral("libraryEmpty")),
                          mivoDisplay(this, emptyTitleSize), inside);
    title->setHeading(true);
    column->addWidget(title);
    column->addSpacing(8);
    column->addWidget(centred(strings.text(QStringLiteral("libraryEmptyBody")),
                              MivoText::body().withColor(MivoColors::muted), inside));
    column->addSpacing(24);
    auto* more = new MivoButton(strings.text(QStringLiteral("libraryMoreBooks")),
                                MivoButtonKind::primary, inside);
    more->setIcon(MivoIcon::books);
    connect(more, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::store()); });
    column->addWidget(more, 0, Qt::AlignHCenter);
    _moreBooks = more;
    // An empty shelf's entry: the way to books.
    mivoSetEntry(more);
    _empty = new MivoCard(inside);
    return _empty;
}

QWidget* LibraryScreen::_upperPart() {
    const AppStrings strings = AppStrings::of(this);
    const QList<BookProgress> entries =
        libraryEntries(SessionScope::read(this).library(), FeedScope::read(this).shelf());
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionGap);
    column->addWidget(_statsRow());
    // Without a readable book in progress there is no card, and the highlights entry follows the
    // figures directly.
    if (const std::optional<BookProgress> next = libraryContinue(entries))
        column->addWidget(_continuePart(*next));

    QString line = strings.text(QStringLiteral("libraryHighlightsBody"));
    // With 12 highlights, 3 of them with notes, the text gets n = 12 and m = 3; without notes it
    // gets only n. Before the counts arrive, or when there are none, the general line stays.
    if (_highlights && *_highlights > 0) {
        line = _notes > 0
                   ? strings.text(QStringLiteral("libraryHighlightsNotes"),
                                  {{"n", *_highlights}, {"m", _notes}})
                   : strings.text(QStringLiteral("libraryHighlightsCount"), {{"n", *_highlights}});
    }
    auto* highlights = new LibraryEntryCard({.icon = MivoIcon::highlight,
                                             .iconColor = MivoColors::gold,
                                             .title = strings.text(QStringLiteral("highlightsAll")),
                                             .line = line},
                                            part);
    connect(highlights, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::highlights()); });
    _highlightsEntry = highlights;
    column->addWidget(highlights);
    auto* title =
        new HomeSectionTitle(strings.text(QStringLiteral("libraryShelf")), std::nullopt, part);
    // Adds to the column's spacing of 20, so the shelf's title stands 24 px below the entry above
    // it.
    column->addSpacing(4);
    column->addWidget(title);
    return part;
}

// Counts over the whole library, whatever the filter shows. Fresh books have no figure of their
// own: with 10 books, 3 being read and 2 done, the row shows 10, 3 and 2, and the other 5 appear
// only in the first number.
QWidget* LibraryScreen::_statsRow() {
    const AppStrings strings = AppStrings::of(this);
    const QList<BookProgress> entries =
        libraryEntries(SessionScope::read(this).library(), FeedScope::read(this).shelf());
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    const MivoTextStyle figureStyle = mivoDisplay(this, _compact() ? figureNarrow : figureWide);
    const auto add = [&](qsizetype number, const QString& label) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        auto* figure = centred(strings.number(number), figureStyle, row);
        cell->addWidget(figure);
        cell->addWidget(centred(label, MivoText::caption().withColor(MivoColors::muted), row));
        // The equal stretch gives the three cells equal shares of the row, whatever the length of
        // their labels.
        layout->addLayout(cell, 1);
        _figures << figure;
    };
    add(entries.size(), strings.text(QStringLiteral("libraryStatBooks")));
    add(libraryCount(entries, LibraryStatus::reading),
        strings.text(QStringLiteral("libraryStatReading")));
    add(libraryCount(entries, LibraryStatus::done),
        strings.text(QStringLiteral("libraryStatDone")));
    return row;
}

QWidget* LibraryScreen::_continuePart(const BookProgress& entry) {
    const AppStrings strings = AppStrings::of(this);
    const bool compact = _compact();
    const LibraryBook& book = entry.book();
    CoreApi& api = SessionScope::read(this).api();
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 14 : 24);
    const int coverWidth = compact ? continueCoverCompact : continueCover;
    auto* cover = new MivoBookCover(
        {.coverUrl = book.coverUrl().isEmpty() ? QString() : api.resolve(book.coverUrl()),
         .images = &api.images(),
         .title = book.title(),
         .author = book.author(),
         .radius = continueCoverRadius},
        inside);
    // The height follows from the cover's own proportions at the chosen width, so both sizes keep
    // the same shape.
    cover->setFixedSize(coverWidth, cover->heightForWidth(coverWidth));
    row->addWidget(cover, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(new DirectedText(strings.text(QStringLiteral("libraryContinue")),
                                      MivoText::caption().withColor(MivoColors::goldLabel),
                                      inside));
    auto* title = new DirectedText(book.title(), mivoDisplay(this, compact ? 20 : 26), inside);
    title->setMaxLines(3);
    title->setEllipsis(true);
    texts->addWidget(title);
    _continueTitle = title;
    if (!book.author().isEmpty()) {
        auto* author =
            new DirectedText(book.author(), MivoText::body().withColor(MivoColors::muted), inside);
        author->setMaxLines(1);
        author->setEllipsis(true);
        texts->addWidget(author);
    }
    texts->addSpacing(4);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(12);
    // libraryContinue picks only books with a progress above 0 and below 0.98, so the fallback of
    // 0 is not reached for its choice.
    auto* bar = new MivoProgressBar(entry.progress().value_or(0), continueBar, inside);
    bar->setLabel(book.title());
    bar->setFillColor(MivoColors::blueLight);
    progressRow->addWidget(bar, 1, Qt::AlignVCenter);
    progressRow->addWidget(new DirectedText(strings.text(QStringLiteral("libraryPercentRead"),
                                                         {{"n", libraryPercent(entry.progress())}}),
                                            MivoText::caption().withColor(MivoColors::blueLight),
                                            inside),
                           0, Qt::AlignVCenter);
    texts->addLayout(progressRow);
    texts->addSpacing(8);
    auto* read = new MivoButton(strings.text(QStringLiteral("libraryRead")),
                                MivoButtonKind::primary, inside);
    read->setIcon(MivoIcon::book);
    read->setCompact(compact);
    // Copied because the entry belongs to the caller and is gone by the time the button is tapped.
    const QString bookId = book.id();
    connect(read, &MivoPressable::tapped, this, [this, bookId] { open(bookId); });
    texts->addWidget(read, 0, Qt::AlignLeading);
    _continueRead = read;
    // The page's entry where a book waits to be read on.
    mivoSetEntry(read);
    // Where the cover is taller than the texts, the leftover height goes below the button and the
    // lines stay together at the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* card = new MivoCard(inside);
    if (compact)
        card->setPadding(QMargins(16, 16, 16, 16));
    _continue = card;
    return card;
}

QWidget* LibraryScreen::_lowerPart() {
    const AppStrings strings = AppStrings::of(this);
    AppSession& session = SessionScope::read(this);
    const QList<BookProgress> entries =
        libraryEntries(session.library(), FeedScope::read(this).shelf());
    // Filters the joined entries, while the pills and the figures are worked out from the whole
    // library and so don't shrink with the selection.
    const QList<BookProgress> visible = libraryVisible(entries, _filter);
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionGap);
    column->addWidget(_pillRow());
    // Either the grid or the message fills this place. The pills above stay in both cases, so a
    // filter without results can still be changed.
    if (visible.isEmpty()) {
        column->addWidget(_noMatchPart());
    } else {
        QList<QWidget*> made;
        CoreApi& api = session.api();
        for (const BookProgress& entry : visible) {
            const QString coverUrl = entry.book().coverUrl();
            // Made without a parent, as the grid takes the tiles over below. The cover address is
            // passed as absent, not as an empty text, when the book has none.
            auto* tile = new LibraryTile(
                entry, coverUrl.isEmpty() ? std::nullopt : std::optional(api.resolve(coverUrl)),
                &api.images(), strings);
            connect(tile, &LibraryTile::opened, this, &LibraryScreen::open);
            // Stored twice for different uses: _tiles answers tiles() and is cleared on the next
            // build, while the local list only hands the widgets to the grid.
            _tiles << tile;
            made << tile;
        }
        column->addWidget(new LibraryGrid(made, part));
    }
    auto* store =
        new LibraryEntryCard({.icon = MivoIcon::rosetteDiscountCheck,
                              .iconColor = MivoColors::gold,
                              .title = strings.text(QStringLiteral("libraryStoreHint")),
                              .line = strings.text(QStringLiteral("libraryStoreHintBody"))},
                             part);
    connect(store, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::store()); });
    _storeEntry = store;
    column->addSpacing(8);
    column->addWidget(store);
    return part;
}

QWidget* LibraryScreen::_pillRow() {
    const AppStrings strings = AppStrings::of(this);
    auto* row = new QWidget;
    auto* wrap = new MivoWrapLayout(row, pillGap, pillGap, Qt::AlignLeading);
    // Makes one pill and records it, so pills() follows the order of the calls: the four statuses,
    // the formats, then the order. A tap leads to _render, which replaces this very row; that
    // works because replacePart deletes the old pills later.
    const auto add = [&](const QString& label, bool selected, auto action) {
        auto* pill = new StorePill({.label = label, .selected = selected}, row);
        pill->setCheckedMark(selected);
        connect(pill, &MivoPressable::tapped, this, action);
        wrap->addWidget(pill);
        _pills << pill;
    };
    const struct {
        LibraryStatus status;
        QString label;
    } statuses[] = {{LibraryStatus::all, strings.text(QStringLiteral("libraryFilterAll"))},
                    {LibraryStatus::reading, strings.text(QStringLiteral("libraryFilterReading"))},
                    {LibraryStatus::fresh, strings.text(QStringLiteral("homeBookNew"))},
                    {LibraryStatus::done, strings.text(QStringLiteral("homeBookDone"))}};
    // Exactly one of these is selected, since the filter holds a single status and the table has
    // all four values.
    for (const auto& [status, label] : statuses)
        add(label, _filter.status == status, [this, status] { setStatus(status); });
    const QStringList formats = libraryFormats(SessionScope::read(this).library());
    // With one format or none, no format pills are made.
    if (formats.size() > 1) {
        for (const QString& format : formats)
            add(format.toUpper(), _filter.format == format,
                [this, format] { toggleFormat(format); });
    }
    // Shows the order in use, not the one a tap would switch to. It is passed as unselected in
    // both orders, since it narrows nothing.
    add(strings.text(_filter.byTitle ? QStringLiteral("librarySortTitle")
                                     : QStringLiteral("librarySortRecent")),
        false, [this] { toggleSort(); });
    return row;
}

QWidget* LibraryScreen::_noMatchPart() {
    const AppStrings strings = AppStrings::of(this);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(4, 8, 4, 8);
    column->setSpacing(6);
    auto* title =
        centred(strings.text(QStringLiteral("libraryNoMatch")), MivoText::heading(), inside);
    title->setHeading(true);
    column->addWidget(title);
    column->addWidget(centred(strings.text(QStringLiteral("libraryNoMatchBody")),
                              MivoText::body().withColor(MivoColors::muted), inside));
    // Goes by the same test as the filter itself, so sorting by title alone or a search of nothing
    // but spaces doesn't bring the button.
    if (_filter.active()) {
        column->addSpacing(10);
        auto* clear = new MivoButton(strings.text(QStringLiteral("libraryClearFilters")),
                                     MivoButtonKind::secondary, inside);
        clear->setCompact(true);
        connect(clear, &MivoPressable::tapped, this, &LibraryScreen::clearFilters);
        column->addWidget(clear, 0, Qt::AlignHCenter);
        _clearFilters = clear;
    }
    _noMatch = new MivoCard(inside);
    return _noMatch;
}

} // namespace mivo
