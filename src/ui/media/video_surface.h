#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace mivo {

class VideoPlayer;

// Shows the pictures of a video player, contained in the widget and centred; nothing while
// none has arrived. Painted by the widget itself, so it works offscreen too.
class VideoSurface : public QWidget {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* parent = nullptr);

    void setPlayer(VideoPlayer* player);
    // Rounds the corners of the picture's area.
    void setCornerRadius(qreal radius);
    const QImage& picture() const { return _picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _show(const QImage& picture);

    QPointer<VideoPlayer> _player;
    QImage _picture;
    qreal _cornerRadius = 0;
};

} // namespace mivo
