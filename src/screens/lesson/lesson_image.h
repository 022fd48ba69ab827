#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

// The picture of an "image" block: asks `loadMedia` for its bytes once, when it is made, and
// shows a placeholder until they arrive.
class LessonImage : public QWidget {
    Q_OBJECT

public:
    LessonImage(QString assetId, QString altText, QString caption, MediaLoader loadMedia,
                QWidget* parent);

private:
    QString _assetId;
    QString _altText;
    QString _caption;
    MediaLoader _loadMedia;
};

} // namespace mivo
