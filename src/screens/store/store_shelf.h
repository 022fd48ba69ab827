#pragma once

#include "services/records/store_book.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QScrollArea;

namespace mivo {

class HomeSectionTitle;
class StoreBookCard;

// A titled row of book cards (148 wide) that scrolls sideways, with an optional subtitle and a
// "see all" action at the title's end. A shelf without books takes no room at all, its title
// included. It follows the store, so the owned marks change when the library does. Made with its
// parent: it reads the store through the scope above it.
class StoreShelf : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 148;
    static constexpr int cardGap = 14;

    struct Inputs {
        QString title{};
        std::optional<QString> subtitle{};
        QList<StoreBook> books{};
        // Shows the "storeSeeAll" action; seeAll() is emitted on a tap.
        bool seeAll = false;
    };

    StoreShelf(Inputs inputs, QWidget* parent);

    QList<StoreBookCard*> cards() const;
    // None without books.
    HomeSectionTitle* title() const { return _title; }
    QScrollArea* row() const { return _scroll; }

    // Brings the owned marks in line with the store.
    void rebuild();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void seeAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _makeCards();

    Inputs _inputs;
    QList<bool> _owned;
    HomeSectionTitle* _title = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _rowContent = nullptr;
    QHBoxLayout* _rowLayout = nullptr;
    QList<QPointer<StoreBookCard>> _cards;
};

} // namespace mivo
