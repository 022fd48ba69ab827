/*
 * Lets assistive technology meet a card as a button or as a plain group, depending on
 * isTappable(), which role, state and text read from the card at each call. When a tappable card
 * has no name of its own, text() walks its accessible children and joins their names into one
 * spoken list in the widget's locale.
 */
#include "ui/kit/mivo_card_accessible.h"

#include "l10n/spoken_list.h"
#include "ui/kit/mivo_card.h"

#include <QLocale>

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

namespace {

// The names of the shown nodes under the node, outermost first, in their order.
void collectNames(const QAccessibleInterface* node, QStringList& names) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const QString name = child->text(QAccessible::Name).trimmed();
        // A named node speaks for its whole subtree: a child "A" holding a "B" adds only "A".
        // Unnamed wrappers are looked into instead.
        if (name.isEmpty())
            collectNames(child, names);
        else
            names.append(name);
    }
}

} // namespace

QString MivoCardAccessible::text(QAccessible::Text t) const {
    const QString own = MivoPressableAccessible::text(t);
    if (t != QAccessible::Name || !own.isEmpty() || !static_cast<MivoCard*>(widget())->isTappable())
        return own;
    QStringList names;
    collectNames(this, names);
    return spokenList(widget()->locale(), names);
}

} // namespace mivo
