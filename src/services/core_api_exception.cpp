#include "services/core_api_exception.h"

namespace mivo {

CoreApiException::CoreApiException(QString message, std::optional<int> statusCode,
                                   std::optional<QString> code)
    : Failure(std::move(message))
    , _statusCode(statusCode)
    , _code(std::move(code)) {}

} // namespace mivo
