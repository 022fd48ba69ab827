#include "app/store_controller.h"

namespace mivo {

StoreController::StoreController(AppSession&, QObject* parent)
    : QObject(parent) {}

} // namespace mivo
