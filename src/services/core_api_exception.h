#pragma once

#include "services/failure.h"

#include <exception>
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
    // Whether the failure (none counts as no) is the service's word that the learner is signed
    // out.
    static bool isSignedOutFailure(const std::exception_ptr& failure);

private:
    std::optional<int> _statusCode;
    std::optional<QString> _code;
};

} // namespace mivo
