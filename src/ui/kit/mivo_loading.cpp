#include "ui/kit/mivo_loading.h"

namespace mivo {

MivoLoading::MivoLoading(QWidget* parent)
    : MivoSpinner(28, MivoColors::blueLight, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

} // namespace mivo
