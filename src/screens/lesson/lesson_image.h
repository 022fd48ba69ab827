#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

class AutoDirectionText;
class LessonPictureBox;

// The picture of an "image" block: asks `loadMedia` for its bytes once, when it is made, and
// shows a placeholder until they arrive, or the unavailable glyph when they cannot come (or
// there is no loader). The caption, when there is one, follows in its own direction.
class LessonImage : public QWidget {
    Q_OBJECT

public:
    LessonImage(QString assetId, QString altText, QString caption, MediaLoader loadMedia,
                QWidget* parent);

    LessonPictureBox* box() const { return _box; }
    AutoDirectionText* captionText() const { return _captionText; }

private:
    void _arrived(const QByteArray& bytes);

    QString _assetId;
    QString _altText;
    QString _caption;
    MediaLoader _loadMedia;
    LessonPictureBox* _box;
    AutoDirectionText* _captionText = nullptr;
};

} // namespace mivo
