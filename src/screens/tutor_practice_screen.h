#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// The practice page of a roadmap node. Not built yet: a placeholder.
class TutorPracticeScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    TutorPracticeScreen(QString courseId, QString nodeKey, QWidget* parent);
};

} // namespace mivo
