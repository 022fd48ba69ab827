#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The sign-in page: phone number and one-time code. Not built yet: a placeholder.
class SignInScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit SignInScreen(QWidget* parent);
};

} // namespace mivo
