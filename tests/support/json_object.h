#pragma once

#include <QJsonDocument>
#include <QJsonObject>

namespace mivo::test {

// The object a test writes as JSON text; a typo in the text stops the test at once.
inline QJsonObject jsonObject(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

} // namespace mivo::test
