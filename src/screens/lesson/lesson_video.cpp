#include "screens/lesson/lesson_video.h"

namespace mivo {

// Stand-in until the lesson media land.
LessonVideo::LessonVideo(QString assetId, QString caption, VideoLinker linkVideo, QWidget* parent)
    : QWidget(parent)
    , _assetId(std::move(assetId))
    , _caption(std::move(caption))
    , _linkVideo(std::move(linkVideo)) {}

} // namespace mivo
