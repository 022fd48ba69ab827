#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The books the learner owns. Not built yet: a placeholder.
class LibraryScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit LibraryScreen(QWidget* parent);
};

} // namespace mivo
