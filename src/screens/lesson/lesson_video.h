#pragma once

#include "screens/lesson/lesson_media_loaders.h"
#include "ui/media/video_player.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

class AutoDirectionText;
class LessonVideoTap;
class VideoProgressBar;
class VideoSurface;

// The inline video of a "video" block. Nothing is fetched until the first tap, which asks
// `linkVideo` for a playable address and starts playing; later taps pause and resume, and a tap
// after the end plays from the start. The box is 16:9 until the player knows the video's shape.
// Only http and https addresses are played; anything else, a failed link or a video that cannot
// be played shows the unavailable state, and the next tap starts over from the link.
class LessonVideo : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal defaultAspectRatio = 16.0 / 9.0;

    LessonVideo(QString assetId, QString caption, VideoLinker linkVideo, QWidget* parent);
    ~LessonVideo() override;

    bool isEnabledForPlay() const { return _linkVideo && !_assetId.isEmpty(); }
    bool isStarting() const { return _starting; }
    bool hasFailed() const { return _failed; }
    VideoPlayer* controller() const { return _controller; }
    // Width / height of the box as laid out.
    qreal aspectRatio() const;
    QWidget* box() const { return _box; }
    LessonVideoTap* tapArea() const { return _tap; }
    VideoSurface* surface() const { return _surface; }
    VideoProgressBar* progressBar() const { return _progress; }
    // The line under the box: the caption, or the unavailable text.
    AutoDirectionText* note() const { return _note; }

public slots:
    // A tap on the video.
    void toggle();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _start();
    void _prepare(const QUrl& address);
    void _prepared();
    void _startFailed();
    void _release();
    void _refresh();

    QString _assetId;
    QString _caption;
    VideoLinker _linkVideo;
    QPointer<VideoPlayer> _controller; // the prepared player
    QPointer<VideoPlayer> _pending;    // a player being prepared
    bool _starting = false;
    bool _failed = false;
    QWidget* _box;
    VideoSurface* _surface;
    LessonVideoTap* _tap;
    VideoProgressBar* _progress = nullptr;
    AutoDirectionText* _note;
};

} // namespace mivo
