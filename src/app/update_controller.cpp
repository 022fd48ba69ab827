#include "app/update_controller.h"

#include "app/create_platform_updater.h"

namespace mivo {

// Placeholder until the self-updater is built: no platform updater, nothing is checked.

UpdateController::UpdateController(QObject* parent)
    : UpdateController(createPlatformUpdater(), parent) {}

UpdateController::UpdateController(std::unique_ptr<PlatformUpdater> updater, QObject* parent)
    : QObject(parent)
    , _updater(std::move(updater)) {}

UpdateController::~UpdateController() = default;

bool UpdateController::installsItself() const {
    return false;
}

void UpdateController::start(std::function<QString()>) {}

QCoro::Task<> UpdateController::check(QString, bool) {
    co_return;
}

QCoro::Task<std::optional<QString>> UpdateController::install() {
    co_return std::nullopt;
}

QCoro::Task<std::optional<ReleaseEntry>> UpdateController::takeWhatsNew(AssetSource, QString) {
    co_return std::nullopt;
}

void UpdateController::dispose() {
    _disposed = true;
}

void UpdateController::_set(UpdatePhase phase) {
    if (_disposed)
        return;
    _phase = phase;
    emit changed();
}

} // namespace mivo
