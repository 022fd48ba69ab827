#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace mivo {

// A peach circle with the initials in the display face, or a person glyph when there are none.
class MivoAvatar : public QWidget {
    Q_OBJECT

public:
    explicit MivoAvatar(std::optional<QString> initials, int diameter, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {_diameter, _diameter}; }

    // Paints an avatar in the circle's box, for elements that draw one inside themselves.
    static void paint(QPainter& painter, const QRectF& circle,
                      const std::optional<QString>& initials, const QWidget* context);
    // The initials' style: the display face at 0.42 of the diameter, fractions kept.
    static MivoTextStyle initialsStyle(const QWidget* context, qreal diameter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> _initials;
    int _diameter;
};

} // namespace mivo
