/*
 * Serves files from the seed and takes uploads into the learner's memory. Media can be fetched
 * directly or through a link, and book files through a link. Issuing a link resolves the file
 * first and stores it under a random token, so the public routes need only that token to find it
 * again. The handlers keep a pointer to this object, which must therefore outlive the router's use
 * of them.
 */
#include "transfer_operations.h"

#include "dev_call.h"
#include "dev_error.h"
#include "dev_router.h"
#include "learner.h"
#include "random_token.h"

#include <QFile>

namespace mivo::dev {

using test::FakeReply;
using Access = DevRouter::Access;

namespace {

const QStringList uploadKinds{"audio", "image"};

// The whole file is read into memory for each request; one that cannot be opened answers 500.
FakeReply fileReply(const SeedData::File& file) {
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly))
        throw DevError{500, QStringLiteral("file_unreadable"),
                       QStringLiteral("The file cannot be read.")};
    return FakeReply::text(200, file.contentType, source.readAll());
}

SeedData::File mediaFile(const SeedData& seed, const QString& id) {
    const std::optional<SeedData::File> file = seed.media(id);
    if (!file)
        throw DevError{404, QStringLiteral("media_not_found"), QStringLiteral("No such media.")};
    return *file;
}

QJsonObject upload(DevCall& call) {
    QString kind;
    std::optional<test::FakePart> file;
    // A later part of the same name replaces an earlier one, and a "file" part without a file name
    // is ignored, which ends in file_required below.
    for (const test::FakePart& part : call.request.parts()) {
        if (part.name == "kind")
            kind = QString::fromUtf8(part.body);
        else if (part.name == "file" && part.fileName)
            file = part;
    }
    if (!uploadKinds.contains(kind))
        throw DevError{422, QStringLiteral("invalid_kind"),
                       QStringLiteral("The kind must be audio or image.")};
    if (!file || file->body.isEmpty())
        throw DevError{422, QStringLiteral("file_required"), QStringLiteral("No file was sent.")};
    // The limit itself is still accepted: 20 * 1024 * 1024 = 20971520 bytes pass, one more is
    // refused.
    if (file->body.size() > TransferOperations::uploadLimitBytes)
        throw DevError{413, QStringLiteral("file_too_large"),
                       QStringLiteral("The file is too large.")};

    // The id is drawn only after all the checks, so a refused upload uses up no id and stores
    // nothing.
    const QString id = call.learner->nextId(QStringLiteral("upload"));
    const QString fileName = QString::fromUtf8(*file->fileName);
    call.learner->uploads.insert(id, {kind, fileName, file->body});
    // The purpose is only echoed in the reply; it is not stored with the upload.
    return QJsonObject{{"id", id},
                       {"kind", kind},
                       {"file_name", fileName},
                       {"size", file->body.size()},
                       {"purpose", call.query.value(QStringLiteral("purpose"), "tutoring")}};
}

} // namespace

TransferOperations::TransferOperations(const SeedData& seed)
    : _seed(seed) {}

void TransferOperations::addTo(DevRouter& router) {
    router.add("GET", "/api/v1/enrollments/{}/media/{}", Access::Learner, [this](DevCall& call) {
        call.enrollment();
        // Placeholders count from 0, so 1 is the media id.
        return fileReply(mediaFile(_seed, call.value(1)));
    });
    router.add("POST", "/api/v1/enrollments/{}/media/{}/links", Access::Learner,
               [this](DevCall& call) {
                   call.enrollment();
                   // This link may be opened repeatedly until it expires, so a player can request
                   // the address more than once.
                   return FakeReply::json(QJsonObject{
                       {"url", _issue(QStringLiteral("/media-links/"),
                                      mediaFile(_seed, call.value(1)), videoLinkSeconds, false)}});
               });
    router.add("POST", "/api/v1/me/tutoring/uploads", Access::Learner,
               [](DevCall& call) { return FakeReply::json(upload(call), 201); });
    router.add(
        "POST", "/api/v1/me/library/{}/download-link", Access::Learner, [this](DevCall& call) {
            const std::optional<SeedData::File> file =
                _seed.bookFile(call.ownedBook(), call.format());
            if (!file)
                throw DevError{404, QStringLiteral("format_unavailable"),
                               QStringLiteral("The book has no file in this format.")};
            return FakeReply::json(QJsonObject{
                {"url", _issue(QStringLiteral("/downloads/"), *file, downloadLinkSeconds, true)}});
        });

    // The addresses handed out above: the token is the only credential.
    for (const char* prefix : {"/media-links/{}", "/downloads/{}"})
        router.add("GET", prefix, Access::Public, [this](DevCall& call) {
            // Both prefixes redeem from the same table; the token's entry alone decides the file,
            // the lifetime and whether it works once.
            const std::optional<SeedData::File> file = _redeem(call.value(0));
            if (!file)
                throw DevError{404, QStringLiteral("link_expired"),
                               QStringLiteral("This address has expired or was used.")};
            return fileReply(*file);
        });
}

QString TransferOperations::_issue(const QString& prefix, const SeedData::File& file,
                                   qint64 lifetimeSeconds, bool singleUse) {
    const QString token = randomToken();
    _links.insert(token,
                  {file, QDateTime::currentDateTimeUtc().addSecs(lifetimeSeconds), singleUse});
    return prefix + token;
}

std::optional<SeedData::File> TransferOperations::_redeem(const QString& token) {
    const auto link = _links.find(token);
    if (link == _links.end())
        return std::nullopt;
    // Copied because the erase below invalidates the iterator, while the expiry and the file are
    // still needed.
    const Link found = *link;
    // A single-use link is spent here, before its file is read, so a failed read uses it up too. A
    // reusable link stays until a request finds it expired.
    if (found.singleUse || found.expires < QDateTime::currentDateTimeUtc())
        _links.erase(link);
    if (found.expires < QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return found.file;
}

} // namespace mivo::dev
