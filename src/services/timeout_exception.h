#pragma once

#include "services/failure.h"

namespace mivo {

// An exchange that did not complete within its time limit.
class TimeoutException : public Failure {
public:
    using Failure::Failure;
};

} // namespace mivo
