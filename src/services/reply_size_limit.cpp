#include "services/reply_size_limit.h"

#include <QNetworkReply>

#include <utility>

namespace mivo {

ReplySizeLimit* ReplySizeLimit::watch(QNetworkReply* reply, qint64 limit, QIODevice* sink) {
    return new ReplySizeLimit(reply, limit, sink);
}

ReplySizeLimit* ReplySizeLimit::_of(const QNetworkReply& reply) {
    return reply.findChild<ReplySizeLimit*>(QString(), Qt::FindDirectChildrenOnly);
}

bool ReplySizeLimit::exceeded(const QNetworkReply& reply) {
    const ReplySizeLimit* watcher = _of(reply);
    return watcher && watcher->_exceeded;
}

bool ReplySizeLimit::unwritten(const QNetworkReply& reply) {
    const ReplySizeLimit* watcher = _of(reply);
    return watcher && watcher->_unwritten;
}

QByteArray ReplySizeLimit::body(QNetworkReply& reply) {
    ReplySizeLimit* watcher = _of(reply);
    if (!watcher)
        return reply.readAll();
    watcher->_take();
    return watcher->_held();
}

bool ReplySizeLimit::whole(QNetworkReply& reply) {
    ReplySizeLimit* watcher = _of(reply);
    if (!watcher || !watcher->_hasSink)
        return false;
    watcher->_take();
    if (watcher->_exceeded || watcher->_unwritten)
        return false;
    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    return !announced || reply.hasRawHeader("Content-Encoding") || watcher->_taken == length;
}

void ReplySizeLimit::pace(QNetworkReply* reply, qint64 size) {
    // The bound reaches the network thread only once the request is under way there: a request
    // with a body, and each redirect, starts later and anew, so it is set again whenever a request
    // has gone out.
    reply->setReadBufferSize(size);
    connect(reply, &QNetworkReply::requestSent, reply,
            [reply, size] { reply->setReadBufferSize(size); });
}

ReplySizeLimit::ReplySizeLimit(QNetworkReply* reply, qint64 limit, QIODevice* sink)
    : QObject(reply)
    , _reply(reply)
    , _limit(limit)
    , _sink(sink)
    , _hasSink(sink) {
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
    if (_exceeded || _unwritten)
        return;
    // Never more than one byte past the limit is taken: that byte tells a body that is too large
    // from one that just fits.
    const qint64 size = qMin(_limit + 1 - _taken, _reply->bytesAvailable());
    const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (_hasSink && status >= 200 && status <= 299)
        _write(size);
    else
        _hold(size);
    _check(_taken + _reply->bytesAvailable());
}

void ReplySizeLimit::_hold(qint64 size) {
    while (size > 0) {
        // The first piece grows as it fills, so that a small body takes little room; the next
        // ones take a window's room at once.
        if (_pieces.isEmpty() || _pieces.constLast().size() >= window) {
            _pieces.append(QByteArray());
            if (_pieces.size() > 1)
                _pieces.last().reserve(window);
        }
        QByteArray& piece = _pieces.last();
        const qsizetype at = piece.size();
        const qint64 wanted = qMin(size, window - at);
        piece.resize(at + wanted);
        const qint64 read = qMax(_reply->read(piece.data() + at, wanted), qint64(0));
        piece.truncate(at + read);
        _taken += read;
        if (read < wanted)
            return;
        size -= read;
    }
}

void ReplySizeLimit::_write(qint64 size) {
    if (size <= 0)
        return;
    const QByteArray piece = _reply->read(size);
    _taken += piece.size();
    if (!_sink || _sink->write(piece) != piece.size()) {
        _unwritten = true;
        _stop();
    }
}

QByteArray ReplySizeLimit::_held() {
    QByteArrayList pieces = std::exchange(_pieces, {});
    if (pieces.size() == 1)
        return std::move(pieces.first());
    // Each piece is let go as soon as it is copied.
    qsizetype size = 0;
    for (const QByteArray& piece : std::as_const(pieces))
        size += piece.size();
    QByteArray whole;
    whole.reserve(size);
    for (QByteArray& piece : pieces)
        whole += std::exchange(piece, {});
    return whole;
}

void ReplySizeLimit::_check(qint64 size) {
    if (_exceeded || _unwritten || size <= _limit)
        return;
    _exceeded = true;
    _pieces.clear();
    _stop();
}

void ReplySizeLimit::_stop() {
    _reply->abort();
}

} // namespace mivo
