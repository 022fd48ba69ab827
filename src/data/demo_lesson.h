#pragma once

#include "models/lesson.h"

namespace mivo {

// The built-in sample lesson, made once on first use, played without the service.
const Lesson& demoLesson();

} // namespace mivo
