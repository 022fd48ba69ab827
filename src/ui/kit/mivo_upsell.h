#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// The plus invitation bar: 50 high on the brand blue (lighter while hovered or pressed) with the
// plan's glyph, the label on one line and a forward chevron, all in white.
class MivoUpsell : public MivoPressable {
    Q_OBJECT

public:
    explicit MivoUpsell(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoAnimatedValue* _fill;
};

} // namespace mivo
