#pragma once

#include "ui/kit/mivo_button.h"

namespace mivo {

// A text link: a compact ghost button that is never expanded or loading.
class MivoLink : public MivoButton {
    Q_OBJECT

public:
    explicit MivoLink(const QString& label, std::optional<MivoIcon> icon = std::nullopt,
                      QWidget* parent = nullptr);
};

} // namespace mivo
