#include "screens/home/home_badges.h"

namespace mivo {

HomeBadges::HomeBadges(int size, QWidget* parent)
    : QWidget(parent) {
    (void)size;
}

void HomeBadges::rebuild() {}

} // namespace mivo
