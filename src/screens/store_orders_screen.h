#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The learner's store orders. Not built yet: a placeholder.
class StoreOrdersScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit StoreOrdersScreen(QWidget* parent);
};

} // namespace mivo
