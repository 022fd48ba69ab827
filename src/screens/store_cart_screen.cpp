#include "screens/store_cart_screen.h"

namespace mivo {

StoreCartScreen::StoreCartScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("StoreCartScreen"),
                        placeholderFrame(std::nullopt, true, false), parent) {}

} // namespace mivo
