#pragma once

#include "services/failure.h"

namespace mivo {

// A reply whose body is larger than its kind of request allows (an API reply, a media asset, a
// picture, a book file): refused by its announced length, or cut off once more arrived.
class ReplyTooLargeException : public Failure {
public:
    explicit ReplyTooLargeException(qint64 limit)
        : Failure(QStringLiteral("The reply is larger than %1 bytes.").arg(limit))
        , _limit(limit) {}

    qint64 limit() const { return _limit; }

private:
    qint64 _limit;
};

} // namespace mivo
