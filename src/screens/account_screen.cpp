#include "screens/account_screen.h"

namespace mivo {

AccountScreen::AccountScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("AccountScreen"),
                        placeholderFrame(MivoDest::account, false, false), parent) {}

} // namespace mivo
