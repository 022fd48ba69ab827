#include "screens/lesson/lesson_image.h"

namespace mivo {

// Stand-in until the lesson media land.
LessonImage::LessonImage(QString assetId, QString altText, QString caption, MediaLoader loadMedia,
                         QWidget* parent)
    : QWidget(parent)
    , _assetId(std::move(assetId))
    , _altText(std::move(altText))
    , _caption(std::move(caption))
    , _loadMedia(std::move(loadMedia)) {}

} // namespace mivo
