#pragma once

#include <QLayout>

namespace mivo {

// The flowing run of an exercise: items in lines that wrap when the width runs out, from the
// start side of the parent's direction, the items of a line centred on one another. An item
// wider than the line is given the line's width (a long piece of text then wraps inside it);
// hidden items take no room.
class ExerciseFlowLayout : public QLayout {
    Q_OBJECT

public:
    ExerciseFlowLayout(QWidget* parent, int spacing, int lineSpacing);
    ~ExerciseFlowLayout() override;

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
};

} // namespace mivo
