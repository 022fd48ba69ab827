/*
 * Answers assistive technology's questions about a pressable by reading the element afresh at the
 * time of the call, so the node keeps no copy of the label, marks or enabled state that could go
 * stale. Requests travel the other way through doAction(), which ends in the element's own
 * activate().
 */
#include "ui/kit/mivo_pressable_accessible.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_pressable.h"

namespace mivo {

// The role handed to the base is not the one reported: role() overrides it with the element's
// current role.
MivoPressableAccessible::MivoPressableAccessible(MivoPressable* pressable)
    : QAccessibleWidget(pressable, QAccessible::Button) {}

MivoPressable* MivoPressableAccessible::_pressable() const {
    // The cast needs no check because the constructor accepts nothing but a MivoPressable.
    return static_cast<MivoPressable*>(widget());
}

QAccessible::Role MivoPressableAccessible::role() const {
    return _pressable()->accessibleRole();
}

QString MivoPressableAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // A name given to the widget wins over the painted label (a link reading "English"
        // that says what it does).
        const QString given = widget()->accessibleName();
        return given.isEmpty() ? _pressable()->label() : given;
    }
    if (t == QAccessible::Value)
        return _pressable()->accessibleValue();
    if (t == QAccessible::Description)
        return describedWithValue(_pressable()->accessibleValue(), QAccessibleWidget::text(t));
    return QAccessibleWidget::text(t);
}

QAccessible::State MivoPressableAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Replaces the base's answer, which knows the widget's enabled state but not acceptsTaps().
    state.disabled = !_pressable()->pressState().enabled;
    state.focusable = !state.disabled;
    const std::optional<bool>& selected = _pressable()->selectedMark();
    // An unset mark differs from a false one: unset gives neither flag, false gives selectable but
    // not selected. The checked mark works alike.
    state.selectable = selected.has_value();
    state.selected = selected.value_or(false);
    const std::optional<bool>& checked = _pressable()->checkedMark();
    state.checkable = checked.has_value();
    state.checked = checked.value_or(false);
    const std::optional<bool>& expanded = _pressable()->expandedMark();
    state.expandable = expanded.has_value();
    state.expanded = expanded.value_or(false);
    // Collapsed is a flag of its own, so a false mark sets it and an unset mark leaves both it and
    // expanded clear.
    state.collapsed = expanded.has_value() && !*expanded;
    return state;
}

QStringList MivoPressableAccessible::actionNames() const {
    return _pressable()->pressState().enabled ? QStringList{pressAction()} : QStringList{};
}

void MivoPressableAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction())
        _pressable()->activate();
}

} // namespace mivo
