#pragma once

#include "ui/kit/mivo_pressable_accessible.h"

namespace mivo {

class MivoCard;

// The accessibility node of a card: a button when it takes taps, a plain group otherwise. A
// tappable card without a label of its own is named with what its content says.
class MivoCardAccessible : public MivoPressableAccessible {
public:
    explicit MivoCardAccessible(MivoCard* card);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
};

} // namespace mivo
