/*
 * Strokes an outline around a target from an overlay widget parented to one of the target's
 * ancestors. The constructor picks that ancestor and filters events on the widgets in between;
 * their moves and resizes reposition the overlay, and painting derives the outline from its
 * rectangle.
 */
#include "ui/kit/mivo_focus_ring.h"

#include "ui/mivo_colors.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace mivo {

namespace {

QWidget* ringHost(QWidget* target) {
    QWidget* host = target->parentWidget();
    // The target must have a parent, since the walk starts there.
    while (!host->isWindow()) {
        const auto* area = qobject_cast<QAbstractScrollArea*>(host->parentWidget());
        if (area && area->viewport() == host)
            break;
        host = host->parentWidget();
    }
    return host;
}

} // namespace

MivoFocusRing::MivoFocusRing(QWidget* target, const MivoCorners& corners)
    : QWidget(ringHost(target))
    , _target(target)
    , _corners(corners) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Follow every move between the element and the host: scrolling moves an ancestor only.
    for (QWidget* widget = target; widget != parentWidget(); widget = widget->parentWidget())
        widget->installEventFilter(this);
    _follow();
    show();
}

void MivoFocusRing::setCorners(const MivoCorners& corners) {
    _corners = corners;
    update();
}

bool MivoFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        _follow();
    return QWidget::eventFilter(watched, event);
}

void MivoFocusRing::_follow() {
    // The host owns the ring, so it can outlive its target; the pointer is then null.
    if (!_target)
        return;
    // A 100x40 target at (20, 10) in the host gives a 110x50 ring at (15, 5).
    const int margin = int(gap);
    setGeometry(QRect(_target->mapTo(parentWidget(), QPoint(0, 0)), _target->size())
                    .adjusted(-margin, -margin, margin, margin));
    raise();
}

void MivoFocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inward from the outer outline: the pen's centre line lies half its width inside.
    const qreal half = width / 2;
    const QRectF centreLine = QRectF(rect()).adjusted(half, half, -half, -half);
    QPen pen(MivoColors::blueLight, width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The corners grow by 5 - 1.5 = 3.5, the centre line's distance from the target's edge.
    painter.drawPath(_corners.grown(gap - half).path(centreLine));
}

} // namespace mivo
