#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace mivo {

// The tiles of the home reading row: five from 640 px on, three below, each a share of the width
// for that many however many there are, 14 px apart; tiles beyond that many are hidden.
class BookTiles : public QWidget {
    Q_OBJECT

public:
    static constexpr int manyFrom = 640;
    static constexpr int gap = 14;

    // Takes the tiles over.
    explicit BookTiles(const QList<QWidget*>& tiles, QWidget* parent = nullptr);

    // How many tiles a row holds at the width.
    static int perRow(int width) { return width >= manyFrom ? 5 : 3; }
    static qreal tileWidth(int width);

    QList<QWidget*> tiles() const;
    // The tiles shown at the widget's width.
    QList<QWidget*> shownTiles() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int _arrange(int width, bool place) const;

    QList<QPointer<QWidget>> _tiles;
};

} // namespace mivo
