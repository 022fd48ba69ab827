#pragma once

#include "services/failure.h"

#include <QNetworkReply>

namespace mivo {

// The request never got an HTTP answer: no connection, name lookup, TLS, a refused redirect.
class TransportException : public Failure {
public:
    TransportException(QNetworkReply::NetworkError error, QString message)
        : Failure(std::move(message))
        , _error(error) {}

    QNetworkReply::NetworkError error() const { return _error; }

private:
    QNetworkReply::NetworkError _error;
};

} // namespace mivo
