/*
 * Makes random text tokens from the system's generator.
 */
#include "random_token.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

namespace mivo::dev {

QString randomToken(qsizetype words) {
    QList<quint32> random(words);
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    // The default of 8 words is 32 bytes, giving 43 characters without padding.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(random.data()), random.size() * sizeof(quint32))
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace mivo::dev
