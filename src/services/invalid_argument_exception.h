#pragma once

#include "services/failure.h"

namespace mivo {

// A caller passed a value the operation does not accept; nothing was sent or changed.
class InvalidArgumentException : public Failure {
public:
    InvalidArgumentException(QString name, QString message)
        : Failure(std::move(message))
        , _name(std::move(name)) {}

    const QString& name() const { return _name; }

private:
    QString _name;
};

} // namespace mivo
