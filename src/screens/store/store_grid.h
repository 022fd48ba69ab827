#pragma once

#include "screens/store/store_display.h"
#include "services/records/store_book.h"
#include "ui/kit/mivo_focus_order.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace mivo {

class StoreBookCard;

// Books as cards in rows, in list order from the start side, with as many columns as the width
// holds (StoreGridLayout). An owned book carries its mark; the grid follows the store, so the
// marks change when the library does. Made with its parent: it reads the store through the scope
// above it. Cards are made anew at each width, after what follows the grid: Tab reads them in
// list order all the same.
class StoreGrid : public QWidget, public MivoFocusParts {
    Q_OBJECT

public:
    explicit StoreGrid(QList<StoreBook> books, QWidget* parent);

    void setBooks(QList<StoreBook> books);
    // The cards as laid out at the grid's width, in list order.
    QList<StoreBookCard*> cards() const;
    QList<QWidget*> focusParts() const override;
    StoreGridLayout gridLayout() const { return StoreGridLayout::forWidth(width()); }

    // Brings the owned marks in line with the store.
    void rebuild();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Makes the cards anew when their width or an owned mark changed, then places them.
    void _arrange();
    void _arrangeAt(const StoreGridLayout& layout);
    // The height of the rows of cards of the width, from the cards made (exact at their width).
    int _heightFor(const StoreGridLayout& layout) const;
    QList<bool> _ownedFlags() const;

    QList<StoreBook> _books;
    QList<QPointer<StoreBookCard>> _cards;
    int _cardWidth = -1;
    QList<bool> _owned;
};

} // namespace mivo
