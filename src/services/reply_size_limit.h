#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

namespace mivo {

// Caps the body of one reply, however it is framed and however fast it arrives: a Content-Length
// above the limit is refused as soon as the head arrives, and the body is taken off the reply as
// it comes and cut off as soon as it passes the limit. In both cases the reply is aborted, so it
// ends with OperationCanceledError; whoever waits for it asks `exceeded` first and fails with
// ReplyTooLargeException, and otherwise reads the body with `body`, never from the reply itself.
//
// The network thread hands a reply's data over in pieces, and while more pieces are on their way
// the reply signals nothing (neither readyRead nor downloadProgress): a body that arrives faster
// than the pieces are handed over would be buffered whole before anyone could count it. So the
// reply's read buffer is bounded (`window`, or the limit and one byte when that is less): the
// network thread stops reading once that much is unread, the reply then signals readyRead, and
// the watcher takes the bytes and lets the next window come. At most the limit plus one window is
// held at any time.
class ReplySizeLimit : public QObject {
    Q_OBJECT

public:
    // The most a reply holds unread before its network thread waits; a watched reply waits
    // already one byte past its limit.
    static constexpr qint64 window = 1 << 20;

    // Watches the reply from now on, as its child. Call it before the event loop runs again.
    static ReplySizeLimit* watch(QNetworkReply* reply, qint64 limit);
    // Whether the reply was aborted for its size; false for a reply nobody watches.
    static bool exceeded(const QNetworkReply& reply);
    // The whole body received: what the watcher took plus what the reply still holds.
    static QByteArray body(QNetworkReply& reply);
    // Bounds what the reply holds unread to `size`, from now on and for every redirect. For
    // readers that take the bytes of every readyRead themselves; call it before the event loop
    // runs again.
    static void pace(QNetworkReply* reply, qint64 size = window);
    // The bound for a reply of at most `limit` bytes: one byte past it, within a window.
    static constexpr qint64 windowFor(qint64 limit) { return qBound(qint64(1), limit + 1, window); }

    qint64 limit() const { return _limit; }

private:
    ReplySizeLimit(QNetworkReply* reply, qint64 limit);
    static ReplySizeLimit* _of(const QNetworkReply& reply);
    void _take();
    void _check(qint64 size);

    QNetworkReply* _reply;
    qint64 _limit;
    QByteArray _body;
    bool _exceeded = false;
};

} // namespace mivo
