#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace mivo {

// Base of every failure the application throws. Callers catch the concrete type they can
// handle; the message is for diagnostics and never shown to the learner as it is.
class Failure : public std::exception {
public:
    explicit Failure(QString message);

    const QString& message() const { return _message; }
    const char* what() const noexcept override;

private:
    QString _message;
    QByteArray _what;
};

} // namespace mivo
