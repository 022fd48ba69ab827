#pragma once

#include "ui/kit/mivo_pressable_accessible.h"

namespace mivo {

class MivoCard;

// The accessibility node of a card: a button when it takes taps, a plain group otherwise.
class MivoCardAccessible : public MivoPressableAccessible {
public:
    explicit MivoCardAccessible(MivoCard* card);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
};

} // namespace mivo
