/*
 * Wires the seed, the accounts and the groups of operations to one router and puts that behind the
 * HTTP server. A request first meets the refusal predicate, then the queued one-time failures, and
 * only then the router, so a refused request does not use up a failure.
 */
#include "dev_service.h"

#include <QJsonObject>

namespace mivo::dev {

namespace {

// Whether the path has the pattern's segments, "{}" standing for any one segment.
bool samePath(const QByteArray& pattern, const QByteArray& path) {
    const QList<QByteArray> wanted = pattern.split('/');
    const QList<QByteArray> segments = path.split('/');
    if (wanted.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // Unlike in the router, "{}" here also accepts an empty segment.
        if (wanted.at(i) != "{}" && wanted.at(i) != segments.at(i))
            return false;
    }
    return true;
}

} // namespace

// Members are built in the order of their declaration, so the seed and accounts exist before the
// parts that are handed them. Two lambdas capture `this`, so the service must stay at one address.
DevService::DevService(const QString& directory, quint16 port, DevAccounts::CodeSink codeSink,
                       const QString& updateKeyFolder, const QString& linuxUpdate)
    : _seed(directory)
    , _accounts(_seed, std::move(codeSink))
    , _router([this](const QString& token) { return _accounts.learnerFor(token); })
    , _account(_seed, _accounts)
    , _store(_seed)
    , _billing(_seed)
    , _reading(_seed)
    , _progress(_seed)
    , _transfer(_seed)
    , _update(directory, updateKeyFolder, linuxUpdate)
    , _http(port) {
    _account.addTo(_router);
    _store.addTo(_router);
    _billing.addTo(_router);
    _reading.addTo(_router);
    _learning.addTo(_router);
    _progress.addTo(_router);
    _tutoring.addTo(_router);
    _transfer.addTo(_router);
    _update.addTo(_router);
    _http.setRequestLog(false);
    _http.setFallback([this](const test::FakeRequest& request) {
        if (_refused && _refused(request))
            return test::FakeReply::json(QJsonObject{{"message", "Service unavailable"}}, 503);
        for (auto failure = _failures.begin(); failure != _failures.end(); ++failure) {
            if (failure->method != request.method || !samePath(failure->path, request.path()))
                continue;
            // Copied first, because erase() destroys the entry and invalidates the iterator.
            const int status = failure->status;
            _failures.erase(failure);
            return test::FakeReply::json(
                QJsonObject{{"code", "unavailable"}, {"message", "The service is unavailable."}},
                status);
        }
        return _router.answer(request);
    });
}

void DevService::failNext(const QByteArray& method, const QByteArray& path, int status) {
    // Entries for the same method and path each fail one request, in the order added.
    _failures.append({method, path, status});
}

} // namespace mivo::dev
