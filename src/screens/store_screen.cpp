#include "screens/store_screen.h"

namespace mivo {

StoreScreen::StoreScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("StoreScreen"), placeholderFrame(std::nullopt, false, true),
                        parent) {}

} // namespace mivo
