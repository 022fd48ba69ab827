#pragma once

#include "models/lesson_content_block.h"
#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

// One non-exercise block of a lesson, drawn by its type: a note, a vocabulary list, a dialogue,
// a table, an example, a picture, a video, an audio clip, or any other type as a plain text card.
// Stateless: it reads the block's payload when it is made and keeps nothing else. Payload texts
// of another JSON type read as empty, lists of another type as empty lists, so a malformed block
// shows less but never fails.
class LessonContentView : public QWidget {
    Q_OBJECT

public:
    LessonContentView(LessonContentBlock block, MediaLoader loadMedia, VideoLinker linkVideo,
                      QWidget* parent);

    const LessonContentBlock& block() const { return _block; }

private:
    QWidget* _build(MediaLoader loadMedia, VideoLinker linkVideo);
    QWidget* _audioCard(const QString& assetId, const QString& caption, MediaLoader loadMedia);
    QWidget* _textCard(const QString& text);

    LessonContentBlock _block;
};

} // namespace mivo
