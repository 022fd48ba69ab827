#pragma once

#include "services/failure.h"

#include <optional>

namespace mivo {

// A request the service refused or answered in a way the client cannot use.
// A status code of 401 means the learner is signed out.
class CoreApiException : public Failure {
public:
    CoreApiException(QString message, std::optional<int> statusCode, std::optional<QString> code);

    std::optional<int> statusCode() const { return _statusCode; }
    const std::optional<QString>& code() const { return _code; }
    bool isSignedOut() const { return _statusCode == 401; }

private:
    std::optional<int> _statusCode;
    std::optional<QString> _code;
};

} // namespace mivo
