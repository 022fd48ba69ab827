#include "services/reply_size_limit.h"

#include <QNetworkReply>

#include <utility>

namespace mivo {

ReplySizeLimit* ReplySizeLimit::watch(QNetworkReply* reply, qint64 limit) {
    return new ReplySizeLimit(reply, limit);
}

ReplySizeLimit* ReplySizeLimit::_of(const QNetworkReply& reply) {
    return reply.findChild<ReplySizeLimit*>(QString(), Qt::FindDirectChildrenOnly);
}

bool ReplySizeLimit::exceeded(const QNetworkReply& reply) {
    const ReplySizeLimit* watcher = _of(reply);
    return watcher && watcher->_exceeded;
}

QByteArray ReplySizeLimit::body(QNetworkReply& reply) {
    ReplySizeLimit* watcher = _of(reply);
    if (!watcher)
        return reply.readAll();
    watcher->_take();
    return std::exchange(watcher->_body, {});
}

void ReplySizeLimit::pace(QNetworkReply* reply, qint64 size) {
    // The bound reaches the network thread only once the request is under way there: a request
    // with a body, and each redirect, starts later and anew, so it is set again whenever a request
    // has gone out.
    reply->setReadBufferSize(size);
    connect(reply, &QNetworkReply::requestSent, reply,
            [reply, size] { reply->setReadBufferSize(size); });
}

ReplySizeLimit::ReplySizeLimit(QNetworkReply* reply, qint64 limit)
    : QObject(reply)
    , _reply(reply)
    , _limit(limit) {
    pace(reply, windowFor(limit));
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        bool announced = false;
        const qint64 length =
            _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (announced)
            _check(length);
    });
    connect(reply, &QNetworkReply::readyRead, this, &ReplySizeLimit::_take);
}

void ReplySizeLimit::_take() {
    if (_exceeded)
        return;
    // Never more than one byte past the limit is kept: that byte tells a body that is too large
    // from one that just fits.
    _body += _reply->read(qMin(_limit + 1 - _body.size(), _reply->bytesAvailable()));
    _check(_body.size() + _reply->bytesAvailable());
}

void ReplySizeLimit::_check(qint64 size) {
    if (_exceeded || size <= _limit)
        return;
    _exceeded = true;
    _body.clear();
    _reply->abort();
}

} // namespace mivo
