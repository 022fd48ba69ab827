#include "ui/kit/mivo_card_accessible.h"

#include "ui/kit/mivo_card.h"

namespace mivo {

MivoCardAccessible::MivoCardAccessible(MivoCard* card)
    : MivoPressableAccessible(card) {}

QAccessible::Role MivoCardAccessible::role() const {
    return static_cast<MivoCard*>(widget())->isTappable() ? QAccessible::Button
                                                          : QAccessible::Grouping;
}

QAccessible::State MivoCardAccessible::state() const {
    QAccessible::State state = MivoPressableAccessible::state();
    if (!static_cast<MivoCard*>(widget())->isTappable())
        state.disabled = false; // not a disabled button: no button at all
    return state;
}

} // namespace mivo
