#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// One book's store page, by its slug or id. Not built yet: a placeholder.
class StoreBookScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    StoreBookScreen(QString slug, QWidget* parent);
};

} // namespace mivo
