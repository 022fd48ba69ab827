#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

namespace mivo {

// Shows the pictures a video sink receives, contained in the widget and centred; nothing while
// none has arrived. Painted by the widget itself, so it works offscreen too.
class VideoSurface : public QWidget {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* parent = nullptr);

    void setSink(QVideoSink* sink);
    // Rounds the corners of the picture's area.
    void setCornerRadius(qreal radius);
    const QImage& picture() const { return _picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _frame(const QVideoFrame& frame);

    QPointer<QVideoSink> _sink;
    QImage _picture;
    qreal _cornerRadius = 0;
};

} // namespace mivo
