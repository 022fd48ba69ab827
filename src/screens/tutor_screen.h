#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// Tutoring: sessions, slots, balance and history. Not built yet: a placeholder.
class TutorScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit TutorScreen(QWidget* parent);
};

} // namespace mivo
