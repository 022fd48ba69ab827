#pragma once

#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <utility>

class QWidget;

namespace mivo {

// The translation table of one interface language, read from "assets/translations/<lang>.json".
// Copies are cheap and share the decoded file.
class AppStrings {
public:
    using Values = QList<std::pair<QString, QVariant>>;

    // The table of a locale: Persian for language "fa", English for every other language.
    // Fails when the language's asset is missing or is not a JSON object.
    static AppStrings load(const QLocale& locale);
    // The table of the widget's locale, which widgets inherit from their parents; each language
    // is loaded once.
    static AppStrings of(const QWidget* widget);

    // A table over a decoded language file.
    AppStrings(QLocale locale, QJsonObject map);

    const QLocale& locale() const { return _locale; }
    // "fa" or "en".
    QString languageCode() const;

    // The key's text with every "{name}" of the values replaced by number(value), set apart when
    // it needs to be (isolate), in one pass:
    // what a value brings in is never substituted again (the first value of a name counts); a key
    // the table lacks gives the key itself. A key that holds a list fails. When the value named
    // "n" or "count" is 1 and the table has the key's singular form, "<key>.one", that is used.
    QString text(const QString& key, const Values& values = {}) const;
    // The value's text form, with Persian digits in the Persian interface.
    QString number(const QVariant& value) const;
    // A value (a title, a name, an answer) set apart from the sentence around it: a text that
    // holds letters is wrapped in a first-strong isolate, so that it keeps its own direction and
    // the sentence keeps the interface's (see directionOf). `text` does it for every value that
    // holds letters written the other way than the interface's language (a Swedish title in a
    // Persian sentence); code that puts values together itself uses this. Numbers stay as they
    // are.
    static QString isolate(const QString& value);
    // What stands between two parts of one line ("EPUB", "24 pages"): one that cannot be read as
    // a digit beside Persian digits.
    QString separator() const;
    // The key's list of texts; fails when the key is absent or holds no list.
    QStringList list(const QString& key) const;
    // The translated message for any failure; the service's own message is never shown.
    QString error(const std::exception& failure) const;
    // The same for a stored failure; none, or one that is no std::exception, gives
    // "unexpectedError".
    QString error(const std::exception_ptr& failure) const;

private:
    // The value, isolated when it holds letters of the other direction.
    QString _setApart(const QString& value) const;

    QLocale _locale;
    QJsonObject _map;
};

} // namespace mivo
