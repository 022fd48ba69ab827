#pragma once

#include "models/exercise_payload.h"
#include "screens/lesson/lesson_media_loaders.h"
#include "screens/lesson/lesson_text_controller.h"

#include <QJsonValue>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

// The answer input of one exercise block. It owns no answer: it draws the answer it is given and
// hands every change to `onChanged` as a whole new value; the player stores it and hands it back
// through setInputs().
class ExerciseView : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString blockKey;
        ExercisePayload payload;
        // None before any input.
        std::optional<QJsonValue> answer;
        std::function<void(const QJsonValue&)> onChanged;
        LessonControllerFor controllerFor;
        bool locked = false;
        // Right (true) or wrong (false) after a check; none before one.
        std::optional<bool> result;
        // Handed to every audio button of the view; empty in the sample lesson.
        MediaLoader loadMedia;
    };

    ExerciseView(Inputs inputs, QWidget* parent);

    const QString& blockKey() const { return _inputs.blockKey; }

    // New inputs for the same block: the view updates in place, so focus, the caret and the
    // selected left row of a match stay. A view for another block is a new view.
    void setInputs(Inputs inputs);

private:
    Inputs _inputs;
};

} // namespace mivo
