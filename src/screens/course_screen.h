#pragma once

#include "screens/placeholder_screen.h"

namespace mivo {

// One course's roadmap. Not built yet: a placeholder.
class CourseScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    CourseScreen(QString courseId, QWidget* parent);
};

} // namespace mivo
