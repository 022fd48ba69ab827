#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The running version and the release notes. Not built yet: a placeholder.
class AboutScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit AboutScreen(QWidget* parent);
};

} // namespace mivo
