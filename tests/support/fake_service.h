#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace mivo::test {

// One scripted answer of the fake service.
struct FakeReply {
    int status = 200;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0}; // before the head is sent
    std::chrono::milliseconds stall{0}; // after the head, before the body
    bool held = false;                  // parked until FakeService::releaseHeld()
    bool endless = false; // no Content-Length; the body is sent again every 20 ms until the
                          // client goes
    // Transfers that end early or without a length: `cut` promises the whole body but sends only
    // its first half and closes the connection; `closeDelimited` sends no Content-Length and
    // closes the connection after the body.
    bool cut = false;
    bool closeDelimited = false;
    // A body of `flood` bytes (the body over and over), written from a thread of its own as fast
    // as the connection takes it and framed by `framing`; it stops once the client goes.
    enum class Framing { length, chunked, close };
    qint64 flood = 0;
    Framing framing = Framing::length;

    static FakeReply json(const QJsonValue& value, int status = 200);
    static FakeReply text(int status, QByteArray contentType, QByteArray body);
    // The same reply, held until released.
    FakeReply parked() const {
        FakeReply reply = *this;
        reply.held = true;
        return reply;
    }
};

// One part of a multipart/form-data body.
struct FakePart {
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray name;                       // from Content-Disposition, quoted-pairs undone
    std::optional<QByteArray> fileName;    // likewise; none when the part carries no file name
    QByteArray body;
};

// One request as it arrived, bytes unchanged.
struct FakeRequest {
    QByteArray method;
    QByteArray target;                     // path and query, still encoded
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray path() const;
    QByteArray query() const;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray& name) const { return headers.contains(name.toLower()); }
    QJsonValue json() const;
    // The parts of a multipart/form-data body, in order; empty when the body is not one.
    QList<FakePart> parts() const;
};

// A small HTTP/1.1 server on 127.0.0.1 that answers from a script and logs every request.
// Tests script replies per method and path; the development service puts its own handler in.
class FakeService : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;

    // Listens at once on a free port (or the one given); port() is 0 when that failed.
    explicit FakeService(quint16 port = 0, QObject* parent = nullptr);
    ~FakeService() override;

    quint16 port() const;
    QByteArray origin() const; // "http://127.0.0.1:port"
    QString baseUrl(const QByteArray& path = "/api/v1") const;

    // Replies for one method and path (without the query), used in turn; the last one stays.
    void on(const QByteArray& method, const QByteArray& path, FakeReply reply);
    // The one reply for the method and path from now on, whatever was scripted before.
    void set(const QByteArray& method, const QByteArray& path, FakeReply reply);
    void on(const QByteArray& method, const QByteArray& path, Handler handler);
    // Answers requests no script matches (default: 404 with a JSON error).
    void setFallback(Handler handler) { _fallback = std::move(handler); }

    void releaseHeld();
    qsizetype heldCount() const { return _held.size(); }

    // A long-running service turns the log off so that it does not grow without bound.
    void setRequestLog(bool enabled) { _logRequests = enabled; }
    const QList<FakeRequest>& requests() const { return _requests; }
    QList<FakeRequest> requestsTo(const QByteArray& path) const;
    void clearLog() { _requests.clear(); }
    // The body bytes written by floods so far.
    qint64 floodedBytes() const { return _flooded; }

private:
    struct Connection {
        QByteArray buffer;
        bool busy = false; // a reply is on its way; later requests wait
    };
    struct Route {
        QList<FakeReply> replies;
        Handler handler;
    };

    void _accept();
    void _readFrom(QTcpSocket* socket);
    FakeReply _answer(const FakeRequest& request);
    void _send(const QPointer<QTcpSocket>& socket, const FakeReply& reply);
    void _finish(const QPointer<QTcpSocket>& socket);
    void _flood(const QPointer<QTcpSocket>& socket, const FakeReply& reply, const QByteArray& head);

    QTcpServer* _server;
    QHash<QByteArray, Route> _routes; // key: "METHOD path"
    Handler _fallback;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Connection>> _connections;
    QList<QPair<QPointer<QTcpSocket>, FakeReply>> _held;
    QList<FakeRequest> _requests;
    bool _logRequests = true;
    std::atomic<qint64> _flooded = 0;
    std::atomic<bool> _stopFloods = false;
    std::vector<std::thread> _floods;
};

} // namespace mivo::test
