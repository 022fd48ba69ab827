#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

#include <optional>

namespace mivo {

class MivoLabelRow;

// The large call to action on the brand panels: a white box 52 high (pale blue under the mouse)
// with the label, and optionally an icon, in the brand blue; at least 200 wide unless it fills
// the width.
class HeroButton : public MivoPressable {
    Q_OBJECT

public:
    explicit HeroButton(const QString& label, std::optional<MivoIcon> icon = std::nullopt,
                        QWidget* parent = nullptr);

    void setExpand(bool expand);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoLabelRow _row() const;

    std::optional<MivoIcon> _icon;
};

} // namespace mivo
