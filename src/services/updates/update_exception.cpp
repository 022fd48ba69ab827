/*
 * Builds the message from the code before moving the code into its field.
 */
#include "services/updates/update_exception.h"

namespace mivo {

UpdateException::UpdateException(QString code)
    : Failure(QStringLiteral("UpdateException(%1)").arg(code))
    , _code(std::move(code)) {}

} // namespace mivo
