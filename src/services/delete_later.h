#pragma once

#include <QObject>

#include <memory>

namespace mivo {

// Deleter for objects that may still be inside one of their own signal emissions when their
// owner lets go of them (network replies, keychain jobs).
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename T>
using DeleteLaterPtr = std::unique_ptr<T, DeleteLater>;

} // namespace mivo
