#pragma once

#include "account_operations.h"
#include "billing_operations.h"
#include "dev_accounts.h"
#include "dev_router.h"
#include "fake_service.h"
#include "learning_operations.h"
#include "progress_operations.h"
#include "reading_operations.h"
#include "seed_data.h"
#include "store_operations.h"
#include "transfer_operations.h"
#include "tutoring_operations.h"
#include "update_operations.h"

namespace mivo::dev {

// The development service: every operation of the learning service on 127.0.0.1, answered
// from the seed and the changes of this run, over the HTTP server of the fake service.
class DevService {
public:
    // Throws std::runtime_error when the seed in `directory` cannot be read, or the update key
    // in `updateKeyFolder` (none: no update is offered), or the Linux update archive
    // `linuxUpdate` (none: the seed's archive is offered). Listens at once; port() is 0 when the
    // port could not be had.
    DevService(const QString& directory, quint16 port, DevAccounts::CodeSink codeSink,
               const QString& updateKeyFolder = {}, const QString& linuxUpdate = {});

    quint16 port() const { return _http.port(); }
    QString baseUrl() const { return _http.baseUrl(); }
    // What the learners who sign in for the first time from now on start with: the seed's
    // starting state, or nothing, as on the real service.
    void setNewLearners(Learner::Start start) { _accounts.setNewLearners(start); }
    // Keeps the requests that arrive from now on, as they arrived, for a test to look at; the
    // service keeps none unless asked.
    void keepRequests() { _http.setRequestLog(true); }
    const QList<test::FakeRequest>& requests() const { return _http.requests(); }
    // Answers the requests `which` picks with 503, as a service that is down does; none (or an
    // empty function) answers everything again.
    void refuse(std::function<bool(const test::FakeRequest&)> which) {
        _refused = std::move(which);
    }
    // The next request for the method and path (without the query; "{}" stands for any one
    // segment) fails with the status before the service sees it, once: a failure on the way,
    // for a test.
    void failNext(const QByteArray& method, const QByteArray& path, int status);

private:
    SeedData _seed;
    DevAccounts _accounts;
    DevRouter _router;
    AccountOperations _account;
    StoreOperations _store;
    BillingOperations _billing;
    ReadingOperations _reading;
    LearningOperations _learning;
    ProgressOperations _progress;
    TutoringOperations _tutoring;
    TransferOperations _transfer;
    UpdateOperations _update;
    test::FakeService _http;
    std::function<bool(const test::FakeRequest&)> _refused;
    struct Failure {
        QByteArray method;
        QByteArray path;
        int status = 0;
    };
    // Failures still to give, in the order asked for.
    QList<Failure> _failures;
};

} // namespace mivo::dev
