#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The store's home page. Not built yet: a placeholder.
class StoreScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit StoreScreen(QWidget* parent);
};

} // namespace mivo
