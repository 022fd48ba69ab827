#include "screens/badges_screen.h"

namespace mivo {

BadgesScreen::BadgesScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("BadgesScreen"),
                        placeholderFrame(MivoDest::progress, true, false), parent) {}

} // namespace mivo
