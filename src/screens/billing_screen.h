#pragma once

#include "screens/placeholder_screen.h"

#include <optional>

namespace mivo {

// The plans and purchases page; with a skill, its exam-retake form. Not built yet: a
// placeholder.
class BillingScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    BillingScreen(std::optional<QString> skillId, std::optional<QString> skillName,
                  QWidget* parent);
};

} // namespace mivo
