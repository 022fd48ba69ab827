#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace mivo {

// Tiles in rows from the start side: 6 columns from 980 px on, 5 from 700, 4 from 480, else 2;
// 16 px between tiles and 28 between rows, each row as high as its tallest tile.
class LibraryGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 16;
    static constexpr int rowGap = 28;

    // Takes the tiles over.
    explicit LibraryGrid(const QList<QWidget*>& tiles, QWidget* parent = nullptr);

    // The width of one tile in a grid of the width.
    static int tileWidth(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Places the tiles at the width when asked; gives the height they take.
    int _arrange(int width, bool place) const;

    QList<QPointer<QWidget>> _tiles;
};

} // namespace mivo
