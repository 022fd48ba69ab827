/*
 * Draws a ring with an arc and turns it while the widget is visible and motion is not reduced.
 * Showing, hiding and a change of the motion setting all lead to _syncTurning(), which alone
 * starts and stops the animation. Each step of the animation asks for a repaint, and paintEvent()
 * reads the angle from it.
 */
#include "ui/kit/mivo_spinner.h"

#include "l10n/app_strings.h"
#include "ui/motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace mivo {

namespace {

// The arc's share of a full turn.
constexpr qreal arcTurn = 0.31;
// The full circle's opacity behind the arc.
constexpr qreal trackOpacity = 0.22;

} // namespace

MivoSpinner::MivoSpinner(int diameter, QColor color, QWidget* parent)
    : QWidget(parent)
    , _diameter(diameter)
    , _color(color) {
    setAccessibleName(AppStrings::of(this).text(QStringLiteral("loading")));
    // Presses go through to whatever lies under the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&MivoMotion::instance(), &MivoMotion::reducedChanged, this, &MivoSpinner::_syncTurning);
}

void MivoSpinner::changeEvent(QEvent* event) {
    // Named in the language of the place it is shown in.
    if (event->type() == QEvent::LocaleChange)
        setAccessibleName(AppStrings::of(this).text(QStringLiteral("loading")));
    QWidget::changeEvent(event);
}

void MivoSpinner::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    update();
}

bool MivoSpinner::isTurning() const {
    return _turn && _turn->state() == QAbstractAnimation::Running;
}

void MivoSpinner::_syncTurning() {
    // Qt updates the visible flag before it sends the show and hide events, so isVisible() already
    // gives the new state in both.
    const bool turns = isVisible() && !MivoMotion::reduced();
    if (turns && !_turn) {
        _turn = new QVariantAnimation(this);
        _turn->setStartValue(0.0);
        _turn->setEndValue(360.0);
        _turn->setDuration(period);
        // A count of -1 repeats until stop() is called.
        _turn->setLoopCount(-1);
        connect(_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // A running animation is left alone, since repeated calls must not disturb the turn.
    if (turns && !isTurning())
        _turn->start();
    else if (!turns && _turn)
        _turn->stop();
    // Needed after a stop, when no further step would repaint the arc in its resting position.
    update();
}

void MivoSpinner::showEvent(QShowEvent* event) {
    _syncTurning();
    QWidget::showEvent(event);
}

void MivoSpinner::hideEvent(QHideEvent* event) {
    _syncTurning();
    QWidget::hideEvent(event);
}

void MivoSpinner::paintEvent(QPaintEvent*) {
    // A tenth of the diameter, but at least 2: a diameter of 48 gives 4.8, and 16 gives 2 instead
    // of 1.6.
    const qreal stroke = std::max(_diameter / 10.0, 2.0);
    const QRectF square(QRectF(rect()).center() - QPointF(_diameter, _diameter) / 2,
                        QSizeF(_diameter, _diameter));
    // A pen paints half its width on each side of the path, so the circle is drawn in by that half
    // to stay inside the square.
    const QRectF circle = square.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isTurning()) {
        // Moving the centre to the origin and back makes the rotation run around the ring's
        // centre, not the widget's corner.
        painter.translate(square.center());
        painter.rotate(_turn->currentValue().toReal());
        painter.translate(-square.center());
    }
    QColor track = _color;
    track.setAlphaF(trackOpacity);
    QPen pen(track, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(circle);
    // The arc goes over the track with the same pen in the full colour. It starts at 1440, 12
    // o'clock, and its span of -1786 (0.31 * 5760, rounded) runs clockwise.
    pen.setColor(_color);
    painter.setPen(pen);
    // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree.
    painter.drawArc(circle, 90 * 16, -qRound(arcTurn * 360 * 16));
}

} // namespace mivo
