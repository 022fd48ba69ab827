#pragma once

#include "ui/mivo_colors.h"

#include <QWidget>

#include <optional>

namespace mivo {

// A linear progress bar: a fully rounded track with a fill of the value's share of its width,
// growing from the start side. As wide as its parent allows unless a width is given. The value
// is clamped to 0..1 and not animated.
class MivoProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit MivoProgressBar(qreal value, int height = 6, QWidget* parent = nullptr);

    qreal value() const { return _value; }
    void setValue(qreal value);
    void setBarWidth(std::optional<int> width);
    void setFillColor(const QColor& color);
    void setTrackColor(const QColor& color);
    // Accessibility label, read with the value as a whole percentage.
    void setLabel(const QString& label);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _value;
    int _height;
    std::optional<int> _width;
    QColor _fill = MivoColors::progress;
    QColor _track = MivoColors::raised;
};

} // namespace mivo
