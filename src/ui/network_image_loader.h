#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

namespace mivo {

// Loads pictures whose addresses the service hands out (covers, avatars). It has a network
// access manager of its own and sends nothing of the service's: no bearer token, no cookies.
// Only http and https addresses are fetched; anything else (file:, qrc:, data:) gives no image.
class NetworkImageLoader : public QObject {
    Q_OBJECT

public:
    explicit NetworkImageLoader(std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                QObject* parent = nullptr);

    // The loader the application's pictures share, made on first use as a child of the
    // application.
    static NetworkImageLoader& shared();

    static bool isWebAddress(const QUrl& address);

    // The picture at the address; a null image when the address is refused, the load fails or
    // takes longer than the time-out, the data is no picture, or the loader goes meanwhile.
    QCoro::Task<QImage> load(QUrl address);

private:
    QNetworkAccessManager* _network;
    std::chrono::milliseconds _timeout;
};

} // namespace mivo
