#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace mivo {

class CategoryTile;
class MivoButton;
class MivoCard;
class MivoIconButton;
class MivoLink;
class MivoNotice;
class MivoScreen;
class MivoSearchField;
class StoreHero;
class StorePill;
class StoreShelf;

// The front page of the book store: the shelf/store switch, a search field, then the store home
// the store controller assembled (quick links, the carousel of featured books, the shelves, the
// topics and a button to the whole list), or a notice when it could not be loaded, or a card
// when the store has nothing to show. It follows the store and asks for a home again when the
// store dropped its own (after a purchase, a claim or a learner's leaving).
class StoreScreen : public QWidget {
    Q_OBJECT

public:
    explicit StoreScreen(QWidget* parent);

    // Follows the store: the body as the store's home and error stand.
    void rebuild();

    MivoScreen* frame() const { return _frame; }
    MivoIconButton* refreshButton() const { return _refresh; }
    // None while the spinner shows.
    MivoSearchField* searchField() const;
    MivoNotice* notice() const;
    MivoLink* noticeLink() const;
    MivoCard* emptyCard() const;
    StoreHero* hero() const;
    QList<StorePill*> quickLinks() const;
    // The shelves shown, those without books included (they take no room).
    QList<StoreShelf*> shelves() const;
    QList<CategoryTile*> topics() const;
    MivoButton* allBooksButton() const;

    // The columns of the topics' grid in the width: 4 from 900 px, 3 from 560, else 2.
    static int topicColumns(int width);

    // Goes to the list of the text's books; nothing for a blank text.
    void search(const QString& text);

private:
    void _renderBody();
    QWidget* _homeSections();
    void _go(const QString& path);
    void _loadAgain(bool force);

    MivoScreen* _frame;
    MivoIconButton* _refresh;
    // The search text outlives the body, which a dropped home replaces by the spinner.
    QString _searchText;
    // What the body shows: "loading", "error", or the home's fingerprint.
    std::optional<QString> _shown;
    bool _reloadPlanned = false;

    QPointer<MivoSearchField> _search;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _noticeLink;
    QPointer<MivoCard> _empty;
    QPointer<StoreHero> _hero;
    QList<QPointer<StorePill>> _quickLinks;
    QList<QPointer<StoreShelf>> _shelves;
    QList<QPointer<CategoryTile>> _topics;
    QPointer<MivoButton> _allBooks;
};

} // namespace mivo
