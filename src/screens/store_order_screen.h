#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// One store order. Not built yet: a placeholder.
class StoreOrderScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    StoreOrderScreen(QString orderId, QWidget* parent);
};

} // namespace mivo
