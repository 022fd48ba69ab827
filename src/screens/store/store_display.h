#pragma once

#include "ui/kit/mivo_book_cover.h"

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace mivo {

class AppStrings;
class StoreBook;

// A badge on a book's cover: its text and colours (a StoreTag shows it).
struct StoreBadge {
    QString text;
    QColor background;
    QColor foreground;

    bool operator==(const StoreBadge&) const = default;
};

// The one badge a book carries, by the first rule that holds: "storeOff" with the discount in
// whole percent when it is at least 1, "storeFreeTag" for a free book, "storeNewTag" for a new
// one; otherwise none (an empty list).
QList<StoreBadge> storeBadges(const AppStrings& strings, const StoreBook& book);

// The language code of the widget's interface ("fa" or "en").
QString languageOf(const QWidget* context);

// The width the store's pages have for their content: the window's width, less the side bar's
// 290 when the window is wide enough to show it.
qreal storeContentWidth(const QWidget* context);

// The kit cover of a store book: its picture through the session's client when it has one (the
// made pastel cover otherwise), the title in the interface language, the author, the corner
// radius and the size of the title on a made cover.
MivoBookCover::Inputs storeCoverInputs(const QWidget* context, const StoreBook& book,
                                       qreal titleSize, qreal radius = 14);
MivoBookCover* storeCover(const QWidget* context, const StoreBook& book, qreal titleSize,
                          qreal radius = 14);

// The count on the cart button: the number up to 99 (Persian digits in Persian), "99+" above.
QString cartCountText(const AppStrings& strings, int count);

// How the store's grid lays out its cards in the width it has: 6 columns from 980 px, 5 from
// 700, 4 from 480, else 2; 16 px between the cards of a row and 26 between rows.
struct StoreGridLayout {
    static constexpr int gap = 16;
    static constexpr int rowGap = 26;

    int columns;
    int cardWidth;

    static StoreGridLayout forWidth(int width);
};

} // namespace mivo
