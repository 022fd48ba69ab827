/*
 * Paints a stepped slider and turns presses, drags, arrow keys and screen reader requests into a
 * wish for a step. The input handlers here change no state: they emit picked(), and the choice
 * moves once the owner answers with setIndex(). That call changes _index at once, while _shown
 * follows by animation; painting reads _shown, and drags and keys compare with _index. indexAt()
 * and stepX() map between pixels and steps in opposite directions with the same inset and
 * mirroring, so a change to one needs the matching change in the other.
 */
#include "screens/home/goal_track.h"

#include "screens/home/goal_track_accessible.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_scroll_behavior.h"
#include "ui/motion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// Dots on the filled part and beyond it.
const QColor filledDot = mivoFaded(MivoColors::ink, 0.45);
const QColor openDot = mivoFaded(MivoColors::line, 0.7);

// The thumb's soft shadow: rings growing and fading below it.
constexpr qreal shadowDrop = 2;
constexpr int shadowRings = 3;

} // namespace

// The initialisers lean on the order of the fields in the class: _index is clamped with _steps,
// and _shown starts from _index. At least one step is kept, so the upper bound of the clamp is
// never below 0.
GoalTrack::GoalTrack(int steps, int index, QColor color, QWidget* parent)
    : QWidget(parent)
    , _steps(std::max(1, steps))
    , _index(std::clamp(index, 0, _steps - 1))
    , _color(std::move(color))
    , _shown(_index)
    , _motion(new QVariantAnimation(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    MivoScrollBehavior::keepDrags(this);
    _motion->setDuration(moveDuration);
    _motion->setEasingCurve(QEasingCurve::OutCubic);
    connect(_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _shown = value.toReal();
        update();
    });
    installAccessibleNode<GoalTrack, GoalTrackAccessible>();
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            &GoalTrack::_updateFocusRing);
}

GoalTrack::~GoalTrack() {
    // The QPointer is null if the ring is already gone, and deleting null does nothing.
    delete _ring;
}

void GoalTrack::setIndex(int index) {
    index = std::clamp(index, 0, _steps - 1);
    // Setting the present step again lets a running move finish and sends no accessibility event.
    if (index == _index)
        return;
    _index = index;
    // Stopping comes first, or a move still running would go on writing old values over _shown
    // after the jump below.
    _motion->stop();
    if (MivoMotion::reduced() || !isVisible()) {
        _shown = index;
        update();
    } else {
        // Starting from _shown rather than from the old index keeps the thumb from jumping when
        // the step changes in mid-move.
        _motion->setStartValue(_shown);
        _motion->setEndValue(qreal(index));
        _motion->start();
    }
    // Sent after _index has changed and without waiting for the animation, so the event carries
    // the new step, not a position in between.
    QAccessibleValueChangeEvent event(this, _index);
    QAccessible::updateAccessibility(&event);
}

void GoalTrack::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    update();
}

void GoalTrack::setStepLabels(const QStringList& labels) {
    _labels = labels;
}

int GoalTrack::indexAt(qreal x) const {
    const qreal line = width() - 2 * inset;
    // Up to a width of 36 the line has no length, and the division below would fail.
    if (line <= 0 || _steps < 2)
        return 0;
    const qreal fromStart = layoutDirection() == Qt::RightToLeft ? width() - x : x;
    // With 8 steps and a width of 336 the line is 300 long: x = 100 gives 82 / 300, times 7 is
    // 1.91, so step 2. Right to left, the same x counts as 236 from the start and gives 5.09, so
    // step 5. Points in the insets or outside the widget are cut to the end steps.
    const qreal share = std::clamp((fromStart - inset) / line, 0.0, 1.0);
    return int(std::lround(share * (_steps - 1)));
}

qreal GoalTrack::stepX(qreal step) const {
    const qreal line = std::max(0.0, width() - 2 * inset);
    const qreal fromStart = inset + (_steps < 2 ? 0 : step * line / (_steps - 1));
    return layoutDirection() == Qt::RightToLeft ? width() - fromStart : fromStart;
}

QSize GoalTrack::sizeHint() const {
    return QSize(320, trackHeight);
}

QSize GoalTrack::minimumSizeHint() const {
    return QSize(int(2 * inset + thumb), trackHeight);
}

void GoalTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF bounds(rect());
    const qreal middle = bounds.center().y();
    const qreal round = railHeight / 2;

    painter.setBrush(MivoColors::raised);
    painter.drawRoundedRect(QRectF(0, middle - round, width(), railHeight), round, round);

    // The fill reaches from the start edge to the chosen step.
    const qreal line = std::max(0.0, width() - 2 * inset);
    // The fill ends at the thumb's centre, so its round end stays hidden under the thumb.
    const qreal reach = inset + (_steps < 2 ? 0 : _shown * line / (_steps - 1));
    painter.setBrush(_color);
    painter.drawRoundedRect(
        mivoMirrored(QRectF(0, middle - round, reach, railHeight), bounds, direction), round,
        round);

    for (int i = 0; i < _steps; ++i) {
        // The dots fill as the thumb passes: at 2.5 those of steps 0 to 2 are filled. The small
        // tolerance keeps a rounding error in the animated value from leaving the reached dot
        // open.
        painter.setBrush(i <= _shown + 1e-6 ? filledDot : openDot);
        painter.drawEllipse(QPointF(stepX(i), middle), dot / 2, dot / 2);
    }

    const QPointF centre(stepX(_shown), middle);
    // The discs have radii 21, 20 and 19 and are all faint; where they overlap the tint adds up,
    // so the shadow fades outwards. The thumb painted afterwards covers their middle.
    for (int ring = shadowRings; ring >= 1; --ring) {
        painter.setBrush(mivoFaded(MivoColors::ink, 0.12));
        painter.drawEllipse(centre + QPointF(0, shadowDrop), thumb / 2 + ring, thumb / 2 + ring);
    }
    painter.setBrush(MivoColors::white);
    painter.drawEllipse(centre, thumb / 2, thumb / 2);
    painter.setBrush(_color);
    painter.drawEllipse(centre, thumbCore / 2, thumbCore / 2);
}

void GoalTrack::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Unlike a drag or a key, a press also emits for the step already chosen, so the owner must
    // cope with a repeat.
    emit picked(indexAt(event->position().x()));
}

void GoalTrack::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const int index = indexAt(event->position().x());
    // Many moves fall within one step, and this test keeps them quiet. It compares with _index, so
    // if the owner does not take the step, each further move there asks again.
    if (index != _index)
        emit picked(index);
}

void GoalTrack::keyPressEvent(QKeyEvent* event) {
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        step = 1;
        break;
    case Qt::Key_Down:
        step = -1;
        break;
    case Qt::Key_Right:
        step = rightToLeft ? -1 : 1;
        break;
    case Qt::Key_Left:
        step = rightToLeft ? 1 : -1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int index = std::clamp(_index + step, 0, _steps - 1);
    if (index != _index)
        emit picked(index);
}

// Runs on focus changes and on changes of the highlight mode, since either can decide whether the
// ring shows. Deleting the ring clears the QPointer, which lets a later call create a new one.
void GoalTrack::_updateFocusRing() {
    const bool shown = hasFocus() && MivoFocusHighlight::keyboard() && parentWidget();
    if (shown && !_ring)
        _ring = new MivoFocusRing(this, MivoCorners::all(trackHeight / 2.0));
    else if (!shown && _ring)
        delete _ring;
}

void GoalTrack::focusInEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusInEvent(event);
}

void GoalTrack::focusOutEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusOutEvent(event);
}

} // namespace mivo
