#include "data/demo_lesson.h"

#include <QJsonObject>

namespace mivo {

const Lesson& demoLesson() {
    // Its content comes with the lessons; until then the sample is a lesson with a title only.
    static const Lesson lesson =
        Lesson::fromJson(QJsonObject{{QStringLiteral("title"), QStringLiteral("Hej!")}});
    return lesson;
}

} // namespace mivo
