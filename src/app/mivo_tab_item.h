#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

namespace mivo {

// A destination in the tab bar: the glyph in a pill above the label, light and bold while
// selected. It shows no hover or press state.
class MivoTabItem : public MivoPressable {
    Q_OBJECT

public:
    MivoTabItem(MivoIcon icon, const QString& label, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoIcon _icon;
    bool _selected = false;
};

} // namespace mivo
