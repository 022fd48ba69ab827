#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoLabelRow;

// A selectable filter, one chosen of a row: a box 36 high, light when selected, raised only under
// the mouse otherwise. Pressing and disabling change nothing visible. For screen readers a radio
// button; the chips sharing a parent are one group for the keyboard: the arrows move the focus
// along the row in the reading direction (wrapping at its ends) and choose nothing.
class MivoFilterChip : public MivoPressable {
    Q_OBJECT

public:
    MivoFilterChip(const QString& label, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MivoLabelRow _row(const QColor& color) const;

    bool _selected;
};

} // namespace mivo
