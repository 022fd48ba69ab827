#pragma once

#include <QGraphicsEffect>

namespace mivo {

// Paints a widget and its children faded and scaled around their centre, so that a live widget
// can fade and grow into place without being laid out again at every step.
class MivoScaleFadeEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit MivoScaleFadeEffect(QObject* parent = nullptr);

    void setScaleAndOpacity(qreal scale, qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    qreal _scale = 1;
    qreal _opacity = 1;
};

} // namespace mivo
