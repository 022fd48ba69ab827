/*
 * Builds a book's card out of child widgets and lets it grow under the pointer. The constructor
 * makes the whole content once, for one width, one owned state and the layout direction of that
 * moment; StoreGrid makes new cards when one of these changes. Hover arrives with the press state:
 * _hover sets the target, _grow runs towards it, and _showScale paints the result through a
 * GrowEffect, or through none at scale 1. The grid levels a row of cards by their naturalHeight.
 */
#include "screens/store/store_book_card.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "l10n/app_strings.h"
#include "screens/store/store_colors.h"
#include "screens/store/store_display.h"
#include "screens/store/store_price.h"
#include "screens/store/store_tag.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_book_cover.h"
#include "ui/kit/mivo_scale_fade_effect.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/motion.h"

#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mivo {

namespace {

constexpr int cornerInset = 8;
constexpr int ownedDiameter = 28;
constexpr int ownedGlyph = 18;

// The card's painting grown around its centre; it may reach past the card's own bounds.
class GrowEffect : public MivoScaleFadeEffect {
public:
    using MivoScaleFadeEffect::MivoScaleFadeEffect;

    // Stored before it is handed on, since boundingRectFor works from this copy.
    void setScale(qreal scale) {
        _scale = scale;
        setScaleAndOpacity(scale, 1);
    }

protected:
    // Moves both corners away from the centre by the scale: a 200 by 300 card at 1.02 gets bounds
    // of 204 by 306, 2 px more at the left and right and 3 px at the top and bottom. With the
    // card's own bounds the grown edges would be cut off.
    QRectF boundingRectFor(const QRectF& rect) const override {
        const QPointF centre = rect.center();
        return QRectF(centre + (rect.topLeft() - centre) * _scale,
                      centre + (rect.bottomRight() - centre) * _scale);
    }

private:
    qreal _scale = 1;
};

// The owned mark: a blue circle with a white check.
class OwnedMark : public QWidget {
public:
    explicit OwnedMark(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(ownedDiameter, ownedDiameter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StoreColors::ownedMark);
        painter.drawEllipse(QRectF(rect()));
        const QRectF box(QPointF(ownedDiameter - ownedGlyph, ownedDiameter - ownedGlyph) / 2,
                         QSizeF(ownedGlyph, ownedGlyph));
        MivoIconPainter::paint(painter, box, MivoIcon::check, ownedGlyph, MivoColors::white,
                               layoutDirection());
    }
};

} // namespace

StoreBookCard::StoreBookCard(const StoreBook& book, int width, bool owned, QWidget* parent)
    : MivoPressable(parent)
    , _book(book)
    , _owned(owned)
    , _width(width)
    , _cover(storeCover(this, book, coverTitleSize(width)))
    , _grow(new QVariantAnimation(this)) {
    const AppStrings strings = AppStrings::of(this);
    const QString title = book.titleFor(strings.languageCode());
    setLabel(title);
    setBorderRadius(MivoCorners::all(16));
    setPressScale(1);
    setFixedWidth(width);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Sized here, before the layout runs, because atCorner reads the cover's height.
    _cover->setFixedSize(width, _cover->heightForWidth(width));
    layout->addWidget(_cover);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // start != rightToLeft picks the physical side. At width 160 the 28 px mark at the end stands
    // at x = 160 - 8 - 28 = 124, or at 8 in right-to-left.
    const auto atCorner = [this, width, rightToLeft](QWidget* item, bool start, bool top) {
        // OwnedMark gives no size hint of its own; its fixed size comes in through the minimum.
        const QSize size = item->sizeHint().expandedTo(item->minimumSize());
        const bool left = start != rightToLeft;
        const int x = left ? cornerInset : width - cornerInset - size.width();
        const int y = top ? cornerInset : _cover->height() - cornerInset - size.height();
        item->setGeometry(QRect(QPoint(x, y), size));
    };
    if (const QList<StoreBadge> badges = storeBadges(strings, book); !badges.isEmpty()) {
        _badge = new StoreTag(badges.first(), _cover);
        atCorner(_badge, true, true);
        // A made cover's title starts under the tag, not behind it.
        _cover->setTitleTop(_badge->geometry().bottom() + cornerInset);
    }
    if (owned)
        atCorner(new OwnedMark(_cover), false, false);

    layout->addSpacing(10);
    auto* titleText =
        new DirectedText(title, MivoText::bodyStrong().withSize(15).withLineHeight(1.5), this);
    titleText->setMaxLines(2);
    titleText->setEllipsis(true);
    layout->addWidget(titleText);
    if (!book.author().isEmpty()) {
        auto* author = new DirectedText(book.author(), MivoText::caption(), this);
        author->setMaxLines(1);
        author->setEllipsis(true);
        layout->addWidget(author);
    }
    layout->addSpacing(4);
    if (owned) {
        auto* ownedText =
            new DirectedText(strings.text(QStringLiteral("storeOwned")),
                             MivoText::caption().withColor(StoreColors::ownedText), this);
        layout->addWidget(ownedText);
    } else {
        layout->addWidget(new StorePrice(book, false, this), 0, Qt::AlignLeading);
    }
    // Takes up the spare height when the grid makes the card as tall as the tallest of its row, so
    // the texts stay close under the cover.
    layout->addStretch(1);
    // Runs after the last child is made and reaches the tag and mark inside the cover too: the
    // mouse falls through to the card, which handles hover and tap as one surface.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    _grow->setDuration(hoverMilliseconds);
    connect(_grow, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _showScale(value.toReal()); });
    connect(this, &MivoPressable::pressStateChanged, this,
            [this](const MivoPressState& state) { _hover(state.hovered); });
    connect(this, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::storeBook(_book.slug())); });
}

int StoreBookCard::naturalHeight() const {
    QLayout* content = layout();
    return content->hasHeightForWidth() ? content->totalHeightForWidth(_width)
                                        : content->totalSizeHint().height();
}

qreal StoreBookCard::coverTitleSize(int width) {
    return width >= 150 ? 18 : 15;
}

void StoreBookCard::_hover(bool hovered) {
    const qreal target = hovered ? hoverScale : 1;
    // Already on the way to this target: a restart would spend another full duration on the rest
    // of the way.
    if (_grow->state() == QAbstractAnimation::Running && _grow->endValue().toReal() == target)
        return;
    _grow->stop();
    if (MivoMotion::reduced() || !isVisible()) {
        _showScale(target);
        return;
    }
    // From the scale shown now, so a pointer that leaves at 1.01 shrinks from there without a
    // jump.
    _grow->setStartValue(_scale);
    _grow->setEndValue(target);
    _grow->start();
}

void StoreBookCard::_showScale(qreal scale) {
    _scale = scale;
    if (scale == 1) {
        setGraphicsEffect(nullptr); // the card paints as it is again
        return;
    }
    // Looked up anew because Qt deletes the effect when it is taken off at scale 1; a kept pointer
    // would dangle.
    auto* effect = dynamic_cast<GrowEffect*>(graphicsEffect());
    if (!effect) {
        effect = new GrowEffect;
        setGraphicsEffect(effect); // owned by the card from here
    }
    effect->setScale(scale);
}

void StoreBookCard::paintContent(QPainter&, const MivoPressState&) {
    // The cover and the texts paint themselves.
}

} // namespace mivo
