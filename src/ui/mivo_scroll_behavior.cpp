#include "ui/mivo_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

namespace mivo {

namespace {

constexpr char keepsDragsProperty[] = "mivoKeepsDrags";

// Widgets whose own drags select text or move a value.
bool dragsByItself(const QWidget* widget) {
    return widget->property(keepsDragsProperty).toBool() ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

bool canScroll(const QAbstractScrollArea* area) {
    return area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum() ||
           area->horizontalScrollBar()->maximum() > area->horizontalScrollBar()->minimum();
}

} // namespace

MivoScrollBehavior::MivoScrollBehavior(QWidget* host)
    : QObject(host)
    , _host(host) {
    // Presses are taken by the widgets under the pointer, deep inside the areas: only the
    // application sees them all.
    qApp->installEventFilter(this);
}

MivoScrollBehavior::~MivoScrollBehavior() {
    qApp->removeEventFilter(this);
}

void MivoScrollBehavior::keepDrags(QWidget* widget) {
    widget->setProperty(keepsDragsProperty, true);
}

QAbstractScrollArea* MivoScrollBehavior::_areaFor(QWidget* widget) const {
    if (!_host->isAncestorOf(widget) && widget != _host)
        return nullptr;
    for (QWidget* at = widget; at && at != _host; at = at->parentWidget()) {
        if (dragsByItself(at))
            return nullptr;
        auto* area = qobject_cast<QAbstractScrollArea*>(at->parentWidget());
        if (area && area->viewport() == at && canScroll(area))
            return area;
    }
    return nullptr;
}

bool MivoScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    // The event's kind first: every object of the application passes here, some of them (the web
    // engine's own) still being made, and only mouse events on widgets are of interest.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (_cancelling || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return _press(widget, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return _move(widget, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return _release(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool MivoScrollBehavior::_press(QWidget* widget, QMouseEvent* event) {
    // A press nobody took travels up through the parents: it is the same press.
    if (event->timestamp() == _pressTime && event->globalPosition() == _pressAt)
        return false;
    _reset();
    _pressAt = event->globalPosition();
    _pressTime = event->timestamp();
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton)
        return false;
    _area = _areaFor(widget);
    if (_area)
        _valuesAtPress = {_area->horizontalScrollBar()->value(),
                          _area->verticalScrollBar()->value()};
    return false;
}

bool MivoScrollBehavior::_move(QWidget* widget, QMouseEvent* event) {
    if (!_area || !(event->buttons() & Qt::LeftButton))
        return false;
    QScrollBar* horizontal = _area->horizontalScrollBar();
    QScrollBar* vertical = _area->verticalScrollBar();
    const QPointF moved = event->globalPosition() - _pressAt;
    if (!_dragging) {
        const int slop = QApplication::startDragDistance();
        const bool across =
            horizontal->maximum() > horizontal->minimum() && std::abs(moved.x()) >= slop;
        const bool along = vertical->maximum() > vertical->minimum() && std::abs(moved.y()) >= slop;
        if (!across && !along)
            return false;
        _dragging = true;
        _cancelPress(widget, event);
    }
    // The content follows the pointer. A horizontal value counts from the right edge in a
    // right-to-left area.
    const int dx = qRound(moved.x());
    const int dy = qRound(moved.y());
    horizontal->setValue(_valuesAtPress.x() +
                         (_area->layoutDirection() == Qt::RightToLeft ? dx : -dx));
    vertical->setValue(_valuesAtPress.y() - dy);
    return true;
}

bool MivoScrollBehavior::_release(QMouseEvent* event) {
    const bool dragged = _dragging && event->button() == Qt::LeftButton;
    if (event->buttons() == Qt::NoButton)
        _reset();
    return dragged;
}

void MivoScrollBehavior::_cancelPress(QWidget* widget, QMouseEvent* event) {
    // The widget that holds the press lets go of it without a tap: the release lies far outside.
    const QPointF far(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton,
                        event->modifiers(), event->pointingDevice());
    _cancelling = true;
    QApplication::sendEvent(widget, &release);
    _cancelling = false;
}

void MivoScrollBehavior::_reset() {
    _area = nullptr;
    _dragging = false;
}

} // namespace mivo
