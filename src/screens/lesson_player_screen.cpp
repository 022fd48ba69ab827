#include "screens/lesson_player_screen.h"

namespace mivo {

LessonPlayerScreen::LessonPlayerScreen(Lesson lesson, CoreApi* api,
                                       std::optional<QString> enrollmentId,
                                       std::optional<QString> nodeKey, QString subtitle,
                                       QString secondText, bool viewOnly,
                                       std::function<void()> next, std::optional<QString> nextTitle,
                                       QWidget* parent)
    : PlaceholderScreen(QStringLiteral("LessonPlayerScreen"), std::nullopt, parent) {
    _setArguments({
        placeholderArgument(QStringLiteral("lesson"), lesson.title()),
        placeholderArgument(QStringLiteral("client"), api != nullptr),
        placeholderArgument(QStringLiteral("enrollmentId"), enrollmentId),
        placeholderArgument(QStringLiteral("nodeKey"), nodeKey),
        placeholderArgument(QStringLiteral("subtitle"), subtitle),
        placeholderArgument(QStringLiteral("secondText"), secondText),
        placeholderArgument(QStringLiteral("viewOnly"), viewOnly),
        placeholderArgument(QStringLiteral("next"), nextTitle),
    });
    if (next)
        _addAction(nextTitle.value_or(QString()), std::move(next));
}

} // namespace mivo
