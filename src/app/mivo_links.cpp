/*
 * Builds the application's paths from shared segment names and reads query values back out of
 * them. The link functions chain calls on a small builder, which collects the path and the query
 * separately and joins them at the end. Encoding happens as a piece is added, so the separators
 * written by the builder stay distinct from characters inside an identifier or value. Reading
 * reverses this order: it splits first and decodes afterwards.
 */
#include "app/mivo_links.h"

#include "services/uri_encoding.h"

#include <QStringList>

namespace mivo {

namespace {

// "/" and the segments: fixed ones as they are, identifiers encoded.
class Path {
public:
    // The segment goes in without encoding, so it must already be valid in a URL path.
    Path& fixed(const char* segment) {
        _path += u'/' + QLatin1String(segment);
        return *this;
    }
    Path& id(const QString& identifier) {
        _path += u'/' + encodePathSegment(identifier);
        return *this;
    }
    // Adds `name=value` to the query when `value` is there.
    Path& query(const char* name, const std::optional<QString>& value) {
        // A value that is present but empty is still written, as the name followed by an equals
        // sign; only an absent one is skipped.
        if (value)
            _query.append(QLatin1String(name) + u'=' + encodeFormValue(*value));
        return *this;
    }
    QString text() const {
        // With no segment added the path is the root, which is how home() gets its result.
        const QString path = _path.isEmpty() ? QStringLiteral("/") : _path;
        return _query.isEmpty() ? path : path + u'?' + _query.join(u'&');
    }

private:
    QString _path;
    // Kept apart from the path until text() joins them, so a segment added after a query value
    // would still land before the question mark.
    QStringList _query;
};

Path at(const char* segment) {
    return Path().fixed(segment);
}

// Turns empty text into an absent value, which query() then leaves out.
std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// A flag that is off disappears from the path instead of being written as 0.
std::optional<QString> onlyWhen(bool on) {
    return on ? std::optional(QStringLiteral("1")) : std::nullopt;
}

} // namespace

QString MivoLinks::home() {
    return Path().text();
}

QString MivoLinks::signIn() {
    return at(MivoSegment::signIn).text();
}

QString MivoLinks::sample() {
    return at(MivoSegment::sample).text();
}

QString MivoLinks::progress() {
    return at(MivoSegment::progress).text();
}

QString MivoLinks::courses() {
    return at(MivoSegment::courses).text();
}

QString MivoLinks::course(const QString& courseId) {
    return at(MivoSegment::courses).id(courseId).text();
}

// Course c1 and node n2 give /courses/c1/lessons/n2.
QString MivoLinks::lesson(const QString& courseId, const QString& nodeKey) {
    return at(MivoSegment::courses).id(courseId).fixed(MivoSegment::lessons).id(nodeKey).text();
}

QString MivoLinks::practice(const QString& courseId, const QString& nodeKey) {
    return at(MivoSegment::courses).id(courseId).fixed(MivoSegment::practice).id(nodeKey).text();
}

QString MivoLinks::exam(const QString& courseId, const QString& sectionKey) {
    return at(MivoSegment::courses).id(courseId).fixed(MivoSegment::exams).id(sectionKey).text();
}

QString MivoLinks::placement(const QString& courseId) {
    return at(MivoSegment::courses).id(courseId).fixed(MivoSegment::placement).text();
}

QString MivoLinks::retake(const QString& courseId) {
    return at(MivoSegment::courses).id(courseId).fixed(MivoSegment::retake).text();
}

QString MivoLinks::library() {
    return at(MivoSegment::library).text();
}

// Shares its level with book identifiers; the reader's further segment keeps the two kinds of path
// apart.
QString MivoLinks::highlights() {
    return at(MivoSegment::library).fixed(MivoSegment::highlights).text();
}

QString MivoLinks::bookReader(const QString& bookId, const std::optional<QString>& format,
                              const std::optional<QString>& at) {
    // Starts from Path() because the parameter named at hides the helper function of that name
    // here.
    return Path()
        .fixed(MivoSegment::library)
        .id(bookId)
        .fixed(MivoSegment::read)
        .query(MivoQueryName::format, format)
        .query(MivoQueryName::at, at)
        .text();
}

QString MivoLinks::store() {
    return at(MivoSegment::store).text();
}

// Searching for art among free books gives /store/books?q=art&free=1; a default link gives just
// /store/books.
QString MivoLinks::storeBrowse(const StoreBrowseLink& browse) {
    return at(MivoSegment::store)
        .fixed(MivoSegment::books)
        .query(MivoQueryName::query, unlessEmpty(browse.query))
        .query(MivoQueryName::category, unlessEmpty(browse.category))
        .query(MivoQueryName::sale, onlyWhen(browse.sale))
        .query(MivoQueryName::free, onlyWhen(browse.free))
        .query(MivoQueryName::sort, unlessEmpty(browse.sort))
        .text();
}

// One book sits under the singular segment, the browse list under the plural one.
QString MivoLinks::storeBook(const QString& slug) {
    return at(MivoSegment::store).fixed(MivoSegment::book).id(slug).text();
}

QString MivoLinks::cart() {
    return at(MivoSegment::store).fixed(MivoSegment::cart).text();
}

QString MivoLinks::orders() {
    return at(MivoSegment::store).fixed(MivoSegment::orders).text();
}

QString MivoLinks::order(const QString& orderId) {
    return at(MivoSegment::store).fixed(MivoSegment::orders).id(orderId).text();
}

QString MivoLinks::plus() {
    return at(MivoSegment::plus).text();
}

QString MivoLinks::tutor() {
    return at(MivoSegment::tutor).text();
}

// Submission s1 gives /tutor/submissions/s1.
QString MivoLinks::submission(const QString& submissionId) {
    return at(MivoSegment::tutor).fixed(MivoSegment::submissions).id(submissionId).text();
}

QString MivoLinks::account() {
    return at(MivoSegment::account).text();
}

QString MivoLinks::profile() {
    return at(MivoSegment::account).fixed(MivoSegment::profile).text();
}

QString MivoLinks::notifications() {
    return at(MivoSegment::notifications).text();
}

QString MivoLinks::badges() {
    return at(MivoSegment::badges).text();
}

QString MivoLinks::about() {
    return at(MivoSegment::about).text();
}

// The first item with the wanted name decides the result; later duplicates are not looked at.
std::optional<QString> MivoLinks::queryValue(const QUrl& uri, const char* name) {
    const QString wanted = QLatin1String(name);
    // The query is split while still encoded, so an ampersand or equals sign inside a value, held
    // as %26 or %3D, does not cut it short.
    const QStringList items = uri.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf(u'=');
        // Without an equals sign the index is -1, and left() then returns the whole item as the
        // name.
        const QString key = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
        if (key != wanted)
            continue;
        // A bare name counts as present with an empty value, unlike a name that is not there.
        QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1).toUtf8();
        // Plus signs become spaces before percent decoding, so an encoded plus survives: a%2Bb+c
        // reads as "a+b c". The other order would turn both into spaces.
        value.replace('+', ' ');
        return QUrl::fromPercentEncoding(value);
    }
    return std::nullopt;
}

} // namespace mivo
