#pragma once

#include "services/failure.h"

namespace mivo {

// A reply member that is present but holds a value of the wrong JSON type.
class RecordTypeError : public Failure {
public:
    using Failure::Failure;
};

} // namespace mivo
