#include "screens/store_orders_screen.h"

namespace mivo {

StoreOrdersScreen::StoreOrdersScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("StoreOrdersScreen"),
                        placeholderFrame(std::nullopt, true, false), parent) {}

} // namespace mivo
