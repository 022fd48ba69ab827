#pragma once

#include <QAccessibleWidget>

namespace mivo {

class MivoPressable;

// The accessibility node of a pressable: one button (or the role the element sets) with its
// label, enabled, selected and checked state, whose press action taps it while it is enabled.
class MivoPressableAccessible : public QAccessibleWidget {
public:
    explicit MivoPressableAccessible(MivoPressable* pressable);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    MivoPressable* _pressable() const;
};

} // namespace mivo
