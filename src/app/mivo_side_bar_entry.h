#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

namespace mivo {

class MivoAnimatedValue;

// A destination in the side bar: its glyph and label on one line, filled while selected or under
// the mouse; the glyph turns gold and the label bold while selected.
class MivoSideBarEntry : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int entryHeight = 42;

    MivoSideBarEntry(MivoIcon icon, const QString& label, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {200, entryHeight}; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    void _retarget(const MivoPressState& state);

    MivoIcon _icon;
    bool _selected = false;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
