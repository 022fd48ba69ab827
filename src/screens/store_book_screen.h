#pragma once

#include "screens/store/store_shelf.h"
#include "services/records/store_book.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_scroll_view.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace mivo {

class AppStrings;
class BrowserLauncher;
class MivoScreen;

// One book's store page, "/store/book/" + its id or slug: cover, titles, facts, price and the
// one action that fits the learner's position towards the book (read, claim, view the cart, or
// buy now and add to the cart), the description, the details and two shelves (more by the
// author, related books). Below 760 px of store content the page is narrow: the head stacks and
// a bar at the bottom holds the price and the main action. The page follows the store and the
// session, so the action changes after a purchase or a claim.
class StoreBookScreen : public QWidget {
    Q_OBJECT

public:
    // Narrow below this store content width.
    static constexpr int wideFrom = 760;
    static constexpr int maxWidth = 1180;
    // A longer description offers "show more".
    static constexpr int shortDescription = 260;

    StoreBookScreen(QString slug, QWidget* parent);
    ~StoreBookScreen() override;

    // The book's address name, as the route gave it.
    const QString& slug() const { return _slug; }

    // Follows the store and the session; the body is built again only when what it shows has
    // changed, the busy state is applied to the buttons in place.
    void rebuild();

    const std::optional<StoreBook>& book() const { return _book; }
    const std::exception_ptr& error() const { return _error; }
    bool busy() const { return _busy; }
    bool narrow() const;

    MivoScreen* frame() const { return _frame; }
    // The parts as last built; none where the body does not show them.
    MivoNotice* notice() const { return _notice; }
    MivoLink* retryLink() const { return _retry; }
    // Every action button shown, the bottom bar's first, in order.
    QList<MivoButton*> actionButtons() const;
    QWidget* bottomBar() const { return _bottomBar; }
    MivoButton* sampleButton() const { return _sampleButton; }
    MivoLink* moreLink() const { return _moreLink; }
    // The captions of the fact chips, in order.
    QStringList facts() const { return _factTexts; }
    // The owned mark of the buy card, when shown.
    QWidget* ownedMark() const { return _ownedMark; }
    StoreShelf* moreByAuthor() const { return _moreBy; }
    StoreShelf* related() const { return _related; }
    const QList<StoreBook>& moreByAuthorBooks() const { return _moreByBooks; }
    const QList<StoreBook>& relatedBooks() const { return _relatedBooks; }

    // Where samples open; the desktop's URL handler unless a test sets another.
    void setBrowserLauncher(std::shared_ptr<BrowserLauncher> launcher);

    // A file size in megabytes ("5.0 MB", "15 MB"); none when unknown or not above 0.
    static std::optional<QString> _bytes(std::optional<qint64> size, const AppStrings& strings);

    void _load();
    void _loadMore(StoreBook book);
    void _add(bool thenOpenCart = false);
    void _claim();
    void _sample(const StoreBook& book);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Role { read, claim, viewCart, buyNow, addToCart };
    struct Action {
        QPointer<MivoButton> button;
        Role role;
    };

    void _applyBook(StoreBook book);
    void _applyFailure(std::exception_ptr failure);
    void _applyShelves(QList<StoreBook> moreBy, QList<StoreBook> related);
    void _endBusy();
    // Notes whether the learner pressed an action from the keyboard (it holds the focus), so
    // that the focus comes back to the actions once they are usable again or made anew.
    void _noteFocusedAction();
    void _restoreActionFocus();
    static QCoro::Task<> _addTask(QPointer<StoreBookScreen> screen, StoreBook book, bool known,
                                  bool thenOpenCart);
    static QCoro::Task<> _claimTask(QPointer<StoreBookScreen> screen, StoreBook book);
    static QCoro::Task<> _moreTask(QPointer<StoreBookScreen> screen, StoreBook book);
    void _applyFrame();
    void _render();
    void _applyBusy();
    void _forgetParts();
    // The action buttons of the book, the main one first.
    QList<Action> _actions(const StoreBook& book);
    QWidget* _content(const StoreBook& book, bool narrow);
    QWidget* _head(const StoreBook& book, bool narrow, QWidget* parent);
    QWidget* _buyCard(const StoreBook& book, bool narrow, QWidget* parent);
    QWidget* _about(const StoreBook& book, QWidget* parent);
    QWidget* _details(const StoreBook& book, QWidget* parent);
    QWidget* _bar(const StoreBook& book);
    bool _owns() const;
    bool _inCart() const;

    QString _slug;
    std::optional<StoreBook> _book;
    std::exception_ptr _error;
    QList<StoreBook> _moreByBooks;
    QList<StoreBook> _relatedBooks;
    bool _busy = false;
    bool _buyingNow = false;
    bool _expanded = false;
    std::optional<Role> _focusedRole; // the role of the action pressed with the focus on it
    // Raised by every change of what the body shows.
    int _version = 0;
    QString _shown;
    std::shared_ptr<BrowserLauncher> _launcher;

    MivoScreen* _frame = nullptr;
    QWidget* _host = nullptr;
    QPointer<MivoScrollView> _scroll;
    QPointer<QWidget> _bottomBar;
    QPointer<MivoNotice> _notice;
    QPointer<MivoLink> _retry;
    QPointer<MivoButton> _sampleButton;
    QPointer<MivoLink> _moreLink;
    QPointer<QWidget> _ownedMark;
    QPointer<StoreShelf> _moreBy;
    QPointer<StoreShelf> _related;
    QStringList _factTexts;
    QList<Action> _shownActions;
};

} // namespace mivo
