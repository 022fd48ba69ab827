#pragma once

#include "services/records/store_book.h"
#include "ui/kit/mivo_pressable.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPauseAnimation;
class QVariantAnimation;

namespace mivo {

class MivoBookCover;

// One page of the store's carousel: a pastel card with the book's badge text, title, author and
// price at the start side and its tilted cover at the end side. A tap opens the book's page; a
// drag sideways is a swipe, never a tap. Made with its parent: it reads the store and the
// navigation through the scopes above it.
class StoreHeroSlide : public MivoPressable {
    Q_OBJECT

public:
    StoreHeroSlide(const StoreBook& book, bool compact, QWidget* parent);

    const StoreBook& book() const { return _book; }
    bool compact() const { return _compact; }
    // The text of the chip above the title.
    QString chipText() const;

signals:
    // A drag sideways ended: towards the end side (`forward`) or back towards the start.
    void swiped(bool forward);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StoreBook _book;
    bool _compact;
    MivoBookCover* _cover;
    QPointF _pressedAt;
    bool _dragged = false;
};

// The store's carousel of featured books: one slide per book, moving on by itself every 7 s
// while it has more than one book, nobody holds a slide and the keyboard is elsewhere, and dots
// to pick a page. Only the page shown is a Tab stop. The wait runs on the animation clock; under
// reduced motion a page change jumps.
class StoreHero : public QWidget {
    Q_OBJECT

public:
    static constexpr int advanceMilliseconds = 7000;
    static constexpr int slideMilliseconds = 420;
    static constexpr int dotMilliseconds = 300;
    static constexpr int compactHeight = 232;
    static constexpr int fullHeight = 300;
    // Below this content width the carousel is compact.
    static constexpr int compactBelow = 640;

    StoreHero(QList<StoreBook> featured, QWidget* parent);
    ~StoreHero() override;

    int index() const { return _index; }
    bool compact() const { return _compact; }
    // The auto-advance is waiting for its next step.
    bool isAdvancing() const;
    QList<StoreHeroSlide*> slides() const;
    // One per book, when there is more than one.
    QList<MivoPressable*> dots() const;
    // The height of the pages.
    int pageHeight() const { return _compact ? compactHeight : fullHeight; }
    // Shows the page, animated over `milliseconds` unless motion is reduced.
    void goTo(int page, int milliseconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Cancels the wait and, with more than one book, starts a new one of a full period.
    void _restart();
    void _stop();
    void _tick();
    void _setIndex(int index);
    // The keyboard's focus is on a page or a dot.
    bool _holdsKeyboard() const;
    void _place();
    void _placeDots();
    void _build();

    QList<StoreBook> _featured;
    bool _compact = false;
    int _index = 0;
    // Where the pages stand, in pages from the first.
    qreal _offset = 0;
    QWidget* _pages;
    QList<QPointer<StoreHeroSlide>> _slides;
    QList<QPointer<MivoPressable>> _dots;
    QPauseAnimation* _advance = nullptr;
    QVariantAnimation* _slide;
};

} // namespace mivo
