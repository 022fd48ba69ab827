#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

namespace mivo {

// What a video player reports about itself; times in milliseconds.
struct VideoState {
    bool prepared = false;
    bool playing = false;
    // Width / height of the picture; 0 while unknown.
    qreal aspectRatio = 0;
    qint64 position = 0;
    qint64 duration = 0;
    // How far from the start the video is loaded.
    qint64 buffered = 0;

    bool operator==(const VideoState&) const = default;
};

// A player of one video at a network address. Nothing is loaded before prepare(). Deleting the
// player releases it and ends any playback without a signal.
// The media engine library implements it, taking the class from the application's library.
class Q_DECL_EXPORT VideoPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~VideoPlayer() override;

    virtual QUrl source() const = 0;
    // Loads the video far enough to play it: prepared() follows, or failed() when the address
    // cannot be played.
    virtual void prepare() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 position) = 0;
    virtual VideoState state() const = 0;
signals:
    // A new picture of the video (VideoSurface shows them); a null image when there is none.
    void pictureChanged(const QImage& picture);
    void prepared();
    // Preparing or playing failed; the player stays unusable.
    void failed(const QString& reason);
    // Any part of state() changed.
    void changed();
};

} // namespace mivo
