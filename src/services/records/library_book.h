#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// A book of the learner's library.
class LibraryBook {
public:
    static LibraryBook fromJson(const QJsonObject& json);

    const QString& id() const { return _id; }
    const QString& title() const { return _title; }
    const QString& author() const { return _author; }
    // Category slugs.
    const QStringList& categories() const { return _categories; }
    const QString& coverUrl() const { return _coverUrl; }
    // The file formats the learner may open, such as "pdf" and "epub".
    const QStringList& formats() const { return _formats; }
    const std::optional<int>& pageCount() const { return _pageCount; }

    bool hasPdf() const;
    bool hasEpub() const;

private:
    LibraryBook() = default;

    QString _id;
    QString _title;
    QString _author;
    QStringList _categories;
    QString _coverUrl;
    QStringList _formats;
    std::optional<int> _pageCount;
};

} // namespace mivo
