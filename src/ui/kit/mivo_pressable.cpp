#include "ui/kit/mivo_pressable.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_ring.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_pressable_accessible.h"
#include "ui/mivo_animated_value.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

namespace mivo {

namespace {

bool isActivationKey(const QKeyEvent* event) {
    constexpr Qt::KeyboardModifiers chords =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
           !(event->modifiers() & chords);
}

} // namespace

MivoPressable::MivoPressable(QWidget* parent)
    : QWidget(parent)
    , _scale(new MivoAnimatedValue(this, 1.0)) {
    installAccessibleNode<MivoPressable, MivoPressableAccessible>();
    // A click leaves the keyboard on what was clicked (no ring shows for a pointer).
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(&MivoFocusHighlight::instance(), &MivoFocusHighlight::changed, this,
            &MivoPressable::_updateFocusRing);
}

MivoPressable::~MivoPressable() {
    delete _ring;
}

void MivoPressable::setLabel(const QString& label) {
    if (label == _label)
        return;
    _label = label;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    update(); // for the elements that paint their label
}

void MivoPressable::setBorderRadius(const MivoCorners& corners) {
    _borderRadius = corners;
    if (_ring)
        _ring->setCorners(corners);
}

void MivoPressable::setPressScale(qreal scale) {
    _pressScale = scale;
}

void MivoPressable::setSelectedMark(bool selected) {
    if (_selectedMark == selected)
        return;
    _selectedMark = selected;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void MivoPressable::setCheckedMark(bool checked) {
    if (_checkedMark == checked)
        return;
    _checkedMark = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void MivoPressable::setExpandedMark(bool expanded) {
    if (_expandedMark == expanded)
        return;
    _expandedMark = expanded;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void MivoPressable::setAccessibleRole(QAccessible::Role role) {
    _role = role;
}

MivoPressState MivoPressable::pressState() const {
    return {_hovered, _pressed, _enabled()};
}

bool MivoPressable::isFocusRingShown() const {
    return _ring != nullptr;
}

bool MivoPressable::activate() {
    if (!_enabled())
        return false;
    emit tapped(); // may delete this element: nothing follows
    return true;
}

void MivoPressable::refreshPressState() {
    const bool enabled = _enabled();
    if (enabled != _shownState.enabled) {
        setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A disabled element gives the focus up (in a page, to the page's focus scope, which puts
        // it right); one that takes no taps for a while (a button busy with its work) keeps it,
        // so that the keyboard goes on from there.
        if (!isEnabled() && hasFocus() && !MivoFocusScope::of(this))
            clearFocus();
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // A press or hover cut short by disabling ends at once, so that the element shows its idle
    // disabled look.
    _setFlags(enabled && underMouse(), enabled && _pressed);
    _updateFocusRing();
}

void MivoPressable::_setFlags(bool hovered, bool pressed) {
    _hovered = hovered;
    _pressed = pressed;
    const MivoPressState state = pressState();
    if (state == _shownState)
        return;
    if (state.pressed != _shownState.pressed && _pressScale != 1)
        _scale->setTarget(state.pressed ? _pressScale : 1.0);
    _shownState = state;
    update();
    emit pressStateChanged(state);
}

void MivoPressable::_updateFocusRing() {
    // A ring needs a parent to draw in: an element that is a window of its own shows none.
    const bool shown = hasFocus() && MivoFocusHighlight::keyboard() && _enabled() && parentWidget();
    if (shown && !_ring)
        _ring = new MivoFocusRing(this, _borderRadius);
    else if (!shown && _ring)
        delete _ring;
}

void MivoPressable::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = _scale->value<qreal>();
    if (scale != 1) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }
    paintContent(painter, pressState());
}

void MivoPressable::mousePressEvent(QMouseEvent* event) {
    if (!_enabled() || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _setFlags(_hovered, true);
}

void MivoPressable::mouseMoveEvent(QMouseEvent* event) {
    // Dragging off the element cancels the press for good.
    if (_pressed && !rect().contains(event->position().toPoint()))
        _setFlags(false, false);
    QWidget::mouseMoveEvent(event);
}

void MivoPressable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_pressed)
        return QWidget::mouseReleaseEvent(event);
    _setFlags(_hovered, false);
    if (rect().contains(event->position().toPoint()))
        activate();
}

void MivoPressable::keyPressEvent(QKeyEvent* event) {
    if (!_enabled() || !isActivationKey(event))
        return QWidget::keyPressEvent(event);
    activate();
}

void MivoPressable::enterEvent(QEnterEvent* event) {
    _setFlags(_enabled(), _pressed);
    QWidget::enterEvent(event);
}

void MivoPressable::leaveEvent(QEvent* event) {
    _setFlags(false, _pressed);
    QWidget::leaveEvent(event);
}

void MivoPressable::showEvent(QShowEvent* event) {
    refreshPressState();
    QWidget::showEvent(event);
}

void MivoPressable::focusInEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusInEvent(event);
}

void MivoPressable::focusOutEvent(QFocusEvent* event) {
    _updateFocusRing();
    QWidget::focusOutEvent(event);
}

void MivoPressable::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        refreshPressState();
    QWidget::changeEvent(event);
}

} // namespace mivo
