/*
 * Draws a linear progress bar and keeps the clamped value, the painted fill and the percentage
 * given to screen readers in step. setValue() drives all three: it stores, schedules a repaint and
 * sends the accessibility event. The width is either fixed or left to the layout, while the height
 * stays as constructed.
 */
#include "ui/kit/mivo_progress_bar.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_progress_bar_accessible.h"
#include "ui/mivo_geometry.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mivo {

MivoProgressBar::MivoProgressBar(qreal value, int height, QWidget* parent)
    : QWidget(parent)
    , _value(std::clamp(value, 0.0, 1.0))
    , _height(height) {
    installAccessibleNode<MivoProgressBar, MivoProgressBarAccessible>();
    // Needs _height to be set already, since setBarWidth() fixes the height from it.
    setBarWidth(std::nullopt);
}

void MivoProgressBar::setValue(qreal value) {
    _value = std::clamp(value, 0.0, 1.0);
    update();
    // Sent on every call, even when the clamped value is the same as before; the text comes from
    // the function the node itself uses.
    QAccessibleValueChangeEvent event(this, MivoProgressBarAccessible::percentText(_value, this));
    QAccessible::updateAccessibility(&event);
}

void MivoProgressBar::setBarWidth(std::optional<int> width) {
    _width = width;
    setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(_height);
    if (width)
        setFixedWidth(*width);
    else
        setMaximumWidth(QWIDGETSIZE_MAX);
    updateGeometry();
}

void MivoProgressBar::setFillColor(const QColor& color) {
    _fill = color;
    update();
}

void MivoProgressBar::setTrackColor(const QColor& color) {
    _track = color;
    update();
}

void MivoProgressBar::setLabel(const QString& label) {
    setAccessibleName(label);
}

QSize MivoProgressBar::sizeHint() const {
    // Without a set width the hint is 0 wide, and the Expanding policy is what gives the bar its
    // room.
    return {_width.value_or(0), _height};
}

void MivoProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.fillPath(shape, _track);
    if (_value <= 0)
        return;
    // A short fill has narrower ends than the track: at 0.01 of a 200 by 6 bar it is 2 wide, and
    // its corners would stick out of the track's round end without this clip.
    painter.setClipPath(shape);
    const QRectF fill(track.topLeft(), QSizeF(track.width() * _value, track.height()));
    painter.setBrush(_fill);
    painter.drawRoundedRect(mivoMirrored(fill, track, layoutDirection()), radius, radius);
}

} // namespace mivo
