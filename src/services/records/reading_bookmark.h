#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// A bookmark in one format of a book. Bookmarks made on this machine carry an id starting with
// "local-" until the service gives them their own.
class ReadingBookmark {
public:
    ReadingBookmark(QString id, QString locator, QString label, std::optional<double> progress,
                    QDateTime createdAt);

    // Without a readable "created_at" the bookmark dates from the moment of reading.
    static ReadingBookmark fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    const QString& id() const { return _id; }
    const QString& locator() const { return _locator; }
    const QString& label() const { return _label; }
    const std::optional<double>& progress() const { return _progress; }
    const QDateTime& createdAt() const { return _createdAt; }

private:
    QString _id;
    QString _locator;
    QString _label;
    std::optional<double> _progress;
    QDateTime _createdAt;
};

} // namespace mivo
