#include "screens/home/progress_view.h"

namespace mivo {

ProgressView::ProgressView(std::optional<QString> error, QWidget* parent)
    : QWidget(parent) {
    (void)error;
}

void ProgressView::setError(std::optional<QString> error) {
    (void)error;
}

void ProgressView::rebuild() {}

} // namespace mivo
