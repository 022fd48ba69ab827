/*
 * Draws a rounded row with an icon disc, two texts and a forward chevron, and works out how tall
 * it must be for a given width. Measuring and painting share _textWidth, _title and _line, so the
 * reserved height comes from the same text width that painting uses. Positions are computed from
 * the leading edge and then mirrored within the bounds, which serves both reading directions.
 */
#include "screens/library/library_entry_card.h"

#include "ui/kit/mivo_chevron.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 20;
constexpr qreal padding = 18;
constexpr qreal iconSize = 44;
constexpr qreal glyphSize = 22;
constexpr qreal gap = 14;
constexpr qreal endSize = 24;
constexpr qreal lineGap = 2;

} // namespace

LibraryEntryCard::LibraryEntryCard(Inputs inputs, QWidget* parent)
    : MivoPressable(parent)
    , _inputs(std::move(inputs)) {
    // Read from _inputs, because the parameter has already been moved from.
    setLabel(_inputs.title);
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal LibraryEntryCard::_textWidth(qreal width) const {
    // Takes off both paddings, the icon, a gap on each side of the text and the chevron box: a
    // width of 480 leaves 480 - 36 - 44 - 28 - 24 = 348. Below 132 the result stays at zero
    // instead of going negative.
    return std::max<qreal>(0, width - 2 * padding - iconSize - 2 * gap - endSize);
}

MivoTextPainter LibraryEntryCard::_title() const {
    return MivoTextPainter(_inputs.title, MivoText::bodyStrong(), layoutDirection());
}

MivoTextPainter LibraryEntryCard::_line() const {
    return MivoTextPainter(_inputs.line, MivoText::caption().withColor(MivoColors::muted),
                           layoutDirection());
}

int LibraryEntryCard::heightForWidth(int width) const {
    const qreal textWidth = _textWidth(width);
    MivoTextPainter title = _title();
    MivoTextPainter line = _line();
    const qreal texts =
        title.layout(textWidth).height() + lineGap + line.layout(textWidth).height();
    // The icon sets the floor: texts 40 high still give 44 + 36 = 80, while texts 60 high give 96.
    // Rounding up keeps a fractional text height from being cut short.
    return int(std::ceil(std::max(texts, iconSize) + 2 * padding));
}

QSize LibraryEntryCard::sizeHint() const {
    constexpr int width = 480;
    return {width, heightForWidth(width)};
}

void LibraryEntryCard::paintContent(QPainter& painter, const MivoPressState& state) {
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::surface);
    painter.drawRoundedRect(bounds, radius, radius);
    if (state.active()) {
        painter.setBrush(MivoColors::hoveredCard);
        painter.drawRoundedRect(bounds, radius, radius);
    }

    const QRectF iconBox = mivoMirrored(
        QRectF(padding, (bounds.height() - iconSize) / 2, iconSize, iconSize), bounds, direction);
    painter.setBrush(MivoColors::raised);
    painter.drawEllipse(iconBox);
    MivoIconPainter::paint(painter, iconBox, _inputs.icon, glyphSize, _inputs.iconColor, direction);

    const qreal textWidth = _textWidth(bounds.width());
    MivoTextPainter title = _title();
    MivoTextPainter line = _line();
    const qreal titleHeight = title.layout(textWidth).height();
    const qreal lineHeight = line.layout(textWidth).height();
    // Centres the two texts and the gap between them as one block, so a card stretched taller than
    // it asked for keeps them level with the icon.
    const qreal top = (bounds.height() - titleHeight - lineGap - lineHeight) / 2;
    const qreal textStart = padding + iconSize + gap;
    title.paintIn(painter,
                  mivoMirrored(QRectF(textStart, top, textWidth, titleHeight), bounds, direction),
                  Qt::AlignLeading | Qt::AlignTop, direction);
    line.paintIn(painter,
                 mivoMirrored(QRectF(textStart, top + titleHeight + lineGap, textWidth, lineHeight),
                              bounds, direction),
                 Qt::AlignLeading | Qt::AlignTop, direction);

    const QRectF end = mivoMirrored(QRectF(bounds.width() - padding - endSize,
                                           (bounds.height() - endSize) / 2, endSize, endSize),
                                    bounds, direction);
    MivoIconPainter::paint(painter, end, MivoChevron::forward(direction), 20, MivoColors::muted);
}

} // namespace mivo
