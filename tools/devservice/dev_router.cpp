/*
 * A request's path is split into segments and compared with the routes in the order they were
 * added, so the earlier of two fitting routes with the same method wins. The chosen route gets a
 * DevCall holding the decoded path values, query and body, plus the learner if the route needs
 * one. A DevError thrown while that call is built or carried out becomes a JSON reply; other
 * exceptions pass through.
 */
#include "dev_router.h"

#include "dev_call.h"
#include "dev_error.h"

#include <QJsonDocument>
#include <QUrl>

namespace mivo::dev {

using test::FakeReply;
using test::FakeRequest;

namespace {

const QByteArray wildcard = "{}";

QString decodedSegment(const QByteArray& segment) {
    return QUrl::fromPercentEncoding(segment);
}

QHash<QString, QString> formQuery(const QByteArray& query) {
    QHash<QString, QString> values;
    for (const QByteArray& pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // "+" is replaced before percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes
        // "a b+c". When a name is repeated, the last value stays.
        values.insert(decodedSegment(name.replace('+', ' ')),
                      decodedSegment(value.replace('+', ' ')));
    }
    return values;
}

QJsonObject jsonBody(const FakeRequest& request) {
    // Operations without a JSON body get an empty object here; parsing these bodies would refuse
    // them with 400.
    if (request.body.trimmed().isEmpty() ||
        request.header("Content-Type").startsWith("multipart/form-data"))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DevError{400, QStringLiteral("invalid_body"),
                       QStringLiteral("The body must be a JSON object.")};
    return document.object();
}

} // namespace

DevRouter::DevRouter(Authorizer authorize)
    : _authorize(std::move(authorize)) {}

void DevRouter::add(const QByteArray& method, const QByteArray& pattern, Access access,
                    Operation operation) {
    // The leading slash gives an empty first segment, here and in the request's path, so the two
    // lists line up.
    _routes.append({method, pattern.split('/'), access, std::move(operation)});
}

FakeReply DevRouter::answer(const FakeRequest& request) const {
    const QList<QByteArray> segments = request.path().split('/');
    bool pathKnown = false;
    for (const Route& route : _routes) {
        if (!matches(route, segments))
            continue;
        // The search goes on after a wrong method, since a later route may have the same path with
        // the right one. If none does, the reply is 405 instead of 404.
        pathKnown = true;
        if (route.method == request.method)
            return _call(route, request, segments);
    }
    return pathKnown ? error(405, QStringLiteral("method_not_allowed"),
                             QStringLiteral("This method is not allowed here."))
                     : error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

FakeReply DevRouter::error(int status, const QString& code, const QString& message) {
    return FakeReply::json(QJsonObject{{"message", message}, {"code", code}}, status);
}

bool DevRouter::matches(const Route& route, const QList<QByteArray>& segments) {
    if (route.segments.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // A {} needs some text: "/books/" has as many segments as "/books/{}" but does not match
        // it, because its last one is empty.
        if (route.segments[i] == wildcard ? segments[i].isEmpty()
                                          : route.segments[i] != segments[i])
            return false;
    }
    return true;
}

FakeReply DevRouter::_call(const Route& route, const FakeRequest& request,
                           const QList<QByteArray>& segments) const {
    try {
        // Built inside the try because jsonBody can throw. It also runs before the token is
        // checked, so a malformed body gets 400 even without a sign-in.
        DevCall call{request, {}, formQuery(request.query()), jsonBody(request), nullptr, {}};
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (route.segments[i] == wildcard)
                call.values.append(decodedSegment(segments[i]));
        }
        if (route.access == Access::Learner) {
            const QByteArray authorization = request.header("Authorization");
            if (authorization.startsWith("Bearer "))
                call.accessToken = QString::fromLatin1(authorization.mid(7).trimmed());
            // Without a bearer token the authorizer is not called, and the request ends in the
            // same 401 as an unknown token. Public routes skip this block and leave the learner
            // null.
            call.learner = call.accessToken.isEmpty() ? nullptr : _authorize(call.accessToken);
            if (!call.learner)
                return error(401, QStringLiteral("unauthorized"),
                             QStringLiteral("Sign in to continue."));
        }
        return route.operation(call);
    } catch (const DevError& refusal) {
        return error(refusal.status, refusal.code, refusal.message);
    }
}

} // namespace mivo::dev
