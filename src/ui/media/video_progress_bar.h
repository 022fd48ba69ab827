#pragma once

#include "ui/media/video_player.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace mivo {

// The progress bar of a video player: the played and the loaded part of the duration over a
// background, always from left to right (time runs that way in every language), below some
// space that belongs to it. With scrubbing, a tap seeks to its point and a drag follows the
// pointer, pausing the video meanwhile.
class VideoProgressBar : public QWidget {
    Q_OBJECT

public:
    struct Colors {
        QColor played;
        QColor buffered;
        QColor background;
    };

    static constexpr int barHeight = 4;

    VideoProgressBar(VideoPlayer* player, Colors colors, int spaceAbove, bool scrubbing,
                     QWidget* parent = nullptr);

    // The bar itself, below the space above.
    QRectF barRect() const;
    // The part of the bar a time reaches, as painted.
    QRectF partRect(qint64 time) const;

    // Limits the painting to a shape (the rounded box the bar lies in), in the bar's coordinates.
    void setClipPath(const QPainterPath& path);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _seekTo(qreal x);

    QPointer<VideoPlayer> _player;
    Colors _colors;
    int _spaceAbove;
    bool _scrubbing;
    bool _dragging = false;
    bool _resumeAfterDrag = false;
    QPainterPath _clip;
};

} // namespace mivo
