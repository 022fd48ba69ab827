#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

#include <optional>

namespace mivo {

// A quick link of the store: a pill 36 high (in a touch area 44 high) with an optional glyph
// and a label; blue with a light border while selected, raised under the pointer otherwise. It
// takes taps only when `tappable` (the owner connects tapped()).
class StorePill : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int touchHeight = 44;
    static constexpr int pillHeight = 36;

    struct Inputs {
        QString label{};
        bool selected = false;
        bool tappable = true;
        std::optional<MivoIcon> icon{};
    };

    explicit StorePill(Inputs inputs, QWidget* parent = nullptr);

    bool selected() const { return _inputs.selected; }
    const QString& label() const { return _inputs.label; }
    // The pill's box within the touch area.
    QRectF pillRect() const;

    QSize sizeHint() const override;

protected:
    bool acceptsTaps() const override { return _inputs.tappable; }
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    Inputs _inputs;
};

} // namespace mivo
