#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon.h"

#include <functional>
#include <optional>

namespace mivo {

// A round icon button: a circle of the diameter in the fill colour (none by default), white at
// 12 % over it while hovered or pressed, and the glyph centred in the icon colour (muted while
// disabled).
class MivoIconButton : public MivoPressable {
    Q_OBJECT

public:
    // Paints an icon of its own in place of the glyph, in the box of the icon size and the
    // colour the glyph would have.
    using CustomIcon = std::function<void(QPainter&, const QRectF& box, const QColor& color)>;

    MivoIconButton(MivoIcon icon, const QString& label, QWidget* parent = nullptr);

    void setIcon(MivoIcon icon);
    void setCustomIcon(CustomIcon paint);
    void setFill(std::optional<QColor> fill);
    void setIconColor(const QColor& color);
    void setDiameter(int diameter);
    void setIconSize(int size);

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoIcon _icon;
    CustomIcon _customIcon;
    std::optional<QColor> _fill;
    QColor _iconColor = MivoColors::text;
    int _diameter = 44;
    int _iconSize = 22;
};

} // namespace mivo
