#include "screens/store/store_grid.h"

#include "app/store_controller.h"
#include "app/store_scope.h"
#include "screens/store/store_book_card.h"
#include "ui/kit/drop_later.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace mivo {

namespace {

// A card's height before one is made at the width: the cover, two title lines, the author and
// the price.
// The width the cards are first made for.
constexpr int firstWidth = 700;

int estimatedCardHeight(int width) {
    return width * 4 / 3 + 10 + 45 + 18 + 4 + 24;
}

} // namespace

StoreGrid::StoreGrid(QList<StoreBook> books, QWidget* parent)
    : QWidget(parent)
    , _books(std::move(books)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    StoreScope::of(this);
    _owned = _ownedFlags();
    // Cards of a first width, so that the heights asked for before the grid is laid out come
    // from real cards.
    _arrangeAt(StoreGridLayout::forWidth(firstWidth));
}

void StoreGrid::setBooks(QList<StoreBook> books) {
    _books = std::move(books);
    _cardWidth = -1; // made anew
    _owned = _ownedFlags();
    _arrange();
    updateGeometry();
}

QList<bool> StoreGrid::_ownedFlags() const {
    const StoreController& store = StoreScope::read(this);
    QList<bool> owned;
    owned.reserve(_books.size());
    for (const StoreBook& book : _books)
        owned.append(store.owns(book.id()));
    return owned;
}

void StoreGrid::rebuild() {
    const QList<bool> owned = _ownedFlags();
    if (owned == _owned)
        return;
    _owned = owned;
    _cardWidth = -1;
    _arrange();
    updateGeometry();
}

QList<StoreBookCard*> StoreGrid::cards() const {
    QList<StoreBookCard*> cards;
    for (const QPointer<StoreBookCard>& card : _cards) {
        if (card)
            cards.append(card);
    }
    return cards;
}

QList<QWidget*> StoreGrid::focusParts() const {
    QList<QWidget*> parts;
    for (StoreBookCard* card : cards())
        parts.append(card);
    return parts;
}

void StoreGrid::_arrange() {
    _arrangeAt(gridLayout());
}

void StoreGrid::_arrangeAt(const StoreGridLayout& layout) {
    if (layout.cardWidth != _cardWidth) {
        for (const QPointer<StoreBookCard>& card : std::as_const(_cards))
            dropLater(card); // one may be inside its own tap
        _cards.clear();
        _cardWidth = layout.cardWidth;
        for (qsizetype i = 0; i < _books.size(); ++i) {
            auto* card = new StoreBookCard(_books[i], _cardWidth, _owned.value(i), this);
            card->show();
            _cards.append(card);
        }
    }
    const QList<StoreBookCard*> shown = cards();
    int y = 0;
    for (qsizetype rowStart = 0; rowStart < shown.size(); rowStart += layout.columns) {
        const qsizetype rowEnd = std::min(shown.size(), rowStart + layout.columns);
        int rowHeight = 0;
        for (qsizetype i = rowStart; i < rowEnd; ++i)
            rowHeight = std::max(rowHeight, shown[i]->naturalHeight());
        for (qsizetype i = rowStart; i < rowEnd; ++i) {
            const int x = int(i - rowStart) * (layout.cardWidth + StoreGridLayout::gap);
            shown[i]->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width(), 1),
                                                     QRect(x, y, layout.cardWidth, rowHeight)));
        }
        y += rowHeight + StoreGridLayout::rowGap;
    }
}

int StoreGrid::_heightFor(const StoreGridLayout& layout) const {
    const QList<StoreBookCard*> shown = cards();
    const bool made = layout.cardWidth == _cardWidth && shown.size() == _books.size();
    int height = 0;
    for (qsizetype rowStart = 0; rowStart < _books.size(); rowStart += layout.columns) {
        const qsizetype rowEnd = std::min(_books.size(), rowStart + layout.columns);
        int rowHeight = 0;
        for (qsizetype i = rowStart; i < rowEnd; ++i) {
            int card = estimatedCardHeight(layout.cardWidth);
            if (made)
                card = shown[i]->naturalHeight();
            else if (i < shown.size() && _cardWidth >= 0)
                // The cover grows with the width; the texts stay about as they are.
                card = shown[i]->naturalHeight() - _cardWidth * 4 / 3 + layout.cardWidth * 4 / 3;
            rowHeight = std::max(rowHeight, card);
        }
        height += rowHeight + (rowEnd < _books.size() ? StoreGridLayout::rowGap : 0);
    }
    return height;
}

QSize StoreGrid::sizeHint() const {
    return {700, heightForWidth(700)};
}

int StoreGrid::heightForWidth(int width) const {
    return _heightFor(StoreGridLayout::forWidth(width));
}

void StoreGrid::resizeEvent(QResizeEvent*) {
    const bool remade = gridLayout().cardWidth != _cardWidth;
    _arrange();
    if (remade)
        updateGeometry(); // the exact heights of the new cards
}

bool StoreGrid::event(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        _cardWidth = -1; // the badges and marks stand at the other corners
        _arrange();
    }
    return QWidget::event(event);
}

} // namespace mivo
