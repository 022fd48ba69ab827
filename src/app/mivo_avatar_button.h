#pragma once

#include "ui/kit/mivo_pressable.h"

#include <optional>

namespace mivo {

// The learner's avatar in the top bar of narrow windows, leading to the account page.
class MivoAvatarButton : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int diameter = 44;

    explicit MivoAvatarButton(QWidget* parent = nullptr);

    const std::optional<QString>& initial() const { return _initial; }
    void setInitial(std::optional<QString> initial);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    std::optional<QString> _initial;
};

} // namespace mivo
