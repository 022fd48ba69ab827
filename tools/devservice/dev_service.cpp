#include "dev_service.h"

#include <QJsonObject>

namespace mivo::dev {

DevService::DevService(const QString& directory, quint16 port, DevAccounts::CodeSink codeSink,
                       const QString& updateKeyFolder, const QString& linuxUpdate)
    : _seed(directory)
    , _accounts(_seed, std::move(codeSink))
    , _router([this](const QString& token) { return _accounts.learnerFor(token); })
    , _account(_seed, _accounts)
    , _store(_seed)
    , _billing(_seed)
    , _reading(_seed)
    , _progress(_seed)
    , _transfer(_seed)
    , _update(directory, updateKeyFolder, linuxUpdate)
    , _http(port) {
    _account.addTo(_router);
    _store.addTo(_router);
    _billing.addTo(_router);
    _reading.addTo(_router);
    _learning.addTo(_router);
    _progress.addTo(_router);
    _tutoring.addTo(_router);
    _transfer.addTo(_router);
    _update.addTo(_router);
    _http.setRequestLog(false);
    _http.setFallback([this](const test::FakeRequest& request) {
        if (_refused && _refused(request))
            return test::FakeReply::json(QJsonObject{{"message", "Service unavailable"}}, 503);
        return _router.answer(request);
    });
}

} // namespace mivo::dev
