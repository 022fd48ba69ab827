#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

// The inline video of a "video" block. Nothing is fetched until the first tap, which asks
// `linkVideo` for a playable address and starts playing; later taps pause and resume.
class LessonVideo : public QWidget {
    Q_OBJECT

public:
    LessonVideo(QString assetId, QString caption, VideoLinker linkVideo, QWidget* parent);

private:
    QString _assetId;
    QString _caption;
    VideoLinker _linkVideo;
};

} // namespace mivo
