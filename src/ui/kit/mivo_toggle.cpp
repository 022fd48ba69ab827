/*
 * Draws a switch whose state changes only through setValue. A tap merely emits the opposite value;
 * when the owner answers with setValue, the accessible mark is updated and _restyle gives the two
 * animated values new targets, which painting reads. If the owner does not answer, the switch
 * stays as it is.
 */
#include "ui/kit/mivo_toggle.h"

#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr QSize trackSize(42, 24);
constexpr qreal trackPadding = 3;
constexpr qreal knobSize = 18;

} // namespace

MivoToggle::MivoToggle(bool value, const QString& label, QWidget* parent)
    : MivoPressable(parent)
    , _value(value)
    , _track(new MivoAnimatedValue(this, _trackColor()))
    , _knob(new MivoAnimatedValue(this, value ? 1.0 : 0.0)) {
    setLabel(label);
    setAccessibleRole(QAccessible::CheckBox);
    setCheckedMark(value);
    setFixedSize(trackSize);
    setBorderRadius(MivoCorners::all(trackSize.height() / 2.0));
    connect(this, &MivoPressable::tapped, this, [this] { emit changed(!_value); });
    // The track colour depends on the enabled flag in the press state, so a new state sets the
    // targets again.
    connect(this, &MivoPressable::pressStateChanged, this, &MivoToggle::_restyle);
}

void MivoToggle::setValue(bool value) {
    _value = value;
    setCheckedMark(value);
    _restyle();
}

QSize MivoToggle::sizeHint() const {
    return trackSize;
}

QColor MivoToggle::_trackColor() const {
    QColor color = _value ? MivoColors::blue : MivoColors::line;
    if (!pressState().enabled)
        color.setAlphaF(0.45);
    return color;
}

void MivoToggle::_restyle() {
    _track->setTarget(_trackColor());
    _knob->setTarget(_value ? 1.0 : 0.0);
}

void MivoToggle::paintContent(QPainter& painter, const MivoPressState&) {
    const QRectF track = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(_track->value<QColor>());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // Written from the start side and mirrored, so that "on" sits at the end in both directions.
    const qreal travel = track.width() - 2 * trackPadding - knobSize;
    const QRectF knob(trackPadding + travel * _knob->value<qreal>(), trackPadding, knobSize,
                      knobSize);
    // Follows the value at once, while the knob's position and the track colour are still on their
    // way.
    painter.setBrush(_value ? MivoColors::white : MivoColors::text);
    painter.drawEllipse(mivoMirrored(knob, track, layoutDirection()));
}

} // namespace mivo
