#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The learner's notifications. Not built yet: a placeholder.
class NotificationsScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit NotificationsScreen(QWidget* parent);
};

} // namespace mivo
