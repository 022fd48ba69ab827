#pragma once

#include "services/records/store_book.h"

#include <QWidget>

namespace mivo {

// A book's price: "free" in gold for a free book; otherwise the price with the word "toman" on
// one baseline (gold while on sale) and, for a book on sale, the list price struck through beside
// them, wrapping under them when the width is short. `large` for the book page.
class StorePrice : public QWidget {
    Q_OBJECT

public:
    StorePrice(const StoreBook& book, bool large = false, QWidget* parent = nullptr);

    // The texts as shown, in reading order (for tests and screen readers).
    QStringList texts() const;
    // Whether the struck list price stands on a line of its own at the width.
    bool wrapsAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece;
    QList<Piece> _pieces() const;

    StoreBook _book;
    bool _large;
};

} // namespace mivo
