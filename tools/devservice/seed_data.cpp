/*
 * Builds the whole seed in the constructor and then serves it through read-only lookups. Courses
 * are read first, then the learner, store, billing and other documents, and last the books are
 * completed with their categories and file sizes. The book steps depend on that order: the
 * categories of both store files must be merged before a book can name one, and all books must be
 * seen before the categories get their counts. A broken reference stops the construction with an
 * exception.
 */
#include "seed_data.h"

#include "seed_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <stdexcept>

namespace mivo::dev {

namespace {

// The keys are both the format names used by books and the file extensions on disk. A format
// without an entry here gets an empty content type, which the constructor refuses.
const QHash<QString, QByteArray> bookTypes{{QStringLiteral("pdf"), "application/pdf"},
                                           {QStringLiteral("epub"), "application/epub+zip"}};

} // namespace

SeedData::SeedData(const QString& directory)
    : _directory(directory) {
    const QString seed = directory + QStringLiteral("/seed/");
    const QDir courses(seed + QStringLiteral("courses"));
    // Sorting by folder name keeps the course order the same from one start to the next.
    for (const QString& name : courses.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        _courses.append(SeedCourse(courses.filePath(name)));

    _learner = readSeedFile(seed + QStringLiteral("learner.json"));
    const QJsonObject store = readSeedFile(seed + QStringLiteral("store.json"));
    // The series of graded readers lives in a file of its own, with its category; its books
    // share the files of a book of the main list ("files_of").
    const QJsonObject readers = readSeedFile(seed + QStringLiteral("store_readers.json"));
    _categories = store.value("categories").toArray();
    for (const QJsonValue& category : readers.value("categories").toArray())
        _categories.append(category);
    _coupons = store.value("coupons").toArray();
    _prices = readSeedFile(seed + QStringLiteral("billing.json")).value("items").toArray();
    _tutoring = readSeedFile(seed + QStringLiteral("tutoring.json"));
    _study = readSeedFile(seed + QStringLiteral("study.json"));
    _badges = readSeedFile(seed + QStringLiteral("badges.json")).value("items").toArray();
    _notifications =
        readSeedFile(seed + QStringLiteral("notifications.json")).value("items").toArray();
    _media = readSeedFile(seed + QStringLiteral("media.json"));

    // Books name their categories by slug; replies carry the whole categories.
    QHash<QString, QJsonObject> categories;
    // Indexes the merged list by slug, so books of either store file can name categories of the
    // other.
    for (const QJsonValue& category : std::as_const(_categories))
        categories.insert(category["slug"].toString(), category.toObject());
    QHash<QString, int> bookCounts;

    // Every format a book is sold in has its file; a book page shows the sizes of those files.
    QJsonArray storeBooks = store.value("books").toArray();
    for (const QJsonValue& reader : readers.value("books").toArray())
        storeBooks.append(reader);
    for (const QJsonValue& value : std::as_const(storeBooks)) {
        QJsonObject book = value.toObject();
        const QString id = book.value("id").toString();
        // take() removes "files_of" from the book, so it doesn't show up in replies. Without it,
        // the book uses files named after its own id.
        const QString filesOf = book.take("files_of").toString(id);
        QJsonArray bookCategories;
        for (const QJsonValue& slug : book.value("categories").toArray()) {
            // Stops at start-up instead of serving a book with an empty category object.
            if (!categories.contains(slug.toString()))
                throw std::runtime_error("Unknown category " + slug.toString().toStdString());
            bookCategories.append(categories.value(slug.toString()));
            // Counts just the categories a book names itself; a parent category gets nothing from
            // a book listed in its subcategory.
            ++bookCounts[slug.toString()];
        }
        book.insert("categories", bookCategories);
        for (const QJsonValue& formatValue : book.value("formats").toArray()) {
            const QString format = formatValue.toString();
            // With files_of "a1" and format "pdf" the path ends in /files/books/a1.pdf, whichever
            // book is being read.
            const File file{directory + QStringLiteral("/files/books/%1.%2").arg(filesOf, format),
                            bookTypes.value(format)};
            if (file.contentType.isEmpty() || !QFileInfo::exists(file.path))
                throw std::runtime_error("No " + format.toStdString() + " file for the book " +
                                         id.toStdString());
            // The key follows the format, for example "pdf_size_bytes".
            book.insert(format + QStringLiteral("_size_bytes"), QFileInfo(file.path).size());
            // Keyed by the book's own id, not by filesOf, so bookFile() finds shared files under
            // each book that uses them.
            _bookFiles.insert(id + u'/' + format, file);
        }
        _books.append(book);
    }
    // QJsonValueRef writes through to the array. The category copies placed in the books above
    // were taken before this step and don't receive the count.
    for (QJsonValueRef category : _categories) {
        QJsonObject counted = category.toObject();
        counted.insert("book_count", bookCounts.value(counted.value("slug").toString()));
        category = counted;
    }
}

// Gives a pointer into _courses, valid while this object lives, or null for an unknown id.
const SeedCourse* SeedData::course(const QString& id) const {
    for (const SeedCourse& course : _courses) {
        if (course.id() == id)
            return &course;
    }
    return nullptr;
}

std::optional<QJsonObject> SeedData::storeBook(const QString& idOrSlug) const {
    for (const QJsonValue& book : _books) {
        if (book["id"] == idOrSlug || book["slug"] == idOrSlug)
            return book.toObject();
    }
    return std::nullopt;
}

// An unknown id yields an empty entry and so no file. The path is joined to the service directory
// without looking at the disk.
std::optional<SeedData::File> SeedData::media(const QString& id) const {
    const QJsonObject entry = _media.value(id).toObject();
    if (entry.isEmpty())
        return std::nullopt;
    return File{_directory + u'/' + entry.value("file").toString(),
                entry.value("content_type").toString().toLatin1()};
}

// The key must be joined exactly as the constructor does it.
std::optional<SeedData::File> SeedData::bookFile(const QString& bookId,
                                                 const QString& format) const {
    const auto found = _bookFiles.constFind(bookId + u'/' + format);
    return found == _bookFiles.constEnd() ? std::nullopt : std::optional(*found);
}

} // namespace mivo::dev
