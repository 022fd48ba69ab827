#include "screens/lesson/lesson_content_view.h"

namespace mivo {

// Stand-in until the content views land.
LessonContentView::LessonContentView(LessonContentBlock block, MediaLoader loadMedia,
                                     VideoLinker linkVideo, QWidget* parent)
    : QWidget(parent)
    , _block(std::move(block)) {
    Q_UNUSED(loadMedia);
    Q_UNUSED(linkVideo);
}

} // namespace mivo
