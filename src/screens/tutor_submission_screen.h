#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// One practice submission and its reviews. Not built yet: a placeholder.
class TutorSubmissionScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    TutorSubmissionScreen(QString submissionId, QWidget* parent);
};

} // namespace mivo
