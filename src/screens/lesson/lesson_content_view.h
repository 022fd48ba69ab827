#pragma once

#include "models/lesson_content_block.h"
#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

// One non-exercise block of a lesson, drawn by its type. Stateless: it reads the block's payload
// when it is made and keeps nothing else.
class LessonContentView : public QWidget {
    Q_OBJECT

public:
    LessonContentView(LessonContentBlock block, MediaLoader loadMedia, VideoLinker linkVideo,
                      QWidget* parent);

    const LessonContentBlock& block() const { return _block; }

private:
    LessonContentBlock _block;
};

} // namespace mivo
