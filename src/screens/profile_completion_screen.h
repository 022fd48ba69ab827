#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The profile form: a full-window page of its own while onboarding, inside the frame when the
// learner edits the profile later. Not built yet: a placeholder.
class ProfileCompletionScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    ProfileCompletionScreen(bool onboarding, QWidget* parent);
};

} // namespace mivo
