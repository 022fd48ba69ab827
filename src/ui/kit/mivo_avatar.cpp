#include "ui/kit/mivo_avatar.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal initialsShare = 0.42;

} // namespace

MivoAvatar::MivoAvatar(std::optional<QString> initials, int diameter, QWidget* parent)
    : QWidget(parent)
    , _initials(std::move(initials))
    , _diameter(diameter) {
    setFixedSize(diameter, diameter);
}

void MivoAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::peach);
    painter.drawEllipse(rect());
    if (!_initials) {
        MivoIconPainter::paint(painter, rect(), MivoIcon::user, _diameter / 2.0,
                               MivoColors::onPastel);
        return;
    }
    // Text sizes are whole pixels: 0.42 of the diameter, rounded.
    const int size = int(std::lround(initialsShare * _diameter));
    MivoTextPainter text(*_initials,
                         mivoDisplay(this, size, MivoColors::onPastel).withLineHeight(1.2),
                         layoutDirection());
    text.setMaxLines(1);
    const QSizeF laid = text.layout(_diameter);
    text.paint(painter, mivoPlaced(rect(), laid, Qt::AlignCenter, layoutDirection()).topLeft());
}

} // namespace mivo
