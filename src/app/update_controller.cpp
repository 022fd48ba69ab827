#include "app/update_controller.h"

namespace mivo {

UpdateController::UpdateController(QObject* parent)
    : QObject(parent) {}

void UpdateController::start(std::function<QString()>) {
    // No platform updater: nothing to check.
}

QCoro::Task<std::optional<QString>> UpdateController::install() {
    co_return std::nullopt;
}

QCoro::Task<std::optional<ReleaseEntry>> UpdateController::takeWhatsNew(QString) {
    co_return std::nullopt;
}

void UpdateController::_set(UpdatePhase phase) {
    _phase = phase;
    emit changed();
}

} // namespace mivo
