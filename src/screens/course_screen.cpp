#include "screens/course_screen.h"

namespace mivo {

CourseScreen::CourseScreen(QString courseId, QWidget* parent)
    : PlaceholderScreen(QStringLiteral("CourseScreen"),
                        placeholderFrame(MivoDest::courses, true, false), parent) {
    _setArguments({placeholderArgument(QStringLiteral("courseId"), courseId)});
}

} // namespace mivo
