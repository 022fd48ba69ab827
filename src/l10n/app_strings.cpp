/*
 * Loads the interface's translation table and builds its texts: looks a key up, fills the values
 * in, and turns failures into messages. Every language but Persian maps to English, and of()
 * caches one table under each of the two codes. Inserted values go through number() and then
 * _setApart(), which isolates those that could turn the sentence's direction. The error overloads
 * end in text(), so a missing message shows its key.
 */
#include "l10n/app_strings.h"

#include "l10n/direction_of.h"
#include "l10n/persian_digits.h"
#include "services/core_api_exception.h"
#include "services/record_type_error.h"
#include "services/timeout_exception.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

#include <algorithm>

namespace mivo {

namespace {

const QString persian = QStringLiteral("fa");
const QString english = QStringLiteral("en");

// Whether the value is set apart as a whole already: it opens an isolate (U+2066 to U+2068)
// that only its last character closes.
bool isOneIsolate(const QString& value) {
    if (value.size() < 2 || value.front().unicode() < 0x2066 ||
        value.front().unicode() > firstStrongIsolate)
        return false;
    int depth = 0;
    // The first character opens, so depth is at least 1 before a close is counted. Two isolates
    // side by side reach 0 at the first one's end, before the last character, and give false; an
    // isolate nested in another only takes depth from 2 to 1 and the scan goes on.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t code = value.at(i).unicode();
        if (code >= 0x2066 && code <= firstStrongIsolate)
            ++depth;
        else if (code == popDirectionalIsolate && --depth == 0)
            return i == value.size() - 1;
    }
    return false;
}

QString languageOf(const QLocale& locale) {
    return locale.language() == QLocale::Persian ? persian : english;
}

QString messageKeyOf(const std::exception& failure) {
    if (dynamic_cast<const TimeoutException*>(&failure))
        return QStringLiteral("errorTimeout");
    // A pointer cast gives null instead of throwing, so failures of other types, and service
    // failures without a code, get the generic key.
    const auto* api = dynamic_cast<const CoreApiException*>(&failure);
    if (!api || !api->code())
        return QStringLiteral("unexpectedError");
    static const QHash<QString, QString> keys{
        {QStringLiteral("invalid_phone"), QStringLiteral("errorInvalidPhone")},
        {QStringLiteral("sms_unavailable"), QStringLiteral("errorSmsUnavailable")},
        {QStringLiteral("too_many_attempts"), QStringLiteral("errorOtpRateLimited")},
        {QStringLiteral("invalid_code"), QStringLiteral("errorInvalidCode")},
        {QStringLiteral("invalid_session"), QStringLiteral("errorSession")},
        {QStringLiteral("unauthorized"), QStringLiteral("errorSession")},
        {QStringLiteral("invalid_profile"), QStringLiteral("errorInvalidProfile")},
        {QStringLiteral("invalid_avatar"), QStringLiteral("errorInvalidAvatar")},
        {QStringLiteral("validation_failed"), QStringLiteral("errorValidation")},
        {QStringLiteral("too_many_checks"), QStringLiteral("errorTooManyChecks")},
    };
    return keys.value(*api->code(), QStringLiteral("unexpectedError"));
}

} // namespace

AppStrings::AppStrings(QLocale locale, QJsonObject map)
    : _locale(std::move(locale))
    , _map(std::move(map)) {}

AppStrings AppStrings::load(const QLocale& locale) {
    const QString language = languageOf(locale);
    QFile asset(QStringLiteral(":/assets/translations/%1.json").arg(language));
    if (!asset.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("missing translation asset %1").arg(asset.fileName()));
    const QJsonDocument document = QJsonDocument::fromJson(asset.readAll());
    if (!document.isObject())
        throw RecordTypeError(QStringLiteral("%1 is not a JSON object").arg(asset.fileName()));
    // The table's own locale, not the widget's: a German widget gets the English table, and later
    // language checks must agree with its texts.
    const QLocale tableLocale =
        language == persian ? QLocale(QLocale::Persian, QLocale::Iran) : QLocale(QLocale::English);
    return AppStrings(tableLocale, document.object());
}

AppStrings AppStrings::of(const QWidget* widget) {
    // Screens ask in every rebuild: keep each language's table for the run.
    static QHash<QString, AppStrings> loaded;
    const QString language = languageOf(widget->locale());
    const auto found = loaded.constFind(language);
    if (found != loaded.cend())
        return *found;
    // load() throws before anything is inserted, so a failed language is tried again on the next
    // call.
    return *loaded.insert(language, load(widget->locale()));
}

QString AppStrings::languageCode() const {
    return languageOf(_locale);
}

QString AppStrings::text(const QString& key, const Values& values) const {
    // A count of one takes the key's singular form, where the language has one ("1 lesson").
    const auto one = std::find_if(values.cbegin(), values.cend(), [](const auto& pair) {
        // Compared as plain text, before number() could change the digits; 1 matches, "01" does
        // not.
        return (pair.first == u"n" || pair.first == u"count") && pair.second.toString() == u"1";
    });
    const QString singular = key + QStringLiteral(".one");
    const QJsonValue value =
        one != values.cend() && _map.contains(singular) ? _map.value(singular) : _map.value(key);
    if (value.isUndefined())
        return key;
    if (!value.isString())
        throw RecordTypeError(QStringLiteral("translation key %1 holds no text").arg(key));
    // One pass over the translated text: a value is inserted as it is and never read again for
    // placeholders, so a title that happens to hold "{score}" stays as the learner wrote it.
    const QString translated = value.toString();
    QString result;
    result.reserve(translated.size());
    qsizetype at = 0;
    while (at < translated.size()) {
        const qsizetype open = translated.indexOf(u'{', at);
        if (open < 0)
            break;
        result += QStringView(translated).sliced(at, open - at);
        // For "{a {n}" the name read is "a {n", which no value has; only the first brace is kept
        // and the search resumes right after it, so "{n}" is still filled.
        const qsizetype close = translated.indexOf(u'}', open + 1);
        const QStringView name =
            close < 0 ? QStringView() : QStringView(translated).sliced(open + 1, close - open - 1);
        const auto given = std::find_if(values.cbegin(), values.cend(),
                                        [&name](const auto& pair) { return pair.first == name; });
        // An unclosed brace leaves the name empty, which a value with an empty name would match,
        // so close is tested as well.
        if (close < 0 || given == values.cend()) {
            // Not a placeholder of the values: the brace stays, and the text after it is read on.
            result += u'{';
            at = open + 1;
            continue;
        }
        result += _setApart(number(given->second));
        at = close + 1;
    }
    // When a placeholder ends the text, at equals its size and this adds nothing.
    result += QStringView(translated).sliced(at);
    return result;
}

QString AppStrings::number(const QVariant& value) const {
    const QString text = value.toString();
    return _locale.language() == QLocale::Persian ? persianDigits(text) : text;
}

QString AppStrings::_setApart(const QString& value) const {
    // Only a value that holds letters written the other way can turn the sentence around it.
    const bool persian = _locale.language() == QLocale::Persian;
    // One such letter is enough. Digits and punctuation have direction classes of their own, so a
    // bare number is inserted without isolates.
    const bool other = std::any_of(value.cbegin(), value.cend(), [persian](QChar c) {
        const QChar::Direction direction = c.direction();
        return persian ? direction == QChar::DirL
                       : direction == QChar::DirR || direction == QChar::DirAL;
    });
    return other ? isolate(value) : value;
}

QString AppStrings::isolate(const QString& value) {
    const bool letters =
        std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.isLetter(); });
    // The check for an existing isolate keeps a value that passes through here twice from being
    // wrapped twice.
    if (!letters || isOneIsolate(value))
        return value;
    return QChar(firstStrongIsolate) + value + QChar(popDirectionalIsolate);
}

QString AppStrings::separator() const {
    return _locale.language() == QLocale::Persian ? QStringLiteral("، ") : QStringLiteral(" · ");
}

// Unlike in text(), an absent key fails here, because an undefined value is no array. An item that
// is no string becomes an empty text, so the list keeps its length.
QStringList AppStrings::list(const QString& key) const {
    const QJsonValue value = _map.value(key);
    if (!value.isArray())
        throw RecordTypeError(QStringLiteral("translation key %1 holds no list").arg(key));
    QStringList texts;
    for (const QJsonValue& item : value.toArray())
        texts.append(item.toString());
    return texts;
}

QString AppStrings::error(const std::exception& failure) const {
    return text(messageKeyOf(failure));
}

QString AppStrings::error(const std::exception_ptr& failure) const {
    if (failure) {
        try {
            // Rethrowing is how the stored object's type can be recovered; catching by reference
            // keeps the derived type for the casts in messageKeyOf.
            std::rethrow_exception(failure);
        } catch (const std::exception& exception) {
            return error(exception);
        } catch (...) {
            // Not one of ours: the generic message below.
        }
    }
    return text(QStringLiteral("unexpectedError"));
}

} // namespace mivo
