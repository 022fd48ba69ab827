/*
 * Parses a seed document and rewrites its relative times before handing it out. A recursive pass
 * visits arrays and objects to any depth and replaces just the texts that match the pattern as a
 * whole; other values pass through unchanged. The clock is read once per file.
 */
#include "seed_file.h"

#include "services/iso8601.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <stdexcept>

namespace mivo::dev {

namespace {

// Captures 1 to 3 hold the sign, amount and unit of the offset, 4 and 5 the hour and minute. Both
// parts are optional.
QJsonValue resolveInstants(const QJsonValue& value, const QDateTime& now) {
    static const QRegularExpression relative(
        QStringLiteral(R"(^now(?:([+-])(\d+)([dhm]))?(?: at (\d{1,2}):(\d{2}))?$)"));
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue& item : value.toArray())
            items.append(resolveInstants(item, now));
        return items;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            member.value() = resolveInstants(member.value(), now);
        return object;
    }
    // A non-string becomes an empty text here, which cannot match, and is returned with its type
    // intact.
    const QRegularExpressionMatch match = relative.match(value.toString());
    if (!value.isString() || !match.hasMatch())
        return value;

    // The offset goes first, then the time of day replaces the clock time. "now+1d at 18:30" read
    // on the 10th at 09:00 moves to the 11th at 09:00, then to the 11th at 18:30.
    QDateTime instant = now;
    if (match.hasCaptured(1)) {
        const qint64 amount = (match.captured(1) == u"-" ? -1 : 1) * match.captured(2).toLongLong();
        const QChar unit = match.captured(3).front();
        instant = unit == u'd'   ? instant.addDays(amount)
                  : unit == u'h' ? instant.addSecs(amount * 3600)
                                 : instant.addSecs(amount * 60);
    }
    if (match.hasCaptured(4))
        instant =
            QDateTime(instant.date(), QTime(match.captured(4).toInt(), match.captured(5).toInt()));
    return writeIsoInstant(instant);
}

} // namespace

QJsonObject readSeedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the seed file " + path.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Covers both a parse error, which leaves a null document, and valid JSON whose top level is
    // an array.
    if (!document.isObject())
        throw std::runtime_error("The seed file " + path.toStdString() +
                                 " is not a JSON object: " + error.errorString().toStdString());
    // One shared "now" keeps the distances between instants of the same file exact.
    return resolveInstants(document.object(), QDateTime::currentDateTime()).toObject();
}

} // namespace mivo::dev
