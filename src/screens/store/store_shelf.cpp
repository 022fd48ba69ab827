/*
 * Builds a sideways-scrolling row of book cards under a section title, and remakes just the cards
 * when the store's ownership answers change. The constructor lays out the title, the optional
 * subtitle and the scroll area once, takes a snapshot of the owned flags and leaves the cards to
 * _makeCards(). A later rebuild() takes a new snapshot and compares it with the kept one. Without
 * books the constructor stops before it makes a child, so rebuild() and both size hints test for
 * that case first.
 */
#include "screens/store/store_shelf.h"

#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "screens/store/sideways_row.h"
#include "screens/store/store_book_card.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

// Room above and below the cards, so that a card grown under the pointer and its focus ring are
// not cut by the row.
constexpr int growRoom = 6;
// The subtitle stands this much closer to the title than the title's own spacing.
constexpr int subtitleRaise = 6;
// Between the subtitle and the cards.
constexpr int subtitleGap = 6;

// One flag per book, in book order, so that two results can be compared whole: three books with
// the second owned give {false, true, false}.
QList<bool> ownedFlags(const StoreController& store, const QList<StoreBook>& books) {
    QList<bool> owned;
    for (const StoreBook& book : books)
        owned.append(store.owns(book.id()));
    return owned;
}

} // namespace

StoreShelf::StoreShelf(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (_inputs.books.isEmpty()) {
        // Nothing to show: no room, no title.
        setFixedHeight(0);
        hide();
        // The title, the scroll area and the row layout stay null from here on.
        return;
    }
    const AppStrings strings = AppStrings::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _title = new HomeSectionTitle(
        _inputs.title,
        _inputs.seeAll ? std::optional(strings.text(QStringLiteral("storeSeeAll"))) : std::nullopt,
        this);
    connect(_title, &HomeSectionTitle::actionTapped, this, &StoreShelf::seeAll);
    column->addWidget(_title);
    if (_inputs.subtitle) {
        // Drawn closer to the title; the room it leaves stays below it.
        QMargins titleMargins = _title->layout()->contentsMargins();
        // A bottom margin of 10 becomes 4; one of 4 stops at 0 instead of going negative.
        titleMargins.setBottom(std::max(0, titleMargins.bottom() - subtitleRaise));
        _title->layout()->setContentsMargins(titleMargins);
        column->addWidget(new DirectedText(*_inputs.subtitle, MivoText::small(), this));
        column->addSpacing(subtitleRaise + subtitleGap);
    }

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    // The row keeps the width its cards need, set by the layout's fixed size constraint below, so
    // it can grow wider than the view and scroll.
    _scroll->setWidgetResizable(false);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _rowContent = new QWidget;
    _rowLayout = new QHBoxLayout(_rowContent);
    _rowLayout->setContentsMargins(0, growRoom, 0, growRoom);
    _rowLayout->setSpacing(0);
    _rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    _scroll->setWidget(_rowContent);
    _rowContent->setAutoFillBackground(false); // setWidget fills it: the page shows through
    column->addWidget(_scroll);

    _owned = ownedFlags(StoreScope::of(this), _inputs.books);
    _makeCards();
}

void StoreShelf::_makeCards() {
    for (const QPointer<StoreBookCard>& card : std::as_const(_cards))
        dropLater(card); // one may be inside its own tap
    _cards.clear();
    // Deleting a taken item frees the item or spacing, not the card widget, which dropLater() was
    // given above.
    while (QLayoutItem* item = _rowLayout->takeAt(0))
        delete item;
    int height = 0;
    for (qsizetype i = 0; i < _inputs.books.size(); ++i) {
        auto* card = new StoreBookCard(_inputs.books[i], cardWidth, _owned.value(i), _rowContent);
        _rowLayout->addWidget(card, 0, Qt::AlignTop);
        card->installEventFilter(this);
        _rowLayout->addSpacing(cardGap);
        _cards.append(card);
        height = std::max(height, card->naturalHeight());
    }
    // The tallest card decides, with growRoom counted twice: 250 gives a row of 262.
    _scroll->setFixedHeight(height + 2 * growRoom);
    _rowContent->adjustSize();
    updateGeometry();
}

bool StoreShelf::eventFilter(QObject* watched, QEvent* event) {
    // The cast holds because _makeCards() installs this filter on cards alone. The event is passed
    // on, so the card still handles its focus.
    if (event->type() == QEvent::FocusIn)
        bringIntoSight(_scroll, static_cast<QWidget*>(watched));
    return QWidget::eventFilter(watched, event);
}

void StoreShelf::rebuild() {
    if (_inputs.books.isEmpty())
        return;
    const QList<bool> owned = ownedFlags(StoreScope::read(this), _inputs.books);
    // With unchanged flags the cards stay, and so does the focus that one of them may hold.
    if (owned == _owned)
        return;
    _owned = owned;
    _makeCards();
}

QList<StoreBookCard*> StoreShelf::cards() const {
    QList<StoreBookCard*> cards;
    // The pointers are guarded: a card deleted elsewhere is left out, not returned as null.
    for (const QPointer<StoreBookCard>& card : _cards) {
        if (card)
            cards.append(card);
    }
    return cards;
}

QSize StoreShelf::sizeHint() const {
    if (_inputs.books.isEmpty())
        return {0, 0};
    return QWidget::sizeHint();
}

QSize StoreShelf::minimumSizeHint() const {
    if (_inputs.books.isEmpty())
        return {0, 0};
    // Zero width lets the shelf get narrower than its cards, which then scroll.
    return {0, QWidget::minimumSizeHint().height()};
}

} // namespace mivo
