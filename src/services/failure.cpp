/*
 * Keeps a failure's message as text and as UTF-8 bytes.
 */
#include "services/failure.h"

namespace mivo {

// _what is made from _message, so _message must stay declared first.
Failure::Failure(QString message)
    : _message(std::move(message))
    , _what(_message.toUtf8()) {}

// The pointer is valid only while this exception lives.
const char* Failure::what() const noexcept {
    return _what.constData();
}

} // namespace mivo
