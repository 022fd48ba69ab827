#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace mivo {

// The text of a reply body, read by the charset parameter of its Content-Type: UTF-8, Latin-1 and
// ASCII are read as named, another named charset as Latin-1, and a reply that names none (any
// type, or no header at all) as UTF-8.
// None when the bytes are not valid in that charset.
std::optional<QString> decodeReplyText(const QByteArray& body, const QByteArray& contentType);

// Any JSON value, scalars included (which QJsonDocument alone rejects); the empty text reads as
// an empty object. None when the text is not one JSON value.
std::optional<QJsonValue> parseJsonValue(const QString& text);

} // namespace mivo
