#pragma once

#include "ui/media/video_player.h"

#include <QMediaPlayer>

class QAudioOutput;

namespace mivo {

// The video player on Qt Multimedia: a QMediaPlayer that hands its pictures to a QVideoSink, whose
// frames go out as images, so that a widget of our own paints them, offscreen too.
class QtVideoPlayer final : public VideoPlayer {
    Q_OBJECT

public:
    explicit QtVideoPlayer(QUrl source, QObject* parent = nullptr);
    ~QtVideoPlayer() override;

    QUrl source() const override { return _source; }
    void prepare() override;
    void play() override;
    void pause() override;
    void seek(qint64 position) override;
    VideoState state() const override;

private:
    void _statusChanged(QMediaPlayer::MediaStatus status);
    void _failed(const QString& reason);

    QUrl _source;
    QMediaPlayer* _player;
    QAudioOutput* _output;
    QVideoSink* _sink;
    bool _preparing = false;
    bool _prepared = false;
    bool _broken = false;
};

} // namespace mivo
