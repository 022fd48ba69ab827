#pragma once

#include <QLayout>

namespace mivo {

// Items in rows that wrap onto further lines when the width runs out, in the reading order of
// the parent's direction and aligned within each line to the start, centre or end side.
class MivoWrapLayout : public QLayout {
    Q_OBJECT

public:
    MivoWrapLayout(QWidget* parent, int spacing, int lineSpacing, Qt::Alignment alignment);
    ~MivoWrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in the rectangle (placing them only when asked); gives the height used.
    int _arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> _items;
    int _spacing;
    int _lineSpacing;
    Qt::Alignment _alignment;
};

} // namespace mivo
