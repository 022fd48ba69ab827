#pragma once

#include <QString>

#include <functional>

namespace mivo {

enum class MivoMenuItemType { cut, copy, paste, selectAll, other };

// One entry of the kit's context menu. Known types show the translated name of their action;
// others show their own label.
struct MivoMenuItem {
    MivoMenuItemType type = MivoMenuItemType::other;
    QString label;
    std::function<void()> action;
};

} // namespace mivo
