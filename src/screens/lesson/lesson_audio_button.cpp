#include "screens/lesson/lesson_audio_button.h"

namespace mivo {

// Stand-in until the lesson media land: a blank square of the button's size.
LessonAudioButton::LessonAudioButton(QString assetId, MediaLoader loadMedia, qreal size,
                                     QWidget* parent)
    : QWidget(parent)
    , _assetId(std::move(assetId))
    , _loadMedia(std::move(loadMedia))
    , _size(size) {
    setFixedSize(qRound(size), qRound(size));
}

} // namespace mivo
