/*
 * Builds both dialog buttons through one helper, which ties a button's enabled state to its
 * callback. The caller receives them without a parent and places them.
 */
#include "ui/kit/mivo_dialogs.h"

#include "ui/kit/mivo_button.h"

namespace mivo {

namespace {

MivoButton* actionButton(const QString& label, MivoButtonKind kind, std::function<void()> onTap) {
    auto* button = new MivoButton(label, kind);
    button->setCompact(true);
    button->setEnabled(bool(onTap));
    // Calling an empty std::function throws, so one is never connected. The enabled state is read
    // above, before the move empties the callback.
    if (onTap)
        QObject::connect(button, &MivoPressable::tapped, button, std::move(onTap));
    return button;
}

} // namespace

QList<QWidget*> mivoDialogActions(const QString& cancelLabel, const QString& confirmLabel,
                                  std::function<void()> onCancel, std::function<void()> onConfirm) {
    return {actionButton(cancelLabel, MivoButtonKind::ghost, std::move(onCancel)),
            actionButton(confirmLabel, MivoButtonKind::primary, std::move(onConfirm))};
}

} // namespace mivo
