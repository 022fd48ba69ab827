#pragma once

#include "ui/media/audio_player.h"
#include "ui/media/media_backend.h"
#include "ui/media/microphone_recorder.h"
#include "ui/media/video_player.h"

#include <QFile>
#include <QList>
#include <QPointer>

namespace mivo::test {

// An audio player the test drives: play() and stop() are recorded, and the test says when the
// clip starts, ends or fails.
class ScriptedAudioPlayer : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;

    void play(QByteArray bytes) override {
        plays.append(std::move(bytes));
        _playing = false;
    }
    void stop() override {
        ++stops;
        _playing = false;
    }
    bool isPlaying() const override { return _playing; }

    void start() {
        _playing = true;
        emit started();
    }
    void complete() {
        _playing = false;
        emit completed();
    }
    void fail() {
        _playing = false;
        emit failed(QStringLiteral("scripted failure"));
    }

    QList<QByteArray> plays;
    int stops = 0;

private:
    bool _playing = false;
};

// A video player the test drives: calls are counted, the state is what the test sets.
class ScriptedVideoPlayer : public VideoPlayer {
public:
    ScriptedVideoPlayer(QUrl source, QObject* parent)
        : VideoPlayer(parent)
        , _source(std::move(source)) {}

    QUrl source() const override { return _source; }
    void prepare() override { ++prepares; }
    void play() override {
        ++plays;
        _state.playing = true;
        emit changed();
    }
    void pause() override {
        ++pauses;
        _state.playing = false;
        emit changed();
    }
    void seek(qint64 position) override {
        seeks.append(position);
        _state.position = position;
        emit changed();
    }
    VideoState state() const override { return _state; }

    void finishPreparing(qreal aspectRatio, qint64 duration) {
        _state.prepared = true;
        _state.aspectRatio = aspectRatio;
        _state.duration = duration;
        emit prepared();
        emit changed();
    }
    void setState(const VideoState& state) {
        _state = state;
        emit changed();
    }
    void fail() { emit failed(QStringLiteral("scripted failure")); }

    int prepares = 0;
    int plays = 0;
    int pauses = 0;
    QList<qint64> seeks;

private:
    QUrl _source;
    VideoState _state;
};

// A recorder the test drives: it has a microphone and AAC-LC unless told otherwise, writes
// `recording` to the file it is started with (a stand-in for sound), and finishes with that path.
// With `holdStop` a stop waits for finish(); failStart() reports a start the recorder gave up on
// later, `refuseStart` one it refuses at once.
class ScriptedMicrophoneRecorder : public MicrophoneRecorder {
public:
    using MicrophoneRecorder::MicrophoneRecorder;

    bool hasInputDevice() const override { return inputDevice; }
    QCoro::Task<bool> requestAccess() override {
        ++accessRequests;
        co_return granted;
    }
    bool canEncodeAacLc() const override { return aacLc; }
    void start(const QString& path, const RecordingConfig& config) override {
        ++starts;
        startedWith = path;
        this->config = config;
        if (refuseStart) {
            emit failed(QStringLiteral("scripted refusal"));
            return;
        }
        _recording = true;
        if (!recording.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(recording);
        }
    }
    void stop() override {
        ++stops;
        if (!holdStop)
            finish();
    }
    bool isRecording() const override { return _recording; }
    qint64 elapsed() const override { return elapsedMs; }

    // Ends a held stop: the file started with, or none when `noFile` is set or nothing ran.
    void finish() {
        const bool wasRecording = _recording;
        _recording = false;
        emit finished(wasRecording && !noFile ? startedWith : QString());
    }
    void failStart() {
        _recording = false;
        emit failed(QStringLiteral("scripted failure"));
    }

    bool inputDevice = true;
    bool granted = true;
    bool aacLc = true;
    bool holdStop = false;
    bool refuseStart = false; // fails inside start(), before it returns
    bool noFile = false;
    QByteArray recording = "scripted recording";
    QString startedWith;
    RecordingConfig config;
    qint64 elapsedMs = 0;
    int accessRequests = 0;
    int starts = 0;
    int stops = 0;

private:
    bool _recording = false;
};

// Puts scripted players in place of Qt Multimedia for as long as it lives, and keeps track of
// what it made (a player gone from the list was released).
class ScriptedMediaBackend : public MediaBackend {
public:
    ScriptedMediaBackend() { MediaBackend::install(this); }
    ~ScriptedMediaBackend() override { MediaBackend::install(nullptr); }
    ScriptedMediaBackend(const ScriptedMediaBackend&) = delete;
    ScriptedMediaBackend& operator=(const ScriptedMediaBackend&) = delete;

    AudioPlayer* createAudioPlayer(QObject* parent) override {
        auto* player = new ScriptedAudioPlayer(parent);
        audio.append(player);
        return player;
    }
    VideoPlayer* createVideoPlayer(const QUrl& source, QObject* parent) override {
        auto* player = new ScriptedVideoPlayer(source, parent);
        videos.append(player);
        return player;
    }
    MicrophoneRecorder* createMicrophoneRecorder(QObject* parent) override {
        auto* recorder = new ScriptedMicrophoneRecorder(parent);
        recorders.append(recorder);
        return recorder;
    }

    QList<QPointer<ScriptedAudioPlayer>> audio;
    QList<QPointer<ScriptedVideoPlayer>> videos;
    QList<QPointer<ScriptedMicrophoneRecorder>> recorders;
};

} // namespace mivo::test
