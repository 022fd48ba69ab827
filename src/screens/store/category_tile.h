#pragma once

#include "services/records/store_category.h"
#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// A topic of the store: a tile in the category's pastel with its name at the top and its number
// of books at the bottom, outlined under the pointer. A tap lists the category's books. Made with
// its parent: it navigates through the scope above it.
class CategoryTile : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int minimumTileHeight = 92;
    static constexpr int hoverMilliseconds = 140;

    CategoryTile(const StoreCategory& category, QWidget* parent);

    const StoreCategory& category() const { return _category; }
    QColor fill() const;
    // The outline's opacity now: 0.25 under the pointer, 0 otherwise (moving over 140 ms).
    qreal outlineOpacity() const;
    const QString& countText() const { return _count; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    StoreCategory _category;
    QString _name;
    QString _count;
    MivoAnimatedValue* _outline;
};

} // namespace mivo
