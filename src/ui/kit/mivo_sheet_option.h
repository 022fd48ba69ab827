#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// One row of a choice sheet: its label on one line in a box 54 high, deep blue with a check
// glyph when selected, raised while hovered, pressed or highlighted (the row Enter would pick).
class MivoSheetOption : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int rowHeight = 54;

    MivoSheetOption(const QString& label, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    void _restyle();

    bool _selected;
    bool _highlighted = false;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
