/*
 * Draws a glyph with one line of text, on a rounded fill when asked for. Measuring and painting
 * build their label row from the same inputs through one helper, so the width asked for is the
 * width the paint needs.
 */
#include "screens/store/store_info_row.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal chipPadding = 12;
constexpr qreal chipHeight = 32;
constexpr qreal chipRadius = 16;
constexpr qreal gap = 6;

MivoLabelRow rowOf(const StoreInfoRow::Inputs& inputs, Qt::LayoutDirection direction) {
    const MivoTextStyle style =
        (inputs.small ? MivoText::small() : MivoText::body()).withColor(inputs.color);
    MivoLabelRow row(inputs.text, style, direction);
    row.setIcon(inputs.icon, inputs.small ? 14 : 18, gap);
    return row;
}

} // namespace

StoreInfoRow::StoreInfoRow(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(_inputs.text);
}

QSize StoreInfoRow::sizeHint() const {
    const qreal width = rowOf(_inputs, layoutDirection()).naturalWidth();
    // Both paddings count and the sum is rounded up: a row 70.2 wide asks for ceil(70.2 + 24) = 95
    // px.
    if (_inputs.chip)
        return {int(std::ceil(width + 2 * chipPadding)), int(chipHeight)};
    return {int(std::ceil(width)), _inputs.small ? 20 : 26};
}

void StoreInfoRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(rect());
    if (_inputs.chip) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::raised);
        painter.drawRoundedRect(box, chipRadius, chipRadius);
        // The fill covers the whole widget; the row alone moves in, by the padding sizeHint added.
        box.adjust(chipPadding, 0, -chipPadding, 0);
    }
    rowOf(_inputs, layoutDirection()).paint(painter, box, Qt::AlignLeading);
}

} // namespace mivo
