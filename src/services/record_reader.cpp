/*
 * Turns the members of one JSON object into typed values for the records' fromJson functions.
 * Typed reads go through _present, which finds the member, takes null for missing and throws on a
 * wrong type; the caller then converts the value or gives its fallback. The loose reads look the
 * member up directly and lean on Qt's conversions, which give empty values instead of failing.
 * Text comparison reaches into Qt's private JSON storage, so a Qt upgrade can break
 * storedTextEquals. The one state that readers share is sharedText's per-thread table.
 */
#include "services/record_reader.h"

#include "services/iso8601.h"
#include "services/record_format_error.h"

#include <QJsonDocument>
#include <QLocale>
// The object's own storage, so that a text can be compared where it lies instead of copied out.
#include <QtCore/private/qcborvalue_p.h>
#include <QtCore/private/qjson_p.h>

#include <array>
#include <cmath>
#include <limits>

namespace mivo {

namespace {

// Each phrase ends the sentence that fail builds, as in: "threshold" is not a number. Keep new
// phrases readable in that place.
const char* typeName(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Bool:
        return "true or false";
    case QJsonValue::Double:
        return "a number";
    case QJsonValue::String:
        return "text";
    case QJsonValue::Array:
        return "a list";
    case QJsonValue::Object:
        return "an object";
    default:
        return "null";
    }
}

// Whether the text member `value` equals `text`, compared in the object's storage.
bool storedTextEquals(QJsonValueConstRef value, QStringView text) {
    const QCborContainerPrivate* container = QJsonPrivate::Value::container(value);
    const QtCbor::Element& element = QJsonPrivate::Value::elementHelper(value);
    const QtCbor::ByteData* data = container->byteData(element);
    // An empty text can be stored without byte data, so a missing block equals only the empty
    // text.
    if (!data)
        return text.isEmpty();
    // A JSON text is kept as Latin-1 when it is all ASCII, else as UTF-16.
    if (element.flags & QtCbor::Element::StringIsAscii)
        return data->asLatin1() == text;
    if (element.flags & QtCbor::Element::StringIsUtf16)
        return data->asStringView() == text;
    // Text flagged neither way is decoded by toString, at the cost of a temporary string.
    return value.toString() == text;
}

// The last value read by sharedText under each key (the keys are literals: their addresses name
// them), a few slots picked by the address.
struct SharedTexts {
    static constexpr size_t size = 32;
    // Slots start with a null key, so a literal's address cannot match before a text is stored.
    // keys[i] and texts[i] belong together and must be replaced together.
    std::array<const char*, size> keys{};
    std::array<QString, size> texts;
};

} // namespace

QString RecordReader::text(const char* key, const QString& fallback) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::String);
    // The fallback stands in for a missing or null member only; an empty text in the JSON comes
    // back empty.
    return value ? value->toString() : fallback;
}

QString RecordReader::knownText(const char* key, std::span<const QString> known,
                                const QString& fallback) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::String);
    if (!value)
        return fallback;
    // The first equal candidate wins. Returning it copies no characters, since QString shares its
    // data between copies.
    for (const QString& candidate : known) {
        if (storedTextEquals(*value, candidate))
            return candidate;
    }
    return value->toString();
}

QString RecordReader::sharedText(const char* key, const QString& fallback) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::String);
    if (!value)
        return fallback;
    // One table per thread, so no lock is needed. It outlives the reader, which lets the items of
    // a list share texts although each is read through its own RecordReader.
    thread_local SharedTexts shared;
    // The low three bits are dropped before the modulo: address 0x1008 gives 513 and slot 1, and
    // 0x1108 gives 545 and slot 1 as well, so two such keys would keep evicting each other.
    const size_t slot = (reinterpret_cast<quintptr>(key) >> 3) % SharedTexts::size;
    // The address shows that the slot was not taken over by another key, the comparison that the
    // value is still the same. A mismatch on either only costs building a new string.
    if (shared.keys[slot] == key && storedTextEquals(*value, shared.texts[slot]))
        return shared.texts[slot];
    shared.keys[slot] = key;
    shared.texts[slot] = value->toString();
    return shared.texts[slot];
}

std::optional<QString> RecordReader::optionalText(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::String);
    if (!value)
        return std::nullopt;
    return value->toString();
}

int RecordReader::integer(const char* key, int fallback) const {
    return optionalInteger(key).value_or(fallback);
}

qint64 RecordReader::largeInteger(const char* key, qint64 fallback) const {
    return optionalLargeInteger(key).value_or(fallback);
}

std::optional<int> RecordReader::optionalInteger(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::Double);
    if (!value)
        return std::nullopt;
    // Narrowing to int loses nothing, as cutTowardZero has already thrown for a number outside
    // int's limits.
    return int(cutTowardZero(value->toDouble(), std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max(), key));
}

std::optional<qint64> RecordReader::optionalLargeInteger(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::Double);
    if (!value)
        return std::nullopt;
    return cutTowardZero(value->toDouble(), std::numeric_limits<qint64>::min(),
                         std::numeric_limits<qint64>::max(), key);
}

std::optional<double> RecordReader::optionalReal(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::Double);
    if (!value)
        return std::nullopt;
    return value->toDouble();
}

bool RecordReader::flag(const char* key, bool fallback) const {
    return optionalFlag(key).value_or(fallback);
}

qint64 RecordReader::money(const char* key) const {
    // A failure names the level it happened on: a plain number under `key` is reported as `key`,
    // but an object whose "toman" is text is reported as "toman".
    return RecordReader(nestedObject(key)).largeInteger("toman");
}

std::optional<bool> RecordReader::optionalFlag(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::Bool);
    if (!value)
        return std::nullopt;
    return value->toBool();
}

QStringList RecordReader::textList(const char* key) const {
    QStringList texts;
    const QJsonArray items = _array(key);
    for (const QJsonValueConstRef item : items) {
        if (item.isString())
            texts.append(item.toString());
    }
    return texts;
}

QStringList RecordReader::memberTexts(const char* key, const char* member) const {
    QStringList texts;
    const QLatin1String memberKey(member);
    const QJsonArray items = _array(key);
    for (const QJsonValueConstRef item : items) {
        // A null item passes this check, turns into an empty object in toObject below and is then
        // skipped for want of a text.
        if (!item.isObject() && !item.isNull())
            fail(key, "a list of objects");
        const QJsonValue text = item.toObject().value(memberKey);
        if (text.isString())
            texts.append(text.toString());
    }
    return texts;
}

QJsonObject RecordReader::nestedObject(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::Object);
    return value ? value->toObject() : QJsonObject();
}

std::optional<QJsonValue> RecordReader::anyValue(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _member(key);
    if (!value)
        return std::nullopt;
    return QJsonValue(*value);
}

std::optional<QDateTime> RecordReader::instant(const char* key) const {
    const std::optional<QString> text = optionalText(key);
    if (!text)
        return std::nullopt;
    // Absent and unreadable both end as none, while a member that is not text has already thrown
    // in optionalText.
    return readIsoInstant(*text);
}

std::optional<QDateTime> RecordReader::localInstant(const char* key) const {
    const std::optional<QDateTime> read = instant(key);
    if (!read)
        return std::nullopt;
    return read->toLocalTime();
}

std::optional<QDateTime> RecordReader::lenientInstant(const char* key) const {
    // _member makes no type check, so a number or an object gets as far as isString instead of
    // throwing.
    const std::optional<QJsonValueConstRef> value = _member(key);
    if (!value || !value->isString())
        return std::nullopt;
    return readIsoInstant(value->toString());
}

QDateTime RecordReader::requiredLocalInstant(const char* key) const {
    const std::optional<QString> text = optionalText(key);
    // fail does not return, so the text is known to be there from here on.
    if (!text)
        fail(key, "text");
    const std::optional<QDateTime> read = readIsoInstant(*text);
    if (!read) {
        throw RecordFormatError(
            QStringLiteral("\"%1\" is not an ISO-8601 date").arg(QLatin1String(key)));
    }
    return read->toLocalTime();
}

void RecordReader::typeOnly(const char* key, QJsonValue::Type type) const {
    // Only the check is wanted: _present throws on a mismatch, and the reference it returns is
    // dropped.
    _present(key, type);
}

QString RecordReader::looseText(const char* key) const {
    // A number is not turned into text here: toString gives an empty string for any value that is
    // not a string, including a missing one.
    return _object.value(QLatin1String(key)).toString();
}

QJsonObject RecordReader::looseObject(const char* key) const {
    return _object.value(QLatin1String(key)).toObject();
}

QJsonArray RecordReader::looseList(const char* key) const {
    return _object.value(QLatin1String(key)).toArray();
}

QList<QJsonObject> RecordReader::objectItems(const QJsonArray& list) {
    QList<QJsonObject> objects;
    for (const QJsonValue& item : list) {
        if (item.isObject())
            objects.append(item.toObject());
    }
    return objects;
}

QString RecordReader::textForm(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // Whole numbers in full (a million is "1000000", not "1e+06"), as long as they are exact.
        const double number = value.toDouble();
        // The size limit also keeps the cast to qint64 defined: 1000000.0 prints as "1000000",
        // while 0.5 and numbers from 2^53 up take the shortest form below.
        if (std::trunc(number) == number && std::abs(number) < 0x1p53)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default: // null and absent
        return QString();
    }
}

QStringList RecordReader::textForms(const QJsonArray& list) {
    QStringList texts;
    texts.reserve(list.size());
    // Null items stay in as empty texts, so the result keeps the length and positions of the list.
    for (const QJsonValue& item : list)
        texts.append(textForm(item));
    return texts;
}

qint64 RecordReader::cutTowardZero(double number, qint64 min, qint64 max, const char* key) {
    // Cutting comes before the range check: for an int, 2147483647.9 becomes 2147483647 and fits,
    // while 2147483648 is refused. For qint64, double(max) already rounds up to 2^63 and adding
    // 1.0 leaves it there, hence the >= in the check.
    const double cut = std::trunc(number);
    // min and max + 1 are powers of two, so both bounds are exact as doubles.
    if (!std::isfinite(cut) || cut < double(min) || cut >= double(max) + 1.0)
        fail(key, "a number in range");
    // Casting a double that qint64 cannot hold is undefined behaviour, so the check must stay
    // ahead of this line; it also stops NaN and infinity.
    return static_cast<qint64>(cut);
}

// Both texts go into a single arg call, so a "%2" inside the key is not taken for a placeholder.
void RecordReader::fail(const char* key, const char* expected) {
    throw RecordTypeError(
        QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
}

std::optional<QJsonValueConstRef> RecordReader::_member(const char* key) const {
    return _present(key, std::nullopt);
}

// The returned reference points into _object and must not outlive this reader, so the public
// methods hand out converted values or copies instead.
std::optional<QJsonValueConstRef>
RecordReader::_present(const char* key, std::optional<QJsonValue::Type> type) const {
    // A reference into the object rather than a QJsonValue: reading through it copies nothing.
    const QJsonObject::const_iterator found = _object.constFind(QLatin1String(key));
    if (found == _object.constEnd())
        return std::nullopt;
    const QJsonValue::Type actual = found->type();
    // Tested before the type, so that null counts as absent even when the caller asks for a
    // certain type.
    if (actual == QJsonValue::Null)
        return std::nullopt;
    if (type && actual != *type)
        fail(key, typeName(*type));
    return *found;
}

QJsonArray RecordReader::_array(const char* key) const {
    const std::optional<QJsonValueConstRef> value = _present(key, QJsonValue::Array);
    return value ? value->toArray() : QJsonArray();
}

} // namespace mivo
