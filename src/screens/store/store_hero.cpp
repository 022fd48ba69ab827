/*
 * Shows the featured books as wide pages side by side, one in view, with dots below when there are
 * several. A swipe, a tap on a dot and the timed _tick all end in goTo: it sets _index at once,
 * which moves dots and focus, and then lets _slide run _offset to the same page, from which _place
 * positions the slides. The hero filters the events of its slides and dots, so a press or focus
 * stops the timed advance and its end starts a fresh wait. _build makes slides and dots together,
 * so their positions match the list of books.
 */
#include "screens/store/store_hero.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "l10n/app_strings.h"
#include "l10n/store_texts.h"
#include "screens/store/store_display.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/motion.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal slideRadius = 28;
// About 2.9 degrees.
constexpr qreal tilt = 0.05; // radian
// The area that takes the tap; the pill painted in it is 8 px high and at most 22 wide.
constexpr int dotBox = 24;
constexpr int dotHeight = 8;
constexpr int dotWide = 22;
constexpr int dotNarrow = 8;
constexpr int dotMilliseconds = 200;
constexpr int dotsGap = 8;
constexpr int slidePadding = 28;
constexpr int compactPadding = 18;

QColor ofInk(qreal opacity) {
    return mivoFaded(MivoColors::onPastel, opacity);
}

// A dot under the carousel: a pill that is wide and light for the page shown. Screen readers
// hear which slide of how many it shows (the page itself is heard as its book), and the dot of
// the page shown as selected.
class HeroDot : public MivoPressable {
public:
    HeroDot(const QString& slide, bool current, QWidget* parent)
        : MivoPressable(parent)
        , _width(new MivoAnimatedValue(this, current ? dotWide : dotNarrow, dotMilliseconds))
        , _color(new MivoAnimatedValue(this, current ? MivoColors::text : MivoColors::line,
                                       dotMilliseconds)) {
        setLabel(slide);
        setSelectedMark(current);
        setBorderRadius(MivoCorners::all(8));
        setFixedSize(dotBox, dotBox);
    }

    // Sets targets only: width and colour run there from what is painted now, so a quick change of
    // page does not make the dot jump.
    void setCurrent(bool current) {
        setSelectedMark(current);
        _width->setTarget(current ? dotWide : dotNarrow);
        _color->setTarget(current ? MivoColors::text : MivoColors::line);
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState&) override {
        const qreal width = _width->value<qreal>();
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color->value<QColor>());
        // Centred in the box, so the pill grows to both sides while the dot keeps its place: 22
        // wide it starts at x = 1, 8 wide at x = 8.
        const QRectF pill((dotBox - width) / 2, (dotBox - dotHeight) / 2.0, width, dotHeight);
        painter.drawRoundedRect(pill, dotHeight / 2.0, dotHeight / 2.0);
    }

private:
    MivoAnimatedValue* _width;
    MivoAnimatedValue* _color;
};

} // namespace

// --- StoreHeroSlide ------------------------------------------------------------------------------

StoreHeroSlide::StoreHeroSlide(const StoreBook& book, bool compact, QWidget* parent)
    : MivoPressable(parent)
    , _book(book)
    , _compact(compact)
    , _cover(storeCover(this, book, 16)) {
    // The cover is painted tilted from its picture; the widget itself stays out of sight.
    _cover->setParent(this);
    _cover->hide();
    // No layout holds the cover, so it gets its size by hand, three to four: 112 by 149 compact,
    // 176 by 234 full. paintContent takes its measures from this size.
    _cover->resize(_compact ? 112 : 176, (_compact ? 112 : 176) * 4 / 3);
    setLabel(book.titleFor(languageOf(this)));
    setBorderRadius(MivoCorners::all(slideRadius));
    setPressScale(1);
    connect(this, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::storeBook(_book.slug())); });
}

// Follows the same order as storeBadges, but ends in a text for books without a badge, so the chip
// has a text key in each case.
QString StoreHeroSlide::chipText() const {
    const AppStrings strings = AppStrings::of(this);
    if (_book.percentOff() >= 1)
        return strings.text(QStringLiteral("storeOff"),
                            {{QStringLiteral("n"), _book.percentOff()}});
    if (_book.free())
        return strings.text(QStringLiteral("storeFreeTag"));
    if (_book.isNew())
        return strings.text(QStringLiteral("storeNewArrivals"));
    return strings.text(QStringLiteral("storeBestSellers"));
}

void StoreHeroSlide::mousePressEvent(QMouseEvent* event) {
    // Kept in global coordinates: the slide itself may be moving under the pointer, which would
    // falsify a distance measured in its own.
    _pressedAt = event->globalPosition();
    _dragged = false;
    MivoPressable::mousePressEvent(event);
}

void StoreHeroSlide::mouseMoveEvent(QMouseEvent* event) {
    // Once set, it holds until the release: a pointer that goes past the drag distance and comes
    // back still ends a swipe, not a tap. Only the sideways distance counts.
    if (!_dragged &&
        std::abs(event->globalPosition().x() - _pressedAt.x()) >= QApplication::startDragDistance())
        _dragged = true;
    MivoPressable::mouseMoveEvent(event);
}

void StoreHeroSlide::mouseReleaseEvent(QMouseEvent* event) {
    if (!_dragged) {
        MivoPressable::mouseReleaseEvent(event);
        return;
    }
    // A swipe: the press ends as if released far away, so the card takes no tap.
    const QPointF away(-10000, -10000);
    QMouseEvent outside(event->type(), away, mapToGlobal(away), event->button(), event->buttons(),
                        event->modifiers());
    // The base class saw the press, so it must see a release too, or it would stay pressed.
    MivoPressable::mouseReleaseEvent(&outside);
    const qreal moved = event->globalPosition().x() - _pressedAt.x();
    // Towards the start side shows the next page: left in left-to-right, right in right-to-left.
    const bool forward = layoutDirection() == Qt::RightToLeft ? moved > 0 : moved < 0;
    _dragged = false;
    emit swiped(forward);
}

// Works in three steps: the background and the tilted cover, then the measuring of the texts, then
// their painting. The texts are measured first because their heights together decide where the
// column begins. Boxes are worked out for left-to-right and mirrored where they are used.
void StoreHeroSlide::paintContent(QPainter& painter, const MivoPressState&) {
    const AppStrings strings = AppStrings::of(this);
    const QString language = languageOf(this);
    const QString title = _book.titleFor(language);
    const Qt::LayoutDirection direction = layoutDirection();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoBookCover::pastelFor(title, _book.author()));
    painter.drawRoundedRect(QRectF(rect()), slideRadius, slideRadius);

    const int padding = _compact ? compactPadding : slidePadding;
    const QSize coverSize = _cover->size();
    const int gap = _compact ? 14 : 24;
    // Left to right, then mirrored: the text at the start, the cover at the end.
    const QRectF coverBox(width() - padding - coverSize.width(),
                          (height() - coverSize.height()) / 2.0, coverSize.width(),
                          coverSize.height());
    // What the cover and the gap leave over. A full slide 800 wide has its cover at 800 - 28 - 176
    // = 596, so the text gets 596 - 24 - 28 = 544 px from x = 28.
    const QRectF textBox(padding, padding, coverBox.left() - gap - padding, height() - 2 * padding);
    // Keeps the distance to the edge and swaps the side: a box that ends 28 px before the right
    // edge starts 28 px from the left one.
    const auto mirrored = [&](const QRectF& box) {
        return direction == Qt::RightToLeft
                   ? QRectF(width() - box.right(), box.top(), box.width(), box.height())
                   : box;
    };

    // The cover, tilted towards the text, over a soft shadow.
    {
        const QRectF box = mirrored(coverBox);
        painter.save();
        // The origin goes to the middle of the cover, so that it turns about its own centre;
        // restore() below brings back the upright system for the texts.
        painter.translate(box.center());
        painter.rotate((direction == Qt::RightToLeft ? tilt : -tilt) * 180 / M_PI);
        const QRectF local(-box.width() / 2, -box.height() / 2, box.width(), box.height());
        // Eight rounded boxes, 3 to 24 px larger than the cover, lie over each other, each with an
        // alpha of 7 (255 * 0.25 / 8, cut to a whole number). Where more of them overlap the
        // shadow is darker, so it fades outwards.
        for (int ring = 0; ring < 8; ++ring) {
            const qreal grow = 24.0 * (ring + 1) / 8;
            painter.setBrush(QColor(0, 0, 0, int(255 * 0.25 / 8)));
            painter.drawRoundedRect(
                local.translated(0, 12).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                14 + grow / 2, 14 + grow / 2);
        }
        // Made in device pixels to stay sharp on dense screens, and cleared because a new pixmap
        // holds undefined content. The render flags leave out the window background, which would
        // otherwise fill the area around the cover's rounded corners.
        QPixmap picture(_cover->size() * devicePixelRatio());
        picture.setDevicePixelRatio(devicePixelRatio());
        picture.fill(Qt::transparent);
        _cover->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.drawPixmap(local.toRect(), picture);
        painter.restore();
        // The hidden cover's updates do not repaint the slide, so it looks again every 250 ms
        // while the picture loads. The timer is tied to the slide and does not fire once it is
        // gone.
        if (_cover->isLoading())
            QTimer::singleShot(250, this, qOverload<>(&QWidget::update));
    }

    // The text column, centred vertically, from the start.
    const QRectF column = mirrored(textBox);
    const MivoTextStyle chipStyle = MivoText::caption()
                                        .withSize(12)
                                        .withLineHeight(1.4)
                                        .withWeight(QFont::ExtraBold)
                                        .withColor(MivoColors::goldLabel);
    MivoTextPainter chip(chipText(), chipStyle, direction);
    chip.setMaxLines(1);
    chip.setEllipsis(true);
    // Leaves 10 px of padding on either side of the chip's text; chipBox adds the 20 back.
    const QSizeF chipSize = chip.layout(column.width() - 20);
    MivoTextPainter titleText = MivoTextPainter::directed(
        title, mivoDisplay(this, _compact ? 24 : 38, MivoColors::onPastel));
    titleText.setMaxLines(3);
    titleText.setEllipsis(true);
    const QSizeF titleSize = titleText.layout(column.width());
    std::optional<MivoTextPainter> author;
    if (!_book.author().isEmpty()) {
        author.emplace(MivoTextPainter::directed(
            _book.author(), MivoText::body().withSize(_compact ? 14 : 16).withColor(ofInk(0.72))));
        author->setMaxLines(1);
        author->setEllipsis(true);
        author->layout(column.width());
    }
    // Read at painting, so a changed library shows with the slide's next repaint.
    const bool owned = StoreScope::read(this).owns(_book.id());
    QString priceLine;
    MivoTextStyle priceStyle = MivoText::bodyStrong().withColor(MivoColors::onPastel);
    if (owned) {
        priceLine = strings.text(QStringLiteral("storeOwned"));
    } else {
        priceLine = _book.free() ? strings.text(QStringLiteral("storeFreeTag"))
                                 : tomanText(strings, _book.price()) + u' ' +
                                       strings.text(QStringLiteral("toman"));
        priceStyle = priceStyle.withSize(_compact ? 16 : 20);
    }
    MivoTextPainter price(priceLine, priceStyle, direction);
    price.setMaxLines(1);
    price.setEllipsis(true);
    const QSizeF priceSize = price.layout(column.width());
    std::optional<MivoTextPainter> under;
    bool struck = false;
    // A second line for a sale the reader can still buy: the end of the sale when saleEndsText
    // gives one, otherwise the list price, struck through. Owned and free books go without.
    if (!owned && !_book.free() && _book.onSale()) {
        const std::optional<QString> ends = saleEndsText(strings, _book);
        struck = !ends;
        under.emplace(ends ? *ends
                           : tomanText(strings, _book.listPrice()) + u' ' +
                                 strings.text(QStringLiteral("toman")),
                      MivoText::caption().withColor(ofInk(0.65)), direction);
        under->setMaxLines(1);
        under->layout(column.width());
    }

    // These sums must match the steps by which y advances below (8 for the chip's padding, then
    // 10, 6, 16 and 4), or the column would no longer be centred.
    const qreal chipHeight = chipSize.height() + 8;
    const qreal topHeight =
        chipHeight + 10 + titleSize.height() + (author ? 6 + author->size().height() : 0);
    const qreal bottomHeight = priceSize.height() + (under ? 4 + under->size().height() : 0);
    const qreal total = topHeight + 16 + bottomHeight;
    // A text taller than the column starts at its top instead of above it.
    qreal y = column.top() + std::max<qreal>(0, (column.height() - total) / 2);
    const auto startX = [&](qreal itemWidth) {
        return direction == Qt::RightToLeft ? column.right() - itemWidth : column.left();
    };
    const QRectF chipBox(startX(chipSize.width() + 20), y, chipSize.width() + 20, chipHeight);
    painter.setBrush(MivoColors::onPastel);
    painter.drawRoundedRect(chipBox, 9, 9);
    chip.paint(painter, chipBox.topLeft() + QPointF(10, 4));
    y += chipHeight + 10;
    titleText.paintIn(painter, QRectF(column.left(), y, column.width(), titleSize.height()),
                      Qt::AlignLeading | Qt::AlignTop, direction);
    y += titleSize.height();
    if (author) {
        y += 6;
        author->paintIn(painter, QRectF(column.left(), y, column.width(), author->size().height()),
                        Qt::AlignLeading | Qt::AlignTop, direction);
        y += author->size().height();
    }
    // With a column of 300 and texts of 200, y began at 50 and both values put the price block's
    // end at 250. When the texts are taller than the column, the first value is the larger and
    // keeps the gap of 16.
    y = std::max(y + 16,
                 column.top() + std::max<qreal>(0, (column.height() + total) / 2) - bottomHeight);
    price.paintIn(painter, QRectF(column.left(), y, column.width(), priceSize.height()),
                  Qt::AlignLeading | Qt::AlignTop, direction);
    y += priceSize.height();
    if (under) {
        y += 4;
        const QRectF box(column.left(), y, column.width(), under->size().height());
        under->paintIn(painter, box, Qt::AlignLeading | Qt::AlignTop, direction);
        if (struck) {
            // The line is as long as the text, not the column, and so has to begin at the side
            // where the text begins.
            const qreal lineWidth = under->size().width();
            const qreal x = direction == Qt::RightToLeft ? box.right() - lineWidth : box.left();
            painter.setPen(QPen(ofInk(0.65), 1));
            painter.drawLine(QPointF(x, box.center().y()),
                             QPointF(x + lineWidth, box.center().y()));
        }
    }
}

// --- StoreHero -----------------------------------------------------------------------------------

StoreHero::StoreHero(QList<StoreBook> featured, QWidget* parent)
    : QWidget(parent)
    , _featured(std::move(featured))
    , _compact(storeContentWidth(parent ? parent : this) < compactBelow)
    , _pages(new QWidget(this))
    , _slide(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // _offset is the position in pages, with fractions on the way: 1.5 is halfway between the
    // second and the third page.
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _offset = value.toReal();
        _place();
    });
    _build();
    _restart();
}

StoreHero::~StoreHero() {
    _stop();
}

// Takes down the slides and dots and makes them again from _featured, in the same order. _index
// outlives this, so the page chosen stays the same. The height is fixed before the slides and dots
// are placed.
void StoreHero::_build() {
    for (const QPointer<StoreHeroSlide>& slide : std::as_const(_slides))
        delete slide.data();
    for (const QPointer<MivoPressable>& dot : std::as_const(_dots))
        delete dot.data();
    _slides.clear();
    _dots.clear();
    for (const StoreBook& book : std::as_const(_featured)) {
        auto* slide = new StoreHeroSlide(book, _compact, _pages);
        slide->installEventFilter(this);
        connect(slide, &StoreHeroSlide::swiped, this, [this](bool forward) {
            const int count = int(_featured.size());
            // A swipe stops at the first and last page; only the timed advance goes round.
            const int next = std::clamp(_index + (forward ? 1 : -1), 0, count - 1);
            goTo(next, slideMilliseconds);
        });
        _slides.append(slide);
    }
    if (_featured.size() > 1) {
        const AppStrings strings = AppStrings::of(this);
        for (int position = 0; position < _featured.size(); ++position) {
            const QString slide = strings.text(QStringLiteral("storeSlideOf"),
                                               {{QStringLiteral("index"), position + 1},
                                                {QStringLiteral("total"), int(_featured.size())}});
            auto* dot = new HeroDot(slide, position == _index, this);
            dot->installEventFilter(this);
            connect(dot, &MivoPressable::tapped, this,
                    [this, position] { goTo(position, dotMilliseconds); });
            _dots.append(dot);
        }
    }
    // Gives the slides made above their focus policy: the page at _index can be reached by Tab,
    // the others cannot.
    _setIndex(_index);
    setFixedHeight(sizeHint().height());
    _place();
    _placeDots();
}

bool StoreHero::isAdvancing() const {
    return _advance && _advance->state() == QAbstractAnimation::Running;
}

QList<StoreHeroSlide*> StoreHero::slides() const {
    QList<StoreHeroSlide*> slides;
    for (const QPointer<StoreHeroSlide>& slide : _slides) {
        if (slide)
            slides.append(slide);
    }
    return slides;
}

QList<MivoPressable*> StoreHero::dots() const {
    QList<MivoPressable*> dots;
    for (const QPointer<MivoPressable>& dot : _dots) {
        if (dot)
            dots.append(dot);
    }
    return dots;
}

QSize StoreHero::sizeHint() const {
    return {400, pageHeight() + (_featured.size() > 1 ? dotsGap + dotBox : 0)};
}

QSize StoreHero::minimumSizeHint() const {
    // No least width, so the hero does not keep a narrow window from shrinking; the height stays
    // as hinted.
    return {0, sizeHint().height()};
}

// Moves to a page from wherever the row stands now: stopped at 0.4 on its way to page 1 and sent
// to page 2, it runs from 0.4 to 2. The index changes before the movement begins, so dots and
// focus are ahead of the picture. With reduced motion, or while hidden, the row jumps. A page
// outside the list is ignored.
void StoreHero::goTo(int page, int milliseconds) {
    if (page < 0 || page >= _featured.size())
        return;
    _setIndex(page);
    _slide->stop();
    if (MivoMotion::reduced() || !isVisible()) {
        _offset = page;
        _place();
        return;
    }
    _slide->setStartValue(_offset);
    _slide->setEndValue(qreal(page));
    _slide->setDuration(milliseconds);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    _slide->start();
}

void StoreHero::_setIndex(int index) {
    _index = index;
    for (int position = 0; position < _dots.size(); ++position) {
        // The cast holds because _build puts nothing but HeroDots into _dots.
        if (auto* dot = static_cast<HeroDot*>(_dots[position].data()))
            dot->setCurrent(position == index);
    }
    // Only the page shown takes focus; the others wait out of sight beside it. A page that
    // held the keyboard hands it to the page shown (a swipe under the keyboard).
    const QWidget* focus = window()->focusWidget();
    // Noted in the loop and acted on after it, when the page shown already has its focus policy.
    bool focusLeft = false;
    for (int position = 0; position < _slides.size(); ++position) {
        if (StoreHeroSlide* slide = _slides[position]) {
            slide->setFocusPolicy(position == index ? Qt::TabFocus : Qt::NoFocus);
            focusLeft = focusLeft || (position != index && slide == focus);
        }
    }
    if (focusLeft && index < _slides.size() && _slides[index])
        _slides[index]->setFocus(Qt::OtherFocusReason);
}

// Asks the window for its focus widget instead of asking for active focus, so the answer stays yes
// while the window itself is in the background.
bool StoreHero::_holdsKeyboard() const {
    const QWidget* focus = window()->focusWidget();
    return focus && isAncestorOf(focus);
}

void StoreHero::_restart() {
    // Dropping the old wait first means there is at most one, however many restarts were queued,
    // and the period begins anew. With a single page, or with the keyboard on a slide or dot, none
    // is started.
    _stop();
    if (_featured.size() <= 1 || _holdsKeyboard())
        return;
    // A wait on the animation clock, again and again: every lap is one step.
    _advance = new QPauseAnimation(advanceMilliseconds, this);
    _advance->setLoopCount(-1);
    // The loop changes for the first time when the first lap ends, so the page stays for a whole
    // period before the first step.
    connect(_advance, &QAbstractAnimation::currentLoopChanged, this, &StoreHero::_tick);
    _advance->start();
}

void StoreHero::_stop() {
    if (!_advance)
        return;
    _advance->stop();
    // The object is deleted later by the event loop, but the pointer is cleared now, so
    // isAdvancing and _restart already see no wait.
    _advance->deleteLater();
    _advance = nullptr;
}

void StoreHero::_tick() {
    if (_featured.isEmpty())
        return;
    // After the last page comes the first: of three pages, (2 + 1) % 3 = 0, and the row runs back
    // past the middle one.
    goTo(int((_index + 1) % _featured.size()), slideMilliseconds);
}

void StoreHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window's width decides between the compact and the full carousel.
    const bool compact = storeContentWidth(this) < compactBelow;
    if (compact != _compact) {
        // Set before _build, which hands it to the new slides and fixes a new height. That can
        // bring on another resize event, which then finds the mode unchanged and does not build
        // again.
        _compact = compact;
        _build();
    }
    _place();
    _placeDots();
}

void StoreHero::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
}

bool StoreHero::eventFilter(QObject* watched, QEvent* event) {
    // Held, dragged or holding the keyboard, the carousel waits, so that nothing the learner
    // is on moves out of sight; let go, it waits a full period again.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        _stop();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::FocusOut:
        // Queued, so that it runs after the event has done its work: a swipe has then chosen its
        // page, and focus passing from one slide or dot to another has arrived, so _holdsKeyboard
        // sees it and the carousel goes on waiting.
        QMetaObject::invokeMethod(this, &StoreHero::_restart, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The events are watched, not consumed: slides and dots still handle them.
    return QWidget::eventFilter(watched, event);
}

void StoreHero::_place() {
    const int pageWidth = width();
    _pages->setGeometry(0, 0, pageWidth, pageHeight());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int position = 0; position < _slides.size(); ++position) {
        StoreHeroSlide* slide = _slides[position];
        if (!slide)
            continue;
        // The distance from the page in view, in pixels. At a width of 400 and an offset of 0.5,
        // the first page stands at -200 and the second at 200; right-to-left swaps the signs.
        // _pages clips what lies outside.
        const qreal shift = (position - _offset) * pageWidth;
        const int x = int(std::lround(rightToLeft ? -shift : shift));
        slide->setGeometry(x, 0, pageWidth, pageHeight());
    }
}

void StoreHero::_placeDots() {
    if (_dots.isEmpty())
        return;
    const int rowWidth = int(_dots.size()) * dotBox;
    int x = (width() - rowWidth) / 2;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int position = 0; position < _dots.size(); ++position) {
        // x counts from the start side and is mirrored for right-to-left. Three dots in 400 px
        // take 72, so they start at 164, 188 and 212; mirrored, the first stands at 400 - 164 - 24
        // = 212.
        const int at = rightToLeft ? width() - x - dotBox : x;
        if (_dots[position])
            _dots[position]->setGeometry(at, pageHeight() + dotsGap, dotBox, dotBox);
        x += dotBox;
    }
}

} // namespace mivo
