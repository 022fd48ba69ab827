#pragma once

#include <QString>

namespace mivo::dev {

// A refusal of the development service: thrown by an operation, answered by the router as
// {"message", "code"} with the status.
struct DevError {
    int status;
    QString code;
    QString message;
};

} // namespace mivo::dev
