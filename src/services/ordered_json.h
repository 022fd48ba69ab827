#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace mivo {

// Compact JSON text whose object members keep the order they are given in (QJsonObject sorts
// them), for documents whose member order is part of their format.
namespace orderedjson {

// One member: its name and its value's JSON text.
using Member = QPair<QString, QByteArray>;

// The compact JSON text of any value (objects inside it are written in key order).
QByteArray value(const QJsonValue& value);
QByteArray object(const QList<Member>& members);
QByteArray array(const QList<QByteArray>& items);

} // namespace orderedjson

} // namespace mivo
