#pragma once

#include "services/failure.h"

namespace mivo {

// The secure store refused a read, write or delete (access denied, backend error).
class SecureStoreException : public Failure {
public:
    using Failure::Failure;
};

} // namespace mivo
