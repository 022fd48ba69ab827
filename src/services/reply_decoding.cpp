#include "services/reply_decoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace mivo {

namespace {

enum class Charset { Utf8, Latin1, Ascii };

struct MediaType {
    std::optional<QByteArray> charset;
};

MediaType parseMediaType(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    MediaType media{std::nullopt};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        media.charset = value.toLower();
    }
    return media;
}

std::optional<Charset> knownCharset(const QByteArray& name) {
    if (name == "utf-8" || name == "utf8")
        return Charset::Utf8;
    if (name == "iso-8859-1" || name == "iso_8859-1" || name == "latin1" || name == "latin-1" ||
        name == "l1")
        return Charset::Latin1;
    if (name == "us-ascii" || name == "ascii")
        return Charset::Ascii;
    return std::nullopt;
}

// JSON between systems is UTF-8: a reply read as JSON is UTF-8 unless it names its charset,
// whatever type it declares (or none).
Charset charsetOf(const QByteArray& contentType) {
    const MediaType media = parseMediaType(contentType);
    if (media.charset)
        return knownCharset(*media.charset).value_or(Charset::Latin1);
    return Charset::Utf8;
}

} // namespace

std::optional<QString> decodeReplyText(const QByteArray& body, const QByteArray& contentType) {
    switch (charsetOf(contentType)) {
    case Charset::Utf8: {
        // Stateless: a sequence cut off at the end is an error, not a wait for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(body);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    case Charset::Ascii:
        for (const char byte : body) {
            if (static_cast<unsigned char>(byte) > 0x7F)
                return std::nullopt;
        }
        return QString::fromLatin1(body);
    case Charset::Latin1:
        return QString::fromLatin1(body);
    }
    Q_UNREACHABLE();
}

std::optional<QJsonValue> parseJsonValue(const QString& text) {
    if (text.isEmpty())
        return QJsonObject();
    // One JSON value inside an array is a document QJsonDocument accepts whatever the value is.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray('[' + text.toUtf8() + ']'), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace mivo
