#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace mivo {

// A heading found in a PDF book by its typography: its text, its page, how far down the page
// its top lies (0..1 of the page's height) and its level, 1 (the largest) to 3.
class Heading {
public:
    Heading(QString text, int page, double y, int level)
        : _text(std::move(text))
        , _page(page)
        , _y(y)
        , _level(level) {}

    const QString& text() const { return _text; }
    int page() const { return _page; }
    double y() const { return _y; }
    int level() const { return _level; }

    // The cache form: {"t", "p", "y" (to 3 decimals), "l"}.
    QJsonObject toJson() const;
    // None unless the value is an object with a text "t" and a whole number "p". A missing "y"
    // is 0 and a missing "l" is 1; "l" is cut to a whole number and kept within 1..3.
    static std::optional<Heading> fromJson(const QJsonValue& value);

    static QString encodeAll(const QList<Heading>& headings);
    // The headings of a JSON array text, skipping the elements fromJson refuses; empty when the
    // text is not a JSON array.
    static QList<Heading> decodeAll(const QString& text);

    friend bool operator==(const Heading&, const Heading&) = default;

private:
    QString _text;
    int _page;
    double _y;
    int _level;
};

} // namespace mivo
