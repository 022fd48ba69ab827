#pragma once

#include "models/lesson.h"
#include "screens/placeholder_screen.h"

#include <functional>
#include <optional>

namespace mivo {

class CoreApi;

// The full-window lesson player. Without a client, enrolment and node key it grades every
// exercise locally (the sample lesson). `next` opens the next lesson, titled `nextTitle`. Not
// built yet: a placeholder.
class LessonPlayerScreen : public PlaceholderScreen {
    Q_OBJECT

public:
    LessonPlayerScreen(Lesson lesson, CoreApi* api, std::optional<QString> enrollmentId,
                       std::optional<QString> nodeKey, QString subtitle, QString secondText,
                       bool viewOnly, std::function<void()> next, std::optional<QString> nextTitle,
                       QWidget* parent);
};

} // namespace mivo
