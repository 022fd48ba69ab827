#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

#include <optional>

namespace mivo {

class MivoAnimatedValue;

// One row of the account page's setting cards: a glyph, the title with an optional second line,
// an optional text at the end and a forward chevron (none on destructive rows). Highlighted rows
// stand on deep blue with a gold glyph; destructive ones are red. The title is the row's label
// for screen readers and the end text its value.
class AccountSettingRow : public MivoPressable {
    Q_OBJECT

public:
    struct Inputs {
        MivoIcon icon = MivoIcon::circle;
        QString title{};
        std::optional<QString> subtitle{};
        std::optional<QString> trailing{};
        bool destructive = false;
        bool highlighted = false;
        // Whether the row takes taps; a row without an action is disabled.
        bool enabled = true;
    };

    explicit AccountSettingRow(Inputs inputs, QWidget* parent = nullptr);

    const Inputs& inputs() const { return _inputs; }
    void setInputs(Inputs inputs);

    QString accessibleValue() const override { return _inputs.trailing.value_or(QString()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return _inputs.enabled; }

private:
    void _restyle();

    Inputs _inputs;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
