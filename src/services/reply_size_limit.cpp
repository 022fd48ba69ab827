#include "services/reply_size_limit.h"

#include <QNetworkReply>

namespace mivo {

ReplySizeLimit* ReplySizeLimit::watch(QNetworkReply* reply, qint64 limit) {
    return new ReplySizeLimit(reply, limit);
}

bool ReplySizeLimit::exceeded(const QNetworkReply& reply) {
    const auto* watcher = reply.findChild<ReplySizeLimit*>(QString(), Qt::FindDirectChildrenOnly);
    return watcher && watcher->_exceeded;
}

ReplySizeLimit::ReplySizeLimit(QNetworkReply* reply, qint64 limit)
    : QObject(reply)
    , _reply(reply)
    , _limit(limit) {
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        bool announced = false;
        const qint64 length =
            _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced)
            _check(length);
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { _check(received); });
}

void ReplySizeLimit::_check(qint64 size) {
    if (_exceeded || size <= _limit)
        return;
    _exceeded = true;
    _reply->abort();
}

} // namespace mivo
