#include "services/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mivo::orderedjson {

QByteArray value(const QJsonValue& value) {
    // A document holds only arrays and objects: write a one-item array and take its item.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray object(const QList<Member>& members) {
    QByteArray text = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ',';
        text += value(members[i].first);
        text += ':';
        text += members[i].second;
    }
    return text + '}';
}

QByteArray array(const QList<QByteArray>& items) {
    QByteArray text = "[";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += items[i];
    }
    return text + ']';
}

} // namespace mivo::orderedjson
