#pragma once

#include "seed_course.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mivo::dev {

// Everything the development service starts from, read once from the JSON files of its seed
// folder (see seed/README.md), and the files it serves (lesson media, book files).
class SeedData {
public:
    struct File {
        QString path;
        QByteArray contentType;
    };

    // Throws std::runtime_error naming the file when the seed is incomplete or malformed.
    explicit SeedData(const QString& directory);

    const QList<SeedCourse>& courses() const { return _courses; }
    const SeedCourse* course(const QString& id) const;

    // The starting state of every new learner.
    const QJsonObject& learner() const { return _learner; }

    const QJsonArray& storeCategories() const { return _categories; }
    const QJsonArray& storeBooks() const { return _books; }
    // A store book by id or slug; none when there is no such book.
    std::optional<QJsonObject> storeBook(const QString& idOrSlug) const;
    const QJsonArray& coupons() const { return _coupons; }

    const QJsonArray& billingPrices() const { return _prices; }
    const QJsonObject& tutoring() const { return _tutoring; }
    const QJsonObject& study() const { return _study; }
    const QJsonArray& badges() const { return _badges; }
    const QJsonArray& notifications() const { return _notifications; }

    std::optional<File> media(const QString& id) const;
    std::optional<File> bookFile(const QString& bookId, const QString& format) const;

private:
    QString _directory;
    QList<SeedCourse> _courses;
    QJsonObject _learner;
    QJsonArray _categories;
    QJsonArray _books;
    QJsonArray _coupons;
    QJsonArray _prices;
    QJsonObject _tutoring;
    QJsonObject _study;
    QJsonArray _badges;
    QJsonArray _notifications;
    QJsonObject _media;
    QHash<QString, File> _bookFiles; // key: book id, "/", format
};

} // namespace mivo::dev
