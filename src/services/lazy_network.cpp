/*
 * Creates the manager on first use and hands back the same one afterwards.
 */
#include "services/lazy_network.h"

#include <QNetworkAccessManager>

namespace mivo {

QNetworkAccessManager* LazyNetwork::operator->() {
    if (!_manager)
        _manager = new QNetworkAccessManager(_owner);
    return _manager;
}

} // namespace mivo
