/*
 * Passes the ordinary page width to the base, then the inner width.
 */
#include "ui/kit/mivo_column.h"

namespace mivo {

MivoColumn::MivoColumn(QWidget* child, std::optional<int> innerWidth, QWidget* parent)
    : MivoPage(child, maxWidth, parent) {
    setInnerWidth(innerWidth);
}

} // namespace mivo
