#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// The round update button of the top bar: a blue circle with the white update glyph, lighter
// under the mouse. A disabled badge is dimmed and takes no taps. Its owner keeps `sideSpace` free
// at each side of it.
class UpdateBadge : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int diameter = 36;
    static constexpr int sideSpace = 4;
    static constexpr qreal dimmedOpacity = 0.55;

    explicit UpdateBadge(const QString& label, QWidget* parent = nullptr);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoAnimatedValue* _fill;
};

} // namespace mivo
