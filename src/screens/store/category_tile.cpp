/*
 * Paints a store category as a coloured tile and opens the list of its books on a tap. The
 * constructor prepares the name and the count text; heightForWidth() measures them and
 * paintContent() draws them, so both must use the same styles, line limit and padding. Hovering
 * only sets the target of an animated value, which paintContent() reads as the opacity of the
 * outline.
 */
#include "screens/store/category_tile.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "l10n/app_strings.h"
#include "screens/store/store_colors.h"
#include "screens/store/store_display.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 20;
constexpr qreal padding = 16;
constexpr qreal gap = 8;
constexpr qreal outlineWidth = 2;
constexpr qreal hoveredOutline = 0.25;

MivoTextStyle countStyle() {
    return MivoText::caption().withColor(mivoFaded(StoreColors::onTile, 0.7));
}

} // namespace

CategoryTile::CategoryTile(const StoreCategory& category, QWidget* parent)
    : MivoPressable(parent)
    , _category(category)
    , _outline(new MivoAnimatedValue(this, 0.0, hoverMilliseconds)) {
    const AppStrings strings = AppStrings::of(this);
    // Both texts are taken once, here, and nothing else in the class renews them: another language
    // or book count needs a new tile.
    _name = category.name(strings.languageCode());
    _count = strings.text(QStringLiteral("storeBooksCount"), {{"n", category.bookCount()}});
    setLabel(_name);
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _outline->setTarget(state.hovered ? hoveredOutline : 0.0);
    });
    connect(this, &MivoPressable::tapped, this, [this] {
        // The slug comes from the tile's own copy of the category, so the record passed to the
        // constructor need not outlive it.
        MivoNav::read(this).go(MivoLinks::storeBrowse({.category = _category.slug()}));
    });
}

QColor CategoryTile::fill() const {
    return storeCategoryColor(_category.color());
}

qreal CategoryTile::outlineOpacity() const {
    return _outline->value<qreal>();
}

QSize CategoryTile::sizeHint() const {
    return {200, heightForWidth(200)};
}

int CategoryTile::heightForWidth(int width) const {
    MivoTextPainter name =
        MivoTextPainter::directed(_name, mivoDisplay(this, 20, StoreColors::onTile));
    name.setMaxLines(2);
    name.setEllipsis(true);
    // A tile narrower than its two paddings would give a negative width, so it is held at 0. A
    // width of 200 leaves 168 for the name.
    const qreal textWidth = std::max<qreal>(0, width - 2 * padding);
    const qreal content = name.layout(textWidth).height() + gap + countStyle().lineBoxHeight();
    // With a count line of 14, a name 24 high needs 24 + 8 + 14 + 32 = 78 and gets the minimum of
    // 92; a name of two lines, 48 high, gets 102. Rounding up keeps a fraction from being cut off.
    return std::max(minimumTileHeight, int(std::ceil(content + 2 * padding)));
}

void CategoryTile::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(tile, radius, radius);
    if (const qreal opacity = outlineOpacity(); opacity > 0) {
        painter.setPen(QPen(mivoFaded(MivoColors::text, opacity), outlineWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the pen's width, 1, to keep
        // the whole stroke inside the tile. The radius shrinks by the same amount, to 19, and the
        // corners stay concentric.
        const qreal inset = outlineWidth / 2;
        painter.drawRoundedRect(tile.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
    }
    // Name and count share this box, one held to its top and the other to its bottom. Only the
    // height from heightForWidth() keeps them apart; in a lower tile they would overlap.
    const QRectF inner = tile.adjusted(padding, padding, -padding, -padding);
    MivoTextPainter name =
        MivoTextPainter::directed(_name, mivoDisplay(this, 20, StoreColors::onTile));
    name.setMaxLines(2);
    name.setEllipsis(true);
    name.paintIn(painter, inner, Qt::AlignLeading | Qt::AlignTop, layoutDirection());
    MivoTextPainter count(_count, countStyle(), layoutDirection());
    count.setMaxLines(1);
    count.paintIn(painter, inner, Qt::AlignLeading | Qt::AlignBottom, layoutDirection());
}

} // namespace mivo
