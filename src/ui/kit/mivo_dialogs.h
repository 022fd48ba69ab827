#pragma once

#include "ui/kit/mivo_modal_route.h"

#include <functional>

namespace mivo {

// The value a route was closed with, when it is a T.
template <typename T>
std::optional<T> mivoModalValue(const std::optional<QVariant>& value) {
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if (!value || value->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    else
        return value->value<T>();
}

// Shows the content (taken over) as a dialog: a centred card over the whole window. The task
// ends with the value the content closes it with (MivoModalRoute::close), or none when it is
// dismissed; confirmation dialogs close with true or false. Code-entry dialogs pass
// `dismissible` false so that the barrier and Escape leave them open.
template <typename T = QVariant>
QCoro::Task<std::optional<T>> showMivoDialog(QWidget* context, QWidget* content,
                                             bool dismissible = true) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    const MivoModalOptions options{false, QString(), dismissible};
    const std::optional<QVariant> value = co_await MivoModalRoute::open(context, content, options);
    co_return mivoModalValue<T>(value);
}

// Shows the content (taken over) as a sheet: at the bottom of a narrow window, a centred card on
// a wide one. The barrier always dismisses it.
template <typename T = QVariant>
QCoro::Task<std::optional<T>> showMivoSheet(QWidget* context, QWidget* content,
                                            QString barrierLabel = QString()) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    const MivoModalOptions options{true, std::move(barrierLabel), true};
    const std::optional<QVariant> value = co_await MivoModalRoute::open(context, content, options);
    co_return mivoModalValue<T>(value);
}

// The two buttons of a dialog, in this order: cancel (ghost) and confirm (primary), both compact.
// An empty callback leaves its button disabled.
QList<QWidget*> mivoDialogActions(const QString& cancelLabel, const QString& confirmLabel,
                                  std::function<void()> onCancel, std::function<void()> onConfirm);

} // namespace mivo
