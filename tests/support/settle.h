#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QTest>

#include <chrono>

namespace mivo::test {

// Runs the event loop until `condition` holds. A fixture that cannot reach the state it promises
// stops the test run at once, naming what it waited for, instead of failing later elsewhere.
template <typename Condition>
void settle(Condition condition, const char* what,
            std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!QTest::qWaitFor(condition, int(limit.count())))
        qFatal("Gave up waiting for %s.", what);
}

// Every request sent through the network access managers below `owner` (a client, a loader) has
// been answered and handled: its reply is gone.
inline bool noOutstandingReply(const QObject& owner) {
    return owner.findChildren<QNetworkReply*>().isEmpty();
}

} // namespace mivo::test
