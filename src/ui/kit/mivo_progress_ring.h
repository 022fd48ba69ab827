#pragma once

#include <QPointer>
#include <QWidget>

namespace mivo {

// A circular progress ring: a square of the diameter with a track circle and an arc of the
// value's share of a turn from 12 o'clock, clockwise left to right and counter-clockwise right
// to left, and an optional child widget centred on top. The value is clamped to 0..1.
class MivoProgressRing : public QWidget {
    Q_OBJECT

public:
    MivoProgressRing(qreal value, int diameter, qreal strokeWidth, QWidget* parent = nullptr);

    qreal value() const { return _value; }
    void setValue(qreal value);
    // Takes the child over and centres it on the ring.
    void setChild(QWidget* child);

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _placeChild();

    qreal _value;
    int _diameter;
    qreal _strokeWidth;
    QPointer<QWidget> _child;
};

} // namespace mivo
