#pragma once

#include "ui/mivo_colors.h"

#include <QString>

namespace mivo {

// The colours that carry meaning in the store's elements.
namespace StoreColors {
// Discount, free and cart-count badges.
inline constexpr QColor dealFill = MivoColors::gold;
inline constexpr QColor dealText = MivoColors::onGold;
// The "new" badge.
inline constexpr QColor newFill = MivoColors::blueDeep;
inline constexpr QColor newText = MivoColors::blueLight;
// The price of a book on sale, and the free book's price text.
inline constexpr QColor salePrice = MivoColors::goldText;
// The price of a book not on sale.
inline constexpr QColor price = MivoColors::text;
// The struck-through list price.
inline constexpr QColor listPrice = MivoColors::muted;
// The owned mark on a cover, and the "owned" text under a card.
inline constexpr QColor ownedMark = MivoColors::blue;
inline constexpr QColor ownedText = MivoColors::blueLight;
// The cart button's icon with books in the cart, and without.
inline constexpr QColor cartFull = MivoColors::text;
inline constexpr QColor cartEmpty = MivoColors::muted;
// Pills: selected fill, selected border and text, idle fill, hovered fill, idle text.
inline constexpr QColor pillSelectedFill = MivoColors::blueDeep;
inline constexpr QColor pillSelected = MivoColors::blueLight;
inline constexpr QColor pillFill = MivoColors::surface;
inline constexpr QColor pillHovered = MivoColors::raised;
inline constexpr QColor pillText = MivoColors::text;
inline constexpr QColor pillIcon = MivoColors::muted;
// The shelf/store switch: its container, the selected segment, and the segments' texts.
inline constexpr QColor switchFill = MivoColors::surface;
inline constexpr QColor switchSelected = MivoColors::raised;
inline constexpr QColor switchSelectedText = MivoColors::text;
inline constexpr QColor switchText = MivoColors::muted;
// Text on a category tile.
inline constexpr QColor onTile = MivoColors::onPastel;
} // namespace StoreColors

// The fill of a category tile by the category's colour key: "sky", "mint", "lilac" and "rose"
// have their own; every other key, "peach" included, is peach.
QColor storeCategoryColor(const QString& key);

} // namespace mivo
