#pragma once

#include "services/lazy_network.h"
#include "services/shared_load.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace mivo {

// Loads the pictures whose addresses the service hands out (covers, avatars) and keeps their
// bytes for the run: callers that ask for one address share its one download, and a failed
// download is forgotten so that the next call tries again. It has a network access manager of
// its own and sends nothing of the service's: no bearer token, no cookies. Only http and https
// addresses are fetched (only https when so made); anything else (file:, qrc:, data:, a relative
// address) gives nothing. The bytes are handed on as sent: the element that shows a picture
// decodes it.
class NetworkImageLoader : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::chrono::milliseconds timeout{30'000};
        qint64 sizeLimit = 32LL << 20; // a larger picture is cut off and gives nothing
        bool httpsOnly = false;
    };

    explicit NetworkImageLoader(QObject* parent = nullptr);
    explicit NetworkImageLoader(Options options, QObject* parent = nullptr);

    void setSizeLimit(qint64 limit) { _options.sizeLimit = limit; }
    bool accepts(const QUrl& address) const;

    // The picture's bytes; empty when the address is refused, the load fails, takes longer than
    // the time-out or passes the size limit, or the loader goes meanwhile.
    QCoro::Task<QByteArray> load(QUrl address);

private:
    QCoro::Task<QByteArray> _fetch(QUrl address);

    LazyNetwork _network;
    Options _options;
    QHash<QUrl, SharedLoad<QByteArray>> _cache;
};

} // namespace mivo
