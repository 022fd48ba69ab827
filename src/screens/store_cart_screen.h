#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The cart. Not built yet: a placeholder.
class StoreCartScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit StoreCartScreen(QWidget* parent);
};

} // namespace mivo
