#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// A highlight with an optional note.
class ReadingAnnotation {
public:
    // What copyWith replaces; a value not given is taken over.
    struct Changes {
        std::optional<QString> id = std::nullopt;
        std::optional<QString> color = std::nullopt;
        std::optional<QString> note = std::nullopt;
    };

    ReadingAnnotation(QString id, QString locator, QString quote, QString color, QString note,
                      QString chapter);

    static ReadingAnnotation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    // The locator, quote and chapter stay.
    ReadingAnnotation copyWith(const Changes& changes) const;

    const QString& id() const { return _id; }
    // The highlighted range.
    const QString& locator() const { return _locator; }
    const QString& quote() const { return _quote; }
    // Colour name.
    const QString& color() const { return _color; }
    const QString& note() const { return _note; }
    const QString& chapter() const { return _chapter; }

private:
    QString _id;
    QString _locator;
    QString _quote;
    QString _color;
    QString _note;
    QString _chapter;
};

} // namespace mivo
