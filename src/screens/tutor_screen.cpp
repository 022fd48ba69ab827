#include "screens/tutor_screen.h"

namespace mivo {

TutorScreen::TutorScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("TutorScreen"),
                        placeholderFrame(MivoDest::tutor, false, true), parent) {}

} // namespace mivo
