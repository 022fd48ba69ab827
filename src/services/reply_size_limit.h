#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QPointer>

class QIODevice;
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
// the watcher takes the bytes and lets the next window come. The body is held in pieces of at
// most a window (one growing buffer would take twice the limit's room just before the cut), so at
// most the limit and a window or two are held at any time.
//
// With a sink, the body of a successful (2xx) reply is written to it as it arrives and never
// held: the reply then holds a window at most, whatever the body's size. A refusal's body is held
// as without a sink, for its error. A write that fails aborts the reply (`unwritten`).
class ReplySizeLimit : public QObject {
    Q_OBJECT

public:
    // The most a reply holds unread before its network thread waits; a watched reply waits
    // already one byte past its limit.
    static constexpr qint64 window = 1 << 20;

    // Watches the reply from now on, as its child. Call it before the event loop runs again.
    static ReplySizeLimit* watch(QNetworkReply* reply, qint64 limit, QIODevice* sink = nullptr);
    // Whether the reply was aborted for its size; false for a reply nobody watches.
    static bool exceeded(const QNetworkReply& reply);
    // Whether the reply was aborted because its sink took no more.
    static bool unwritten(const QNetworkReply& reply);
    // The whole body received and held: what the watcher took plus what the reply still holds.
    // Empty for a successful reply with a sink.
    static QByteArray body(QNetworkReply& reply);
    // For a finished reply with a sink: writes what the reply still holds and says whether the
    // whole body is in the sink, as long as the head announced (a compressed body is counted
    // after decoding, so its announced length says nothing then).
    static bool whole(QNetworkReply& reply);
    // Bounds what the reply holds unread to `size`, from now on and for every redirect. For
    // readers that take the bytes of every readyRead themselves; call it before the event loop
    // runs again.
    static void pace(QNetworkReply* reply, qint64 size = window);
    // The bound for a reply of at most `limit` bytes: one byte past it, within a window.
    static constexpr qint64 windowFor(qint64 limit) { return qBound(qint64(1), limit + 1, window); }

    qint64 limit() const { return _limit; }

private:
    ReplySizeLimit(QNetworkReply* reply, qint64 limit, QIODevice* sink);
    static ReplySizeLimit* _of(const QNetworkReply& reply);
    void _take();
    void _hold(qint64 size);
    void _write(qint64 size);
    QByteArray _held();
    void _check(qint64 size);
    void _stop();

    QNetworkReply* _reply;
    qint64 _limit;
    QPointer<QIODevice> _sink;
    bool _hasSink;
    QByteArrayList _pieces; // of at most a window each
    qint64 _taken = 0;      // held or written
    bool _exceeded = false;
    bool _unwritten = false;
};

} // namespace mivo
