/*
 * Stores the bar height before announcing it, so slots read the new value.
 */
#include "app/mivo_bar_inset.h"

namespace mivo {

void MivoBarInset::setHeight(int height) {
    if (height == _height)
        return;
    _height = height;
    emit changed();
}

} // namespace mivo
