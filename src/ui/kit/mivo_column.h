#pragma once

#include "ui/kit/mivo_page.h"

namespace mivo {

// The ordinary page column: a MivoPage at most 1180 wide, the child optionally limited to an
// inner width at the start side.
class MivoColumn : public MivoPage {
    Q_OBJECT

public:
    static constexpr int maxWidth = 1180;

    explicit MivoColumn(QWidget* child, std::optional<int> innerWidth = std::nullopt,
                        QWidget* parent = nullptr);
};

} // namespace mivo
