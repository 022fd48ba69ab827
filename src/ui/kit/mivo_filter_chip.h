#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoLabelRow;

// A selectable filter: a box 36 high, light when selected, raised only under the mouse
// otherwise. Pressing and disabling change nothing visible.
class MivoFilterChip : public MivoPressable {
    Q_OBJECT

public:
    MivoFilterChip(const QString& label, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoLabelRow _row(const QColor& color) const;

    bool _selected;
};

} // namespace mivo
