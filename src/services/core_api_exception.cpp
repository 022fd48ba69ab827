/*
 * Builds the exception for failed service requests and tells whether a stored failure means signed
 * out.
 */
#include "services/core_api_exception.h"

namespace mivo {

CoreApiException::CoreApiException(QString message, std::optional<int> statusCode,
                                   std::optional<QString> code)
    : Failure(std::move(message))
    , _statusCode(statusCode)
    , _code(std::move(code)) {}

bool CoreApiException::isSignedOutFailure(const std::exception_ptr& failure) {
    // Rethrowing a null exception_ptr is undefined behaviour, so this test comes first.
    if (!failure)
        return false;
    try {
        // The stored type can only be matched by rethrowing it.
        std::rethrow_exception(failure);
    } catch (const CoreApiException& exception) {
        return exception.isSignedOut();
    } catch (...) {
        return false;
    }
}

} // namespace mivo
