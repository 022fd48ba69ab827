#pragma once

#include "services/failure.h"

namespace mivo {

// A reply member of the right JSON type whose text cannot be read, where a value is required.
class RecordFormatError : public Failure {
public:
    using Failure::Failure;
};

} // namespace mivo
