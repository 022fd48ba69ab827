#pragma once

#include "ui/media/audio_player.h"

#include <QMediaPlayer>

class QAudioOutput;
class QBuffer;

namespace mivo {

// The audio player on Qt Multimedia: the clip is handed to a QMediaPlayer as an in-memory
// device and played on the default output.
class QtAudioPlayer final : public AudioPlayer {
    Q_OBJECT

public:
    explicit QtAudioPlayer(QObject* parent = nullptr);
    ~QtAudioPlayer() override;

    void play(QByteArray bytes) override;
    void stop() override;
    bool isPlaying() const override { return _phase == Phase::playing; }

private:
    enum class Phase { idle, starting, playing };

    void _statusChanged(QMediaPlayer::MediaStatus status);
    void _positionChanged(qint64 position);
    void _failed(const QString& reason);
    void _markStarted();

    QMediaPlayer* _player;
    QAudioOutput* _output;
    QBuffer* _buffer = nullptr;
    Phase _phase = Phase::idle;
};

} // namespace mivo
