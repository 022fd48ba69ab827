#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The highlights of every book. Not built yet: a placeholder.
class HighlightsScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    explicit HighlightsScreen(QWidget* parent);
};

} // namespace mivo
