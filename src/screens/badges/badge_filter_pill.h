#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoLabelRow;

// One filter of the badges page: a pill 36 high, deep blue with a border and periwinkle text
// when selected, the surface colour (raised under the mouse) with light text otherwise. Pressing
// does not shrink it.
class BadgeFilterPill : public MivoPressable {
    Q_OBJECT

public:
    BadgeFilterPill(const QString& label, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoLabelRow _row(const QColor& color) const;

    bool _selected;
};

} // namespace mivo
