/*
 * Serves HTTP over a local TCP socket and answers each request from a route table, a handler or a
 * fallback. Bytes gather in a buffer per connection until `_readFrom` can cut out a whole request;
 * `_answer` picks the reply, and `_send` writes it at once, after a delay or on release. The
 * `busy` flag keeps a connection to one reply at a time: it is set before sending, and `_finish`
 * clears it and reads on. All this runs on the object's event loop, except floods, whose threads
 * share only two atomics with the service and are joined in its destructor.
 */
#include "fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace mivo::test {

namespace {

constexpr QByteArrayView headEnd = "\r\n\r\n";

// The request line is split at spaces, so a method holds none and the key is unambiguous. Case
// counts: `get /a` and `GET /a` are different routes.
QByteArray routeKey(const QByteArray& method, const QByteArray& path) {
    return method + ' ' + path;
}

// Trimming drops the `\r` that splitting at `\n` leaves behind. A line without a name before its
// colon is skipped, and a repeated name keeps only its last value.
void addHeaderLine(QHash<QByteArray, QByteArray>& headers, const QByteArray& rawLine) {
    const QByteArray line = rawLine.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
}

// The request line and headers; false when the head is malformed.
bool parseHead(const QByteArray& head, FakeRequest& request) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i)
        addHeaderLine(request.headers, lines[i]);
    return true;
}

// The parameters of a header value such as `form-data; name="file"; filename="a \"b\".wav"`,
// names in lower case, quoted strings unquoted.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray& value) {
    // Each turn starts with `at` on the semicolon before a parameter. For `form-data; name="a;b";
    // x=1` the first turn reads `a;b` up to the closing quote, so the semicolon inside it
    // separates nothing, and the second reads `1`.
    QHash<QByteArray, QByteArray> parameters;
    qsizetype at = value.indexOf(';');
    while (at >= 0) {
        const qsizetype equals = value.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray name = value.mid(at + 1, equals - at - 1).trimmed().toLower();
        QByteArray text;
        at = equals + 1;
        if (value.mid(at, 1) == "\"") {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                // A backslash gives way to the character after it, so `\"` adds a quote without
                // ending the string.
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                text += value[at];
            }
            at = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            // Without a further semicolon this is -1, which ends the loop.
            at = end;
        }
        parameters.insert(name, text);
    }
    return parameters;
}

} // namespace

// Takes any JSON value: 5 is written as `[5]`, and cutting one character from each end leaves `5`.
FakeReply FakeReply::json(const QJsonValue& value, int status) {
    FakeReply reply;
    reply.status = status;
    // Wrapped in an array so that scalars can be written too, then unwrapped.
    reply.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return reply;
}

FakeReply FakeReply::text(int status, QByteArray contentType, QByteArray body) {
    FakeReply reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
}

QByteArray FakeRequest::path() const {
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QByteArray FakeRequest::query() const {
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

// Undefined stands for a body that is neither an object nor an array, so a test can tell it from
// an empty object.
QJsonValue FakeRequest::json() const {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue::Undefined;
}

QList<FakePart> FakeRequest::parts() const {
    const QByteArray type = header("Content-Type");
    const QByteArray boundary = headerParameters(type).value("boundary");
    if (!type.trimmed().toLower().startsWith("multipart/form-data") || boundary.isEmpty())
        return {};

    // With the boundary `b`, parts start at `--b` followed by a line break, while the closing
    // `--b--` has dashes there and ends the loop.
    const QByteArray delimiter = "--" + boundary;
    QList<FakePart> parts;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0 && body.mid(at + delimiter.size(), 2) == "\r\n") {
        const qsizetype start = at + delimiter.size() + 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the part's body.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        const qsizetype headEnd = body.indexOf("\r\n\r\n", start);
        // A blank line found beyond the next delimiter belongs to a later part. Reading stops
        // there, and the parts read so far are returned.
        if (next < 0 || headEnd < 0 || headEnd > next)
            break;
        FakePart part;
        for (const QByteArray& line : body.mid(start, headEnd - start).split('\n'))
            addHeaderLine(part.headers, line);
        part.body = body.mid(headEnd + 4, next - headEnd - 4);
        const QHash<QByteArray, QByteArray> disposition =
            headerParameters(part.headers.value("content-disposition"));
        part.name = disposition.value("name");
        // An empty file name is still a file name; only a missing parameter leaves `fileName`
        // unset.
        if (disposition.contains("filename"))
            part.fileName = disposition.value("filename");
        parts.append(part);
        // Steps over the line break, so that `at` is on the delimiter's dashes again, as the loop
        // condition expects.
        at = next + 2;
    }
    return parts;
}

FakeService::FakeService(quint16 port, QObject* parent)
    : QObject(parent)
    , _server(new QTcpServer(this)) {
    _fallback = [](const FakeRequest&) {
        return FakeReply::json(QJsonObject{{"message", "Not found"}, {"code", "not_found"}}, 404);
    };
    connect(_server, &QTcpServer::newConnection, this, &FakeService::_accept);
    _server->listen(QHostAddress::LocalHost, port);
}

// The threads hold references to members, so they must end before the members go. The flag also
// reaches a thread waiting for a slow client, since each wait lasts 100 ms at most.
FakeService::~FakeService() {
    _stopFloods = true;
    for (std::thread& flood : _floods)
        flood.join();
}

quint16 FakeService::port() const {
    return _server->isListening() ? _server->serverPort() : 0;
}

QByteArray FakeService::origin() const {
    return "http://127.0.0.1:" + QByteArray::number(port());
}

QString FakeService::baseUrl(const QByteArray& path) const {
    return QString::fromLatin1(origin() + path);
}

// Scripting A and then B answers A, B, B and so on. Any handler is dropped, because `_answer`
// would prefer it to the list.
void FakeService::on(const QByteArray& method, const QByteArray& path, FakeReply reply) {
    Route& route = _routes[routeKey(method, path)];
    route.handler = nullptr;
    route.replies.append(std::move(reply));
}

void FakeService::set(const QByteArray& method, const QByteArray& path, FakeReply reply) {
    Route& route = _routes[routeKey(method, path)];
    route.handler = nullptr;
    route.replies = {std::move(reply)};
}

void FakeService::on(const QByteArray& method, const QByteArray& path, Handler handler) {
    Route& route = _routes[routeKey(method, path)];
    route.replies.clear();
    route.handler = std::move(handler);
}

// The list is emptied before anything is sent, so a reply held later waits for the next call.
// Entries whose client has gone are passed over by `_send`.
void FakeService::releaseHeld() {
    for (const auto& [socket, reply] : std::exchange(_held, {}))
        _send(socket, reply);
}

QList<FakeRequest> FakeService::requestsTo(const QByteArray& path) const {
    QList<FakeRequest> matching;
    for (const FakeRequest& request : _requests) {
        if (request.path() == path)
            matching.append(request);
    }
    return matching;
}

void FakeService::_accept() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        _connections[socket] = std::make_unique<Connection>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The socket is still emitting this signal, so it is deleted later from the event
            // loop, while its buffer goes at once.
            _connections.erase(socket);
            socket->deleteLater();
        });
    }
}

// Called for new bytes and also by `_finish`, when the next request may already be in the buffer.
void FakeService::_readFrom(QTcpSocket* socket) {
    const auto found = _connections.find(socket);
    if (found == _connections.end())
        return;
    Connection& connection = *found->second;
    connection.buffer += socket->readAll();

    while (!connection.busy) {
        const qsizetype end = connection.buffer.indexOf(headEnd);
        if (end < 0)
            return;
        FakeRequest request;
        if (!parseHead(connection.buffer.left(end), request)) {
            socket->disconnectFromHost();
            return;
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        const qsizetype bodyStart = end + headEnd.size();
        // Nothing is taken from the buffer until the whole body is there; the head is simply
        // parsed again when more bytes come. A missing Content-Length reads as 0.
        if (connection.buffer.size() < bodyStart + length)
            return;
        request.body = connection.buffer.mid(bodyStart, length);
        connection.buffer.remove(0, bodyStart + length);

        // Logged before it is answered, so a handler already finds its own request in the log.
        if (_logRequests)
            _requests.append(request);
        const FakeReply reply = _answer(request);
        connection.busy = true;
        // The client may leave before a held or delayed reply is due; the pointer is then null and
        // `_send` does nothing.
        const QPointer<QTcpSocket> guarded(socket);
        // Holding goes before `delay`: once released, a held reply is sent without it.
        if (reply.held)
            _held.append({guarded, reply});
        else if (reply.delay.count() > 0)
            QTimer::singleShot(reply.delay, this,
                               [this, guarded, reply] { _send(guarded, reply); });
        else
            _send(guarded, reply);
    }
}

FakeReply FakeService::_answer(const FakeRequest& request) {
    const auto found = _routes.find(routeKey(request.method, request.path()));
    if (found == _routes.end())
        return _fallback(request);
    Route& route = *found;
    if (route.handler)
        return route.handler(request);
    return route.replies.size() > 1 ? route.replies.takeFirst() : route.replies.first();
}

void FakeService::_send(const QPointer<QTcpSocket>& socket, const FakeReply& reply) {
    if (!socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Reply\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    // The length announced is that of the whole flood, not of the body it repeats. With `close`
    // framing no header tells the length, and the end of the connection marks the end.
    if (reply.flood > 0) {
        if (reply.framing == FakeReply::Framing::length)
            head += "Content-Length: " + QByteArray::number(reply.flood) + "\r\n";
        else if (reply.framing == FakeReply::Framing::chunked)
            head += "Transfer-Encoding: chunked\r\n";
    } else if (!reply.endless && !reply.closeDelimited) {
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    }
    // These are added to the headers above and replace none of them.
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.flood > 0) {
        // The head goes along to the thread, so that head and body leave through one descriptor in
        // order.
        _flood(socket, reply, head + "\r\n");
        return;
    }
    socket->write(head + "\r\n");
    // Checked before `cut`, `closeDelimited` and `endless`: a stalled reply sends its body whole
    // and once.
    if (reply.stall.count() > 0) {
        QTimer::singleShot(reply.stall, this, [this, socket, body = reply.body] {
            if (socket)
                socket->write(body);
            _finish(socket);
        });
        return;
    }
    if (reply.cut || reply.closeDelimited) {
        // Half is rounded down: of 5 bytes, 2 are sent. Disconnecting lets the bytes already
        // written go out first.
        socket->write(reply.cut ? reply.body.first(reply.body.size() / 2) : reply.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(reply.body);
    if (!reply.endless) {
        _finish(socket);
        return;
    }
    // As a child of the socket the timer ends with it. `_finish` is not called, since this reply
    // has no end after which another could follow.
    auto* more = new QTimer(socket);
    connect(more, &QTimer::timeout, socket, [socket, body = reply.body] { socket->write(body); });
    more->start(20);
}

void FakeService::_flood(const QPointer<QTcpSocket>& socket, const FakeReply& reply,
                         const QByteArray& head) {
    // A writer thread of its own, as a server elsewhere would be: written from this thread, the
    // body would only go out between the client's own turns of the event loop. It writes through
    // a second descriptor of the connection and stops once the client goes.
    const int fd = ::dup(int(socket->socketDescriptor()));
    if (fd < 0)
        return;
    // References to members rather than to `this`: the thread touches nothing else of the service,
    // and the reply and head are its own copies.
    std::atomic<bool>& stop = _stopFloods;
    std::atomic<qint64>& flooded = _flooded;
    _floods.emplace_back([fd, reply, head, &stop, &flooded] {
        const auto sendAll = [&](const QByteArray& bytes) {
            qsizetype at = 0;
            while (at < bytes.size() && !stop) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise
                // SIGPIPE could end the whole test program.
                const ssize_t sent =
                    ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
                if (sent > 0) {
                    at += sent;
                } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    // The duplicate shares the socket's non-blocking mode, so a full send buffer
                    // shows up here. The time limit lets the loop look at `stop` again.
                    pollfd ready{fd, POLLOUT, 0};
                    ::poll(&ready, 1, 100);
                } else {
                    return false;
                }
            }
            return at == bytes.size();
        };
        const bool chunked = reply.framing == FakeReply::Framing::chunked;
        const auto framed = [chunked](const QByteArray& piece) {
            // A chunk's size is written in hexadecimal: 300 bytes start with `12c`.
            return chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece;
        };
        // The body framed over and over in blocks of about 256 KB, so that even a body of small
        // chunks goes out at full speed.
        QByteArray block;
        // Counts body bytes only, while `block.size()` includes the chunk framing.
        qint64 perBlock = 0;
        while (block.size() < (256 << 10) && perBlock + reply.body.size() <= reply.flood) {
            block += framed(reply.body);
            perBlock += reply.body.size();
        }
        bool open = sendAll(head);
        qint64 left = reply.flood;
        // With a body of 102400 bytes and a flood of 1000000, a block holds three bodies, 307200
        // bytes. Three blocks go out and 78400 bytes are left for the loop below. A body larger
        // than the flood gives no block at all, hence the check of `perBlock`.
        for (; open && perBlock > 0 && left >= perBlock; left -= perBlock) {
            open = sendAll(block);
            if (open)
                flooded += perBlock;
        }
        for (; open && left > 0;) {
            const QByteArray piece = reply.body.first(qMin<qint64>(reply.body.size(), left));
            open = sendAll(framed(piece));
            if (open) {
                left -= piece.size();
                flooded += piece.size();
            }
        }
        if (open && chunked)
            sendAll("0\r\n\r\n");
        // The socket still holds its own descriptor, so closing this one would not end the
        // connection; shutting it down does.
        if (open && reply.framing == FakeReply::Framing::close)
            ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    });
}

void FakeService::_finish(const QPointer<QTcpSocket>& socket) {
    if (!socket)
        return;
    const auto found = _connections.find(socket.data());
    if (found == _connections.end())
        return;
    // Must come before the queued read, which returns at once while the connection is busy.
    found->second->busy = false;
    // Requests that arrived while this reply was on its way are answered from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            // Bytes already in the buffer raise no further `readyRead`, so a waiting request would
            // stay unanswered without this call.
            if (socket)
                _readFrom(socket);
        },
        Qt::QueuedConnection);
}

} // namespace mivo::test
