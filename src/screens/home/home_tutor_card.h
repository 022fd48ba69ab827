#pragma once

#include "services/records/tutoring_overview.h"
#include "ui/kit/mivo_card.h"

namespace mivo {

class AppStrings;

// The next tutoring session: its date and time and the minutes left to book, or, without one,
// an invitation to book. Tapped: the owner opens the tutoring page.
class HomeTutorCard : public MivoCard {
    Q_OBJECT

public:
    HomeTutorCard(const TutoringOverview& overview, const AppStrings& strings,
                  QWidget* parent = nullptr);
};

} // namespace mivo
