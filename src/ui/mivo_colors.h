#pragma once

#include <QColor>

namespace mivo {

// A colour from its ARGB value, alpha first.
constexpr QColor mivoArgb(quint32 argb) {
    return QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF),
                  int(argb >> 24));
}

// The opaque colour a share of the way from one colour to another.
inline QColor mivoMix(const QColor& from, const QColor& to, qreal share) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

// The colour at the opacity given (0 to 1): a palette colour as a translucent tint.
inline QColor mivoFaded(QColor colour, qreal opacity) {
    colour.setAlphaF(opacity);
    return colour;
}

// The palette: colours that recur across elements with the same meaning. Widgets take their
// colours from here and never write a value of their own for one of these meanings.
namespace MivoColors {
// Window and page background; dark text on light fills.
inline constexpr QColor ink = mivoArgb(0xFF0E0D0C);
// Cards, notices, secondary buttons, idle filter chips.
inline constexpr QColor surface = mivoArgb(0xFF22201E);
// Hovered or pressed surfaces, progress tracks, disabled button fill, icon circles.
inline constexpr QColor raised = mivoArgb(0xFF2C2A27);
// Border of secondary buttons, toggle track while off.
inline constexpr QColor line = mivoArgb(0xFF78736C);
// Main text and icons, outline-button border.
inline constexpr QColor text = mivoArgb(0xFFF5F3F0);
// Secondary text, idle and disabled icons, disabled button text.
inline constexpr QColor muted = mivoArgb(0xFFA9A5A0);
// Text and icons on pastel and peach fills.
inline constexpr QColor onPastel = mivoArgb(0xFF141210);
// The brand colour: primary buttons, toggle while on, plus bar and card, hero button content.
inline constexpr QColor blue = mivoArgb(0xFF1C39BB);
// Blue while hovered or pressed.
inline constexpr QColor blueHover = mivoArgb(0xFF2B4BD3);
// Hover fill of ghost buttons, fill of the blue chip.
inline constexpr QColor blueDeep = mivoArgb(0xFF1A2554);
// Keyboard focus ring, ghost buttons and links, loading spinner, section-title actions.
inline constexpr QColor blueLight = mivoArgb(0xFF9FB0F5);
// Fill of progress bars and rings.
inline constexpr QColor progress = mivoArgb(0xFF7489DA);
// The plus plan and highlights: plus glyph, selected side-bar icon, badges, level progress.
inline constexpr QColor gold = mivoArgb(0xFFEBA53B);
// Text on gold.
inline constexpr QColor onGold = mivoArgb(0xFF1A1408);
// Error text and icons.
inline constexpr QColor danger = mivoArgb(0xFFF0857C);
// Fill of error notices.
inline constexpr QColor dangerFill = mivoArgb(0xFF3D1F1C);
// Avatar circle, default language pastel.
inline constexpr QColor peach = mivoArgb(0xFFF6DCC6);
// Rails of the course path, dividers between rows, the ring of an unearned medal, the hovered
// clear button of the search field.
inline constexpr QColor divider = mivoArgb(0xFF34312D);
// Warm fill of the current lesson and of an open exam; the plus chip.
inline constexpr QColor warm = mivoArgb(0xFF3A2D16);
// Gold text on dark fills: the current lesson's line, the plus chip, the next lesson.
inline constexpr QColor goldText = mivoArgb(0xFFF3C878);
// Gold labels: the plus card's label, an open section exam.
inline constexpr QColor goldLabel = mivoArgb(0xFFF6C873);
// Optional practice, passed section exams, the free chip's text.
inline constexpr QColor teal = mivoArgb(0xFF4CC4C4);
// Fill of the current practice node and of the free chip.
inline constexpr QColor tealDeep = mivoArgb(0xFF123233);

// Translucent white overlays that carry the states of list-like items on dark surfaces.
inline constexpr QColor selectedEntry = mivoArgb(0x24FFFFFF);
inline constexpr QColor hoveredEntry = mivoArgb(0x12FFFFFF);
inline constexpr QColor selectedTab = mivoArgb(0x1AFFFFFF);
inline constexpr QColor hoveredOutline = mivoArgb(0x14FFFFFF);
inline constexpr QColor hoveredCard = mivoArgb(0x0DFFFFFF);
// Plain white: primary button content, toggle knob while on, hero button fill.
inline constexpr QColor white = mivoArgb(0xFFFFFFFF);

// Fill of input boxes: text fields, selects and code boxes.
inline constexpr QColor field = mivoArgb(0xFF181715);
// Border of an input that shows an error.
inline constexpr QColor fieldError = mivoArgb(0xFFE86A60);
// Border of floating surfaces (dialogs, sheets, toasts, menus): white at 10 %.
inline constexpr QColor floatingBorder = mivoArgb(0x1AFFFFFF);
// Selected text in inputs: the brand blue at 55 %.
inline constexpr QColor selection = mivoArgb(0x8C1C39BB);
} // namespace MivoColors

} // namespace mivo
