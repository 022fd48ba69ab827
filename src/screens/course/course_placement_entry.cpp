/*
 * Draws and measures one pressable card by hand, without child widgets for its parts. Measuring
 * and painting take the text width and the texts from the same helpers, so lines wrap alike in
 * both and the height reported fits what is drawn. All content comes from the inputs stored at
 * construction. Positions are worked out left to right and mirrored for the layout direction just
 * before drawing.
 */
#include "screens/course/course_placement_entry.h"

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
constexpr qreal padding = 16;
constexpr qreal iconSize = 44;
constexpr qreal gap = 14;
constexpr qreal endSize = 24;
constexpr qreal lineGap = 2;

} // namespace

CoursePlacementEntry::CoursePlacementEntry(Inputs inputs, QWidget* parent)
    : MivoPressable(parent)
    , _inputs(std::move(inputs)) {
    setLabel(_inputs.title);
    // The state line says what the entry leads to, or why it is closed for now: heard after
    // the title, which alone says neither.
    setAccessibleDescription(_inputs.subtitle);
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// An exact, case-sensitive match. Each other state is drawn alike and differs only by its texts
// and by whether it has an action.
bool CoursePlacementEntry::_confirmed() const {
    return _inputs.state == QLatin1String("confirmed");
}

// Decides both whether room is kept for the end glyph and whether it is drawn; the two must agree
// or the text would run under the glyph. A confirmed placement has one even without an action.
bool CoursePlacementEntry::_hasEnd() const {
    return _confirmed() || _inputs.hasAction;
}

// For a width of 480 this leaves 480 - 32 - 44 - 14 = 390, or 352 with the end glyph and its gap.
// Very narrow widths give 0 instead of a negative width.
qreal CoursePlacementEntry::_textWidth(qreal width) const {
    const qreal end = _hasEnd() ? endSize + gap : 0;
    return std::max<qreal>(0, width - 2 * padding - iconSize - gap - end);
}

// Made anew for each use, so it follows the current layout direction.
MivoTextPainter CoursePlacementEntry::_title() const {
    return MivoTextPainter(_inputs.title, MivoText::bodyStrong(), layoutDirection());
}

MivoTextPainter CoursePlacementEntry::_subtitle() const {
    return MivoTextPainter(_inputs.subtitle, MivoText::caption(), layoutDirection());
}

int CoursePlacementEntry::heightForWidth(int width) const {
    const qreal textWidth = _textWidth(width);
    MivoTextPainter title = _title();
    MivoTextPainter subtitle = _subtitle();
    const qreal texts =
        title.layout(textWidth).height() + lineGap + subtitle.layout(textWidth).height();
    // The taller of the texts and the icon counts. The icon alone gives 44 + 32 = 76, already
    // above the minimum of 72. Rounding up keeps a fraction from cutting the text: texts of 50.3
    // give 82.3, hence 83.
    return std::max(minimumHeight, int(std::ceil(std::max(texts, iconSize) + 2 * padding)));
}

QSize CoursePlacementEntry::sizeHint() const {
    constexpr int width = 480;
    return {width, heightForWidth(width)};
}

void CoursePlacementEntry::paintContent(QPainter& painter, const MivoPressState& state) {
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::surface);
    painter.drawRoundedRect(bounds, radius, radius);
    // The tint goes over the surface just painted, and only when a tap would be accepted.
    if (_inputs.hasAction && state.active()) {
        painter.setBrush(MivoColors::hoveredCard);
        painter.drawRoundedRect(bounds, radius, radius);
    }

    const QRectF icon(padding, (bounds.height() - iconSize) / 2, iconSize, iconSize);
    const QRectF iconBox = mivoMirrored(icon, bounds, direction);
    painter.setBrush(MivoColors::raised);
    painter.drawEllipse(iconBox);
    MivoIconPainter::paint(painter, iconBox,
                           _confirmed() ? MivoIcon::flag : MivoIcon::reportAnalytics, 22,
                           _confirmed() ? MivoColors::teal : MivoColors::gold, direction);

    const qreal textWidth = _textWidth(bounds.width());
    MivoTextPainter title = _title();
    MivoTextPainter subtitle = _subtitle();
    const qreal titleHeight = title.layout(textWidth).height();
    const qreal subtitleHeight = subtitle.layout(textWidth).height();
    const qreal textsHeight = titleHeight + lineGap + subtitleHeight;
    const qreal textStart = padding + iconSize + gap;
    // Title and subtitle are centred as one block, since the card can be taller than its texts: 40
    // of text in a height of 76 starts at 18.
    const qreal top = (bounds.height() - textsHeight) / 2;
    title.paintIn(painter,
                  mivoMirrored(QRectF(textStart, top, textWidth, titleHeight), bounds, direction),
                  Qt::AlignLeading | Qt::AlignTop, direction);
    subtitle.paintIn(
        painter,
        mivoMirrored(QRectF(textStart, top + titleHeight + lineGap, textWidth, subtitleHeight),
                     bounds, direction),
        Qt::AlignLeading | Qt::AlignTop, direction);

    if (!_hasEnd())
        return;
    const QRectF end = mivoMirrored(QRectF(bounds.width() - padding - endSize,
                                           (bounds.height() - endSize) / 2, endSize, endSize),
                                    bounds, direction);
    // Confirmed wins over the chevron even when there is an action. The chevron is already chosen
    // for the direction, so the painter is not given the direction again.
    if (_confirmed())
        MivoIconPainter::paint(painter, end, MivoIcon::shoppingCartPlus, 20, MivoColors::muted,
                               direction);
    else
        MivoIconPainter::paint(painter, end, MivoChevron::forward(direction), 20,
                               MivoColors::muted);
}

} // namespace mivo
