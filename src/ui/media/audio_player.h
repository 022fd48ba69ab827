#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace mivo {

// Plays one sound clip at a time from bytes held in memory. Deleting the player releases it and
// ends any playback without a signal.
// The media engine library implements it, taking the class from the application's library.
class Q_DECL_EXPORT AudioPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~AudioPlayer() override;

    // Starts the clip, replacing whatever plays; started() follows once sound is coming out, or
    // failed() when the clip cannot be played.
    virtual void play(QByteArray bytes) = 0;
    // Stops playback; the clip stopped sends no completed().
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

signals:
    void started();
    // The clip played to its end.
    void completed();
    void failed(const QString& reason);
};

} // namespace mivo
