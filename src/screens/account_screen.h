#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The learner's account and settings. Not built yet: a placeholder.
class AccountScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit AccountScreen(QWidget* parent);
};

} // namespace mivo
