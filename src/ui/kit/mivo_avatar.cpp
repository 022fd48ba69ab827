/*
 * Draws a round avatar as a widget of its own or straight into another element's painter. Both
 * ways end in the static paint, to which the widget only adds its stored initials and a fixed
 * square size.
 */
#include "ui/kit/mivo_avatar.h"

#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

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
    paint(painter, rect(), _initials, this);
}

MivoTextStyle MivoAvatar::initialsStyle(const QWidget* context, qreal diameter) {
    return mivoDisplay(context, initialsShare * diameter, MivoColors::onPastel).withLineHeight(1.2);
}

void MivoAvatar::paint(QPainter& painter, const QRectF& circle,
                       const std::optional<QString>& initials, const QWidget* context) {
    // The painter may belong to a caller in the middle of its own drawing, so its pen, brush and
    // hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::peach);
    painter.drawEllipse(circle);
    // Text and glyph scale with the box: a circle 40 wide gives initials of size 16.8 and a glyph
    // of 20.
    const qreal diameter = circle.width();
    if (!initials) {
        MivoIconPainter::paint(painter, circle, MivoIcon::user, diameter / 2.0,
                               MivoColors::onPastel);
    } else {
        MivoTextPainter text(*initials, initialsStyle(context, diameter),
                             context->layoutDirection());
        text.setMaxLines(1);
        // Laid out before painting because centring needs the finished size.
        const QSizeF laid = text.layout(diameter);
        text.paint(painter,
                   mivoPlaced(circle, laid, Qt::AlignCenter, context->layoutDirection()).topLeft());
    }
    painter.restore();
}

} // namespace mivo
