/*
 * Measures and paints the plus invitation: a crown and a one-line title above a wrapping text, on
 * an animated fill that follows the hover state. The card's height depends on its width, so
 * heightForWidth() lays the text out with the same style, line limit and side padding that
 * paintContent() uses. Those two must change together, or the text is cut or leaves empty room.
 * setTexts() supplies both strings and has the layout ask for the height again.
 */
#include "app/mivo_side_bar_plus_card.h"

#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 16;
constexpr int padding = 14;
constexpr qreal glyphSize = 18;
constexpr qreal glyphGap = 8;
constexpr int textGap = 4;
constexpr int textLines = 3;
const QColor textColor = mivoFaded(MivoColors::white, 0.8);

MivoTextStyle titleStyle() {
    return MivoText::bodyStrong().withSize(15).withColor(MivoColors::white);
}

MivoTextStyle textStyle() {
    return MivoText::caption().withColor(textColor);
}

// Shared by measuring and painting. The row is at least as tall as the 18 px glyph, even if the
// title's line is lower.
qreal titleRowHeight() {
    return std::max(glyphSize, titleStyle().lineBoxHeight());
}

} // namespace

MivoSideBarPlusCard::MivoSideBarPlusCard(QWidget* parent)
    : MivoPressable(parent)
    , _fill(new MivoAnimatedValue(this, QColor(MivoColors::blue))) {
    setBorderRadius(MivoCorners::all(radius));
    // The height is fixed to what the card asks for, so spare room in a column does not stretch
    // it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _fill->setTarget(state.hovered ? MivoColors::blueHover : MivoColors::blue);
    });
}

void MivoSideBarPlusCard::setTexts(const QString& title, const QString& text) {
    setLabel(title);
    _text = text;
    // A new text may wrap to another number of lines. The repaint is asked for as well, since a
    // text of the same height changes no geometry.
    updateGeometry();
    update();
}

QSize MivoSideBarPlusCard::sizeHint() const {
    return {220, heightForWidth(220)};
}

int MivoSideBarPlusCard::heightForWidth(int width) const {
    MivoTextPainter text(_text, textStyle(), layoutDirection());
    text.setMaxLines(textLines);
    // The text wraps inside the padding: a card 220 wide lays it out in 220 - 2 * 14 = 192.
    const qreal textHeight = text.layout(width - 2 * padding).height();
    // Padding above and below, the title row, the gap and the text, rounded up so that a fraction
    // of a pixel does not cut the last line.
    return int(std::ceil(2 * padding + titleRowHeight() + textGap + textHeight));
}

void MivoSideBarPlusCard::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);

    const QRectF box = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    const QRectF titleBox(box.left(), box.top(), box.width(), titleRowHeight());
    MivoRow row;
    const int glyph = row.add(glyphSize);
    row.addGap(glyphGap);
    MivoTextPainter title(label(), titleStyle(), layoutDirection());
    title.setMaxLines(1);
    title.setEllipsis(true);
    // The title asks for its natural width and may get less; it is then laid out again in the
    // width it was given and ends in an ellipsis.
    const int name = row.addShrinking(title.naturalWidth());
    const QList<QRectF> places = row.place(titleBox, Qt::AlignLeading, layoutDirection());
    MivoIconPainter::paint(painter, places[glyph], MivoIcon::crown, glyphSize, MivoColors::gold);
    const QSizeF titleSize = title.layout(places[name].width());
    title.paint(painter, mivoPlaced(places[name], titleSize, Qt::AlignLeading | Qt::AlignVCenter,
                                    layoutDirection())
                             .topLeft());

    MivoTextPainter text(_text, textStyle(), layoutDirection());
    text.setMaxLines(textLines);
    text.setEllipsis(true);
    const QSizeF textSize = text.layout(box.width());
    // The text starts below the title row and the gap, and keeps the full width of the box,
    // running under the crown too.
    const QRectF textBox = box.adjusted(0, titleBox.height() + textGap, 0, 0);
    text.paint(painter,
               mivoPlaced(textBox, textSize, Qt::AlignLeading | Qt::AlignTop, layoutDirection())
                   .topLeft());
}

} // namespace mivo
