/*
 * Turns an address into picture bytes, with one shared download per address. A load joins the
 * cached download or starts a fetch, and turns the fetch's Failure exceptions into empty bytes.
 * The fetch tells a closed loader, an oversized reply, a time-out and a network error apart,
 * checking in that order.
 */
#include "services/network_image_loader.h"

#include "services/delete_later.h"
#include "services/failure.h"
#include "services/reply_size_limit.h"
#include "services/reply_too_large_exception.h"
#include "services/timeout_exception.h"
#include "services/transport_exception.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace mivo {

NetworkImageLoader::NetworkImageLoader(QObject* parent)
    : NetworkImageLoader(Options(), parent) {}

NetworkImageLoader::NetworkImageLoader(Options options, QObject* parent)
    : QObject(parent)
    , _network(this)
    , _options(options) {}

bool NetworkImageLoader::accepts(const QUrl& address) const {
    if (!address.isValid() || address.host().isEmpty())
        return false;
    // QUrl keeps schemes in lower case, so an address typed with HTTPS matches too.
    return address.scheme() == u"https" || (!_options.httpsOnly && address.scheme() == u"http");
}

QCoro::Task<QByteArray> NetworkImageLoader::load(QUrl address) {
    if (!accepts(address))
        co_return QByteArray();
    SharedLoad<QByteArray> download;
    if (const auto cached = _cache.constFind(address); cached != _cache.cend()) {
        download = *cached;
    } else {
        // Cached before the start, so that a download failing during the start still finds its
        // entry to remove.
        _cache.insert(address, download);
        download.start(_fetch(address),
                       [self = QPointer<NetworkImageLoader>(this), address, download](bool failed) {
                           // The callback may run after the loader is gone, and it removes the
                           // entry only while that still holds this same download.
                           if (failed && self && self->_cache.value(address) == download)
                               self->_cache.remove(address);
                       });
    }
    try {
        QCoro::Task<QByteArray> result = download.result();
        co_return co_await std::move(result);
    } catch (const Failure&) {
        // Only a Failure becomes empty bytes; an exception of another type reaches the caller.
        co_return QByteArray();
    }
}

QCoro::Task<QByteArray> NetworkImageLoader::_fetch(QUrl address) {
    QNetworkRequest request(address);
    // Redirects may lead elsewhere (pictures often live on another host), but never from https
    // down to http; the manager follows only http and https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    // The loader can be destroyed during the wait, so no member may be touched after it until this
    // pointer is checked.
    const QPointer<NetworkImageLoader> self(this);
    DeleteLaterPtr<QNetworkReply> reply(_network->get(request));
    ReplySizeLimit* limit = ReplySizeLimit::watch(reply.get(), _options.sizeLimit);
    const bool finished = co_await qCoro(reply.get()).waitForFinished(_options.timeout);
    if (!self) {
        reply.release(); // went with the loader's network access manager
        throw TransportException(QNetworkReply::OperationCanceledError,
                                 QStringLiteral("The image loader was closed."));
    }
    // Comes before the other checks so that an oversized reply is reported as too large even when
    // it also carries an error.
    if (ReplySizeLimit::exceeded(*reply))
        throw ReplyTooLargeException(limit->limit());
    if (!finished) {
        // The end of the wait does not end the transfer, which would otherwise go on.
        reply->abort();
        throw TimeoutException(QStringLiteral("The picture did not arrive in time."));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw TransportException(reply->error(), reply->errorString());
    co_return ReplySizeLimit::body(*reply);
}

} // namespace mivo
