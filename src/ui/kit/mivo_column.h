#pragma once

#include "ui/kit/mivo_page.h"
#include "ui/mivo_page_width.h"

namespace mivo {

// The ordinary page column: a MivoPage of the ordinary page width, the child optionally limited to
// an inner width at the start side.
class MivoColumn : public MivoPage {
    Q_OBJECT

public:
    static constexpr int maxWidth = MivoPageWidth::ordinary;

    explicit MivoColumn(QWidget* child, std::optional<int> innerWidth = std::nullopt,
                        QWidget* parent = nullptr);
};

} // namespace mivo
