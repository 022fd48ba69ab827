#pragma once

#include <QList>
#include <QRectF>

namespace mivo {

// A row of painted items (an icon, a gap, a label) written from the start side to the end side
// and placed in a box in the visual order of a direction. One item may shrink when the row is
// too wide for the box: the label that an ellipsis then cuts.
class MivoRow {
public:
    // Adds an item of the width; gives its index.
    int add(qreal width);
    // Adds the item that gives up width when the row does not fit.
    int addShrinking(qreal width);
    void addGap(qreal width);

    // The width the row needs.
    qreal width() const;
    // The items' rectangles inside the box, each as high as the box, the row aligned by the
    // alignment (Qt::AlignLeading, Qt::AlignHCenter or Qt::AlignTrailing).
    QList<QRectF> place(const QRectF& box, Qt::Alignment alignment,
                        Qt::LayoutDirection direction) const;

private:
    struct Item {
        qreal width;
        bool shrinks;
        bool isGap;
    };

    QList<Item> _items;
    int _count = 0; // items that are not gaps
};

} // namespace mivo
