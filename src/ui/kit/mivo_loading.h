#pragma once

#include "ui/kit/mivo_spinner.h"

namespace mivo {

// The placeholder of a page whose data loads: a 28 px spinner centred in the space it is given.
class MivoLoading : public MivoSpinner {
    Q_OBJECT

public:
    explicit MivoLoading(QWidget* parent = nullptr);
};

} // namespace mivo
