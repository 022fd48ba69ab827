#include "screens/lesson/speaker_chip.h"

#include "screens/lesson/auto_direction_text.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mivo {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 3;
// A long name wraps rather than pushing the line's bubble aside.
constexpr int widest = 160;
// The share of yellow in the fill of the odd speakers' chips.
constexpr qreal yellowTint = 0.16;

} // namespace

SpeakerChip::SpeakerChip(const QString& speaker, int position, QWidget* parent)
    : QWidget(parent)
    , _speaker(speaker)
    , _position(position) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding,
                               verticalPadding);
    layout->addWidget(new AutoDirectionText(
        speaker, MivoText::caption().withWeight(QFont::Bold).withColor(textColor())));
    setMaximumWidth(widest);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QColor SpeakerChip::fill() const {
    // The yellow look is a tint: gold text on the full yellow could not be read.
    return _position % 2 == 0 ? MivoColors::blueDeep : mivoFaded(MivoColors::goldLabel, yellowTint);
}

QColor SpeakerChip::textColor() const {
    return _position % 2 == 0 ? MivoColors::blueLight : MivoColors::gold;
}

void SpeakerChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace mivo
