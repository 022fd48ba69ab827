#pragma once

#include <QObject>

namespace mivo {

class AppSession;

// The store's state holder, made with the session. The store's pages are not built yet, so it
// holds nothing so far.
class StoreController : public QObject {
    Q_OBJECT

public:
    explicit StoreController(AppSession& session, QObject* parent = nullptr);

signals:
    void changed();
};

} // namespace mivo
