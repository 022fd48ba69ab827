#pragma once

#include "services/record_type_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>
#include <span>

namespace mivo {

// Reads the members of one JSON object the way every record does: lenient about absence, strict
// about type. A missing member and a JSON null are both absent and give the field's default; a
// member of the wrong JSON type throws RecordTypeError, which fails the whole reply.
class RecordReader {
public:
    explicit RecordReader(const QJsonObject& object)
        : _object(object) {}

    const QJsonObject& object() const { return _object; }

    QString text(const char* key, const QString& fallback = QString()) const;
    // A text of a few known values (a state, a kind): a known value is compared where it lies in
    // the object and comes back as the caller's string, shared, without a text being built; any
    // other value is read as text() reads it.
    QString knownText(const char* key, std::span<const QString> known,
                      const QString& fallback = QString()) const;
    // A text that often repeats across the items of a list (a node's section, a book's author):
    // equal to the last value this thread read through sharedText under the same key, it comes
    // back as that value, shared; otherwise as text() reads it.
    QString sharedText(const char* key, const QString& fallback = QString()) const;
    std::optional<QString> optionalText(const char* key) const;
    // Numbers with a fraction are cut toward zero; a number outside the range is a type failure.
    int integer(const char* key, int fallback = 0) const;
    qint64 largeInteger(const char* key, qint64 fallback = 0) const;
    std::optional<int> optionalInteger(const char* key) const;
    std::optional<qint64> optionalLargeInteger(const char* key) const;
    std::optional<double> optionalReal(const char* key) const;
    bool flag(const char* key, bool fallback = false) const;
    // Whole toman from a money object: the object's "toman" number, cut toward zero; an absent
    // object or "toman" gives 0. Plain numbers are type failures.
    qint64 money(const char* key) const;
    std::optional<bool> optionalFlag(const char* key) const;
    // Items that are not strings are skipped.
    QStringList textList(const char* key) const;
    // The text `member` of each object item; null items and non-text members are skipped, an item
    // of another type is a type failure.
    QStringList memberTexts(const char* key, const char* member) const;
    // An absent member reads as the empty object.
    QJsonObject nestedObject(const char* key) const;
    // Any JSON value as it came; none when absent or null.
    std::optional<QJsonValue> anyValue(const char* key) const;
    // An unreadable text is no value, never a failure.
    std::optional<QDateTime> instant(const char* key) const;
    // As instant, converted to local time.
    std::optional<QDateTime> localInstant(const char* key) const;
    // Read only when the member is text; any other value gives none, never a failure.
    std::optional<QDateTime> lenientInstant(const char* key) const;
    // The member must be a readable instant: absent or not text is a type failure, unreadable
    // text a RecordFormatError. Converted to local time.
    QDateTime requiredLocalInstant(const char* key) const;
    // The member must have the type (or be absent); its value is not kept.
    void typeOnly(const char* key, QJsonValue::Type type) const;

    // Every object item is read by R::fromJson; null items are skipped, and an item of any other
    // type is a type failure.
    template <typename R>
    QList<R> recordList(const char* key) const {
        return records<R>(_array(key), key);
    }

    // The same for a list in hand (a reply that is a bare list), named `key` in a failure.
    template <typename R>
    static QList<R> records(const QJsonArray& items, const char* key) {
        QList<R> records;
        records.reserve(items.size());
        for (const QJsonValueConstRef item : items) {
            if (item.isObject())
                records.append(R::fromJson(item.toObject()));
            else if (!item.isNull())
                fail(key, "a list of objects");
        }
        return records;
    }

    // An absent member reads as a record of defaults.
    template <typename R>
    R nested(const char* key) const {
        return R::fromJson(nestedObject(key));
    }

    // Read only when the member is an object; any other value gives none, never a failure.
    template <typename R>
    std::optional<R> optionalNested(const char* key) const {
        const std::optional<QJsonValueConstRef> value = _member(key);
        if (!value || !value->isObject())
            return std::nullopt;
        return R::fromJson(value->toObject());
    }

    // Loose kinds never fail: a member of another type reads like an absent one.
    QString looseText(const char* key) const;
    QJsonObject looseObject(const char* key) const;
    QJsonArray looseList(const char* key) const;

    // The items of the list that are objects, in order.
    static QList<QJsonObject> objectItems(const QJsonArray& list);
    // A string as it is, null as the empty text, any other value as its compact JSON text
    // (the number 3 gives "3").
    static QString textForm(const QJsonValue& value);
    static QStringList textForms(const QJsonArray& list);

    // Cuts a JSON number toward zero; throws RecordTypeError naming `key` when it does not fit.
    static qint64 cutTowardZero(double number, qint64 min, qint64 max, const char* key);
    [[noreturn]] static void fail(const char* key, const char* expected);

private:
    // The member, or none when it is missing or null.
    std::optional<QJsonValueConstRef> _member(const char* key) const;
    // As _member; throws unless the member has `type` (when one is given).
    std::optional<QJsonValueConstRef> _present(const char* key,
                                               std::optional<QJsonValue::Type> type) const;
    QJsonArray _array(const char* key) const;

    QJsonObject _object;
};

} // namespace mivo
