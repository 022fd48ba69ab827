/*
 * Draws a pressable bar with an icon, a label and a chevron in a row. Press state changes only set
 * the target of the animated fill; painting reads its current value and lays out the row anew each
 * time, so a new label, width or direction needs no stored geometry.
 */
#include "ui/kit/mivo_upsell.h"

#include "ui/kit/mivo_chevron.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr int barHeight = 50;
constexpr qreal radius = 14;
constexpr qreal paddingStart = 12;
constexpr qreal paddingEnd = 14;
constexpr qreal iconSize = 22;
constexpr qreal gap = 12;

} // namespace

MivoUpsell::MivoUpsell(const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _fill(new MivoAnimatedValue(this, QColor(MivoColors::blue))) {
    setLabel(label);
    setBorderRadius(MivoCorners::all(radius));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _fill->setTarget(state.active() ? MivoColors::blueHover : MivoColors::blue);
    });
}

QSize MivoUpsell::sizeHint() const {
    // With the expanding policy the 240 is only a preferred width; the height is fixed.
    return {240, barHeight};
}

void MivoUpsell::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);

    // The paddings differ, so the box is mirrored to keep 12 at the start side. In a bar 240 wide
    // it spans 12 to 226 from left to right and 14 to 228 from right to left.
    const QRectF box = mivoMirrored(QRectF(rect()).adjusted(paddingStart, 0, -paddingEnd, 0),
                                    rect(), layoutDirection());
    MivoRow row;
    const int plan = row.add(iconSize);
    row.addGap(gap);
    // Asks for the whole box instead of measuring the label, and relies on the row to shrink it to
    // what the icon, gap and chevron leave. The order of these calls is the order along the
    // reading direction.
    const int text = row.addShrinking(box.width());
    const int chevron = row.add(MivoChevron::defaultSize);
    const QList<QRectF> places = row.place(box, Qt::AlignLeading, layoutDirection());
    MivoIconPainter::paint(painter, places[plan], MivoIcon::lockOpen, iconSize, MivoColors::white);
    MivoLabelRow(label(), MivoText::button().withColor(MivoColors::white), layoutDirection())
        .paint(painter, places[text], Qt::AlignLeading);
    MivoIconPainter::paint(painter, places[chevron], MivoChevron::forward(layoutDirection()),
                           MivoChevron::defaultSize, MivoColors::white);
}

} // namespace mivo
