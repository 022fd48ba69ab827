/*
 * Keeps one text and stays silent when an equal one is set, so a bound field writing its value
 * back starts no signal loop.
 */
#include "screens/lesson/lesson_text_controller.h"

namespace mivo {

LessonTextController::LessonTextController(QString text, QObject* parent)
    : QObject(parent)
    , _text(std::move(text)) {}

void LessonTextController::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    emit changed(_text);
}

} // namespace mivo
