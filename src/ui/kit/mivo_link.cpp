/*
 * Sets a ghost button to compact and gives it the optional icon.
 */
#include "ui/kit/mivo_link.h"

namespace mivo {

MivoLink::MivoLink(const QString& label, std::optional<MivoIcon> icon, QWidget* parent)
    : MivoButton(label, MivoButtonKind::ghost, parent) {
    setCompact(true);
    setIcon(icon);
}

} // namespace mivo
