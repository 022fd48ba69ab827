#include "screens/highlights_screen.h"

namespace mivo {

HighlightsScreen::HighlightsScreen(QWidget* parent)
    : PlaceholderScreen(QStringLiteral("HighlightsScreen"),
                        placeholderFrame(MivoDest::library, true, false), parent) {}

} // namespace mivo
