#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// Every badge, earned or not. Not built yet: a placeholder.
class BadgesScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit BadgesScreen(QWidget* parent);
};

} // namespace mivo
