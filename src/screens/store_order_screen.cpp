#include "screens/store_order_screen.h"

namespace mivo {

StoreOrderScreen::StoreOrderScreen(QString orderId, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("StoreOrderScreen"),
                        placeholderFrame(std::nullopt, true, false), parent) {
    _setArguments({placeholderArgument(QStringLiteral("orderId"), orderId)});
}

} // namespace mivo
