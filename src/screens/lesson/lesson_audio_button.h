#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

// The round play/stop button of one lesson audio clip. It asks `loadMedia` for the clip's bytes
// at the first tap and plays them; without a loader it shows its disabled look and does nothing.
class LessonAudioButton : public QWidget {
    Q_OBJECT

public:
    LessonAudioButton(QString assetId, MediaLoader loadMedia, qreal size, QWidget* parent);

    const QString& assetId() const { return _assetId; }

private:
    QString _assetId;
    MediaLoader _loadMedia;
    qreal _size;
};

} // namespace mivo
