/*
 * Fetches a picture in a coroutine and turns a refused address, a network error or a time-out into
 * a null image. After the wait, load() first checks that the loader still exists, then that the
 * reply finished, then its error, and only then decodes the data.
 */
#include "ui/network_image_loader.h"

#include "services/delete_later.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace mivo {

NetworkImageLoader::NetworkImageLoader(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
    , _timeout(timeout) {}

NetworkImageLoader& NetworkImageLoader::shared() {
    // Becomes null when the application deletes its child, so a later call makes a new loader
    // instead of using a dangling pointer.
    static QPointer<NetworkImageLoader> loader;
    if (!loader)
        loader = new NetworkImageLoader(std::chrono::seconds(30), QCoreApplication::instance());
    return *loader;
}

bool NetworkImageLoader::isWebAddress(const QUrl& address) {
    return address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https") &&
           !address.host().isEmpty();
}

QCoro::Task<QImage> NetworkImageLoader::load(QUrl address) {
    if (!isWebAddress(address))
        co_return QImage();
    QNetworkRequest request(address);
    // Redirects may lead elsewhere (pictures often live on another host), but never from https
    // down to http; the manager follows only http and https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    // Taken before the wait because the loader may be destroyed while the coroutine is suspended;
    // no member may be touched after that until this has been checked.
    const QPointer<NetworkImageLoader> self(this);
    DeleteLaterPtr<QNetworkReply> reply(_network->get(request));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(_timeout);
    if (!self) {
        reply.release(); // went with the loader's network access manager
        co_return QImage();
    }
    if (!finished) {
        // The time-out ends only the waiting, so the transfer itself has to be stopped here.
        reply->abort();
        co_return QImage();
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return QImage();
    co_return QImage::fromData(reply->readAll());
}

} // namespace mivo
