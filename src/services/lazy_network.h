#pragma once

class QNetworkAccessManager;
class QObject;

namespace mivo {

// A network access manager made with the first request that needs it, as a child of `owner`.
// Making one sets up Qt's network stack (its back-ends, the proxy settings), about a millisecond
// that a start would otherwise spend before its first frame, which sends no request.
class LazyNetwork {
public:
    explicit LazyNetwork(QObject* owner)
        : _owner(owner) {}
    LazyNetwork(const LazyNetwork&) = delete;
    LazyNetwork& operator=(const LazyNetwork&) = delete;

    QNetworkAccessManager* operator->();

private:
    QObject* _owner;
    QNetworkAccessManager* _manager = nullptr;
};

} // namespace mivo
