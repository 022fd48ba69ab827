/*
 * Draws a small rounded label whose colours come from a table indexed by its kind. Measuring and
 * painting both build their row through _row(), so the size asked for fits what is drawn.
 */
#include "ui/kit/mivo_chip.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal horizontalPadding = 10;
constexpr qreal verticalPadding = 2;

struct ChipColors {
    QColor fill;
    QColor text;
};

// By the kind's position: gold-brown, blue, teal.
constexpr ChipColors chipColors[] = {
    {MivoColors::warm, MivoColors::goldText},
    {MivoColors::blueDeep, MivoColors::blueLight},
    {MivoColors::tealDeep, MivoColors::teal},
};

MivoTextStyle chipText() {
    return MivoText::caption().withSize(12).withWeight(QFont::Bold);
}

} // namespace

MivoChip::MivoChip(const QString& label, MivoChipKind kind, std::optional<MivoIcon> icon,
                   QWidget* parent)
    : QWidget(parent)
    , _label(label)
    , _kind(kind)
    , _icon(icon) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MivoLabelRow MivoChip::_row() const {
    // The kind is used as an index, so a new kind needs its own entry at the same position in
    // chipColors.
    MivoLabelRow row(_label, chipText().withColor(chipColors[int(_kind)].text), layoutDirection());
    if (_icon)
        row.setIcon(*_icon, 12, 4);
    return row;
}

// Rounded up so that a fraction is not cut off: a row 41.3 wide with 10 on each side makes 61.3,
// which becomes 62.
QSize MivoChip::sizeHint() const {
    return {int(std::ceil(_row().naturalWidth() + 2 * horizontalPadding)),
            int(std::ceil(chipText().lineBoxHeight() + 2 * verticalPadding))};
}

void MivoChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(chipColors[int(_kind)].fill);
    // A radius of half the height makes both ends half-circles.
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    _row().paint(painter, pill.adjusted(horizontalPadding, 0, -horizontalPadding, 0),
                 Qt::AlignHCenter);
}

} // namespace mivo
