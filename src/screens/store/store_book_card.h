#pragma once

#include "services/records/store_book.h"
#include "ui/kit/mivo_pressable.h"

class QVariantAnimation;

namespace mivo {

class MivoBookCover;
class StoreTag;

// A book of the store as a card of fixed width: the cover with the book's badge at its start
// corner and, for an owned book, a blue check at its end-bottom corner; the title (two lines at
// most), the author, and "owned" or the price. Under the pointer the card grows to 1.02 over
// 140 ms. A tap opens the book's page. Made with its parent: it reads the session and the
// navigation through the scopes above it.
class StoreBookCard : public MivoPressable {
    Q_OBJECT

public:
    static constexpr qreal hoverScale = 1.02;
    static constexpr int hoverMilliseconds = 140;

    StoreBookCard(const StoreBook& book, int width, bool owned, QWidget* parent = nullptr);

    const StoreBook& book() const { return _book; }
    bool owned() const { return _owned; }
    // The size of the title on a made cover: 18 from a width of 150, else 15.
    static qreal coverTitleSize(int width);
    MivoBookCover* cover() const { return _cover; }
    // The badge on the cover; none when the book has none.
    StoreTag* badge() const { return _badge; }
    // The height the card's content takes at its width.
    int naturalHeight() const;

    QSize sizeHint() const override { return {_width, naturalHeight()}; }
    // The scale the card is painted at now.
    qreal scale() const { return _scale; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    void _hover(bool hovered);
    void _showScale(qreal scale);

    StoreBook _book;
    bool _owned;
    int _width;
    MivoBookCover* _cover;
    StoreTag* _badge = nullptr;
    QVariantAnimation* _grow;
    qreal _scale = 1;
};

} // namespace mivo
