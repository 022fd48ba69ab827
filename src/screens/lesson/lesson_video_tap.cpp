/*
 * Paints the round badge over a video and fades it out while the video plays. The owner passes in
 * the state through setBadge and setPlaying, and paintContent reads it together with the current
 * value of the animated opacity. While busy, a spinner takes the place of the glyph; it is a child
 * widget, centred by hand on each resize.
 */
#include "screens/lesson/lesson_video_tap.h"

#include "ui/kit/mivo_spinner.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_icon_painter.h"

#include <QPainter>

namespace mivo {

LessonVideoTap::LessonVideoTap(QWidget* parent)
    : MivoPressable(parent)
    , _opacity(new MivoAnimatedValue(this, qreal(1), fadeDuration))
    , _spinner(new MivoSpinner(glyphSize, MivoColors::white, this)) {
    _spinner->hide();
}

void LessonVideoTap::setBadge(bool busy, bool dimmed) {
    _busy = busy;
    _dimmed = dimmed;
    _spinner->setVisible(busy);
    update();
}

void LessonVideoTap::setPlaying(bool playing) {
    // Only the badge fades. The widget itself stays in place at opacity 0 and still takes the tap
    // that pauses.
    _opacity->setTarget(qreal(playing ? 0 : 1));
}

QRectF LessonVideoTap::badgeRect() const {
    return QRectF(QPointF((width() - badgeDiameter) / 2.0, (height() - badgeDiameter) / 2.0),
                  QSizeF(badgeDiameter, badgeDiameter));
}

void LessonVideoTap::resizeEvent(QResizeEvent* event) {
    MivoPressable::resizeEvent(event);
    const QSize size = _spinner->sizeHint();
    _spinner->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void LessonVideoTap::paintContent(QPainter& painter, const MivoPressState&) {
    // Applies to what this painter draws; the spinner is a child widget and is shown or hidden by
    // setBadge instead.
    painter.setOpacity(_opacity->value<qreal>());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_dimmed ? MivoColors::raised : MivoColors::blue);
    const QRectF badge = badgeRect();
    painter.drawEllipse(badge);
    // Busy goes before dimmed: the circle keeps its dimmed colour, but no glyph is drawn under the
    // spinner.
    if (_busy)
        return; // the spinner turns there
    const QRectF glyph(badge.center() - QPointF(glyphSize, glyphSize) / 2,
                       QSizeF(glyphSize, glyphSize));
    MivoIconPainter::paint(painter, glyph, _dimmed ? MivoIcon::cloudOff : MivoIcon::playerPlay,
                           glyphSize, _dimmed ? MivoColors::muted : MivoColors::white);
}

} // namespace mivo
