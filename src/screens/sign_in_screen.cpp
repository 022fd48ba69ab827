#include "screens/sign_in_screen.h"

namespace mivo {

SignInScreen::SignInScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("SignInScreen"), std::nullopt, parent) {}

} // namespace mivo
