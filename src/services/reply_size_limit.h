#pragma once

#include <QObject>

class QNetworkReply;

namespace mivo {

// Caps the body of one reply: a Content-Length above the limit is refused as soon as the head
// arrives, and a body without one is cut off as soon as the bytes received pass the limit. In
// both cases the reply is aborted, so it ends with OperationCanceledError; whoever waits for it
// asks `exceeded` first and fails with ReplyTooLargeException.
class ReplySizeLimit : public QObject {
    Q_OBJECT

public:
    // Watches the reply from now on, as its child.
    static ReplySizeLimit* watch(QNetworkReply* reply, qint64 limit);
    // Whether the reply was aborted for its size; false for a reply nobody watches.
    static bool exceeded(const QNetworkReply& reply);

    qint64 limit() const { return _limit; }

private:
    ReplySizeLimit(QNetworkReply* reply, qint64 limit);
    void _check(qint64 size);

    QNetworkReply* _reply;
    qint64 _limit;
    bool _exceeded = false;
};

} // namespace mivo
