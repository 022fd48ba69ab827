/*
 * Draws a pill inside a taller touch area and reports the size it needs. The constructor hands the
 * label and the selected state on to the pressable base. Painting reserves room for a glyph in a
 * centred label row, then draws the glyph into that room as a separate step.
 */
#include "screens/store/store_pill.h"

#include "screens/store/store_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal paddingX = 14;
constexpr qreal iconSize = 16;
constexpr qreal iconGap = 6;
constexpr qreal borderWidth = 1.5;

MivoTextStyle labelStyle(const QColor& color) {
    return MivoText::small().withWeight(QFont::DemiBold).withColor(color);
}

} // namespace

StorePill::StorePill(Inputs inputs, QWidget* parent)
    : MivoPressable(parent)
    , _inputs(std::move(inputs)) {
    setLabel(_inputs.label);
    setBorderRadius(MivoCorners::all(touchHeight / 2.0));
    setCheckedMark(_inputs.selected);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRectF StorePill::pillRect() const {
    // Centred in the height: in 44 px the pill starts 4 px down and leaves 4 px below.
    return QRectF(0, (height() - pillHeight) / 2.0, width(), pillHeight);
}

QSize StorePill::sizeHint() const {
    MivoTextPainter text(_inputs.label, labelStyle(StoreColors::pillText), layoutDirection());
    text.setMaxLines(1);
    // The huge layout width leaves the label at its natural width; a glyph adds 22 more, the same
    // room paintContent reserves.
    qreal width = text.layout(1e6).width() + 2 * paddingX;
    if (_inputs.icon)
        width += iconSize + iconGap;
    return {int(std::ceil(width)), touchHeight};
}

void StorePill::paintContent(QPainter& painter, const MivoPressState& state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    const qreal radius = pillHeight / 2.0;
    if (_inputs.selected) {
        painter.setPen(QPen(StoreColors::pillSelected, borderWidth));
        painter.setBrush(StoreColors::pillSelectedFill);
        // A pen straddles its path, so the path moves in by half the border, 0.75, to keep the
        // stroke inside the pill; the radius shrinks with it from 18 to 17.25.
        const qreal inset = borderWidth / 2;
        painter.drawRoundedRect(pill.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(state.hovered ? StoreColors::pillHovered : StoreColors::pillFill);
        painter.drawRoundedRect(pill, radius, radius);
    }
    const QColor text = _inputs.selected ? StoreColors::pillSelected : StoreColors::pillText;
    MivoLabelRow row(_inputs.label, labelStyle(text), layoutDirection());
    if (_inputs.icon)
        row.setLead(iconSize, iconGap);
    const QRectF box = pill.adjusted(paddingX, 0, -paddingX, 0);
    row.paint(painter, box, Qt::AlignHCenter);
    // leadRect needs the same box and alignment as the paint call above, or the glyph would miss
    // the room left for it.
    if (_inputs.icon) {
        // The glyph has a colour of its own: light blue while selected, muted otherwise.
        MivoIconPainter::paint(painter, row.leadRect(box, Qt::AlignHCenter), *_inputs.icon,
                               iconSize,
                               _inputs.selected ? StoreColors::pillSelected : StoreColors::pillIcon,
                               layoutDirection());
    }
}

} // namespace mivo
