#include "screens/notifications_screen.h"

namespace mivo {

NotificationsScreen::NotificationsScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("NotificationsScreen"),
                        placeholderFrame(std::nullopt, true, false), parent) {}

} // namespace mivo
