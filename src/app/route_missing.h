#pragma once

#include "services/failure.h"

namespace mivo {

// A route loader's course or book does not exist, or the book offers no format to read.
class RouteMissing : public Failure {
public:
    RouteMissing()
        : Failure(QStringLiteral("The page's course or book does not exist.")) {}
};

} // namespace mivo
