// Sequential authorised GETs through the client pipeline against the same GETs made with a bare
// QNetworkAccessManager, both against a local fake service, in alternating rounds. Prints the goal
// and the spread of the paired ratios; exits 1 when the median misses.
// The client keeps its tokens in the platform keychain, as the application does: run it inside a
// D-Bus session with an unlocked keyring (as the tests run).

#include "await.h"
#include "bench_goals.h"
#include "fake_service.h"
#include "services/core_api.h"
#include "services/delete_later.h"
#include "signed_in_client.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <vector>

using namespace mivo;
using namespace mivo::test;

namespace {

// A round is short (200 GETs, about 80 ms a side) and the machine's other work moves single
// rounds by a third: the median wants many of them.
constexpr int rounds = 21;
constexpr int requestsPerRound = 200;

QCoro::Task<> runPipeline(TestApi* api, int count) {
    for (int i = 0; i < count; ++i)
        co_await api->_send(QStringLiteral("GET"), QStringLiteral("/me"));
}

QCoro::Task<> runBare(QNetworkAccessManager* network, QString url, int count) {
    for (int i = 0; i < count; ++i) {
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer bench-token");
        const DeleteLaterPtr<QNetworkReply> reply(network->get(request));
        co_await qCoro(reply.get()).waitForFinished();
        reply->readAll();
    }
}

template <typename Run>
qint64 timed(Run run) {
    QElapsedTimer timer;
    timer.start();
    await(run());
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    FakeService fake;
    fake.on("GET", "/api/v1/me",
            FakeReply::json(
                QJsonObject{{"id", "u-1"}, {"name", "Sara"}, {"courses", QJsonArray{1, 2}}}));

    // The production store. A sign-in stores the session; the measured client, like the
    // application at its next start, finds it in the keychain.
    {
        TestApi signIn(fake.baseUrl());
        const QJsonObject session{
            {QStringLiteral("access_token"), QStringLiteral("bench-token")},
            {QStringLiteral("refresh_token"), QStringLiteral("bench-refresh")}};
        await(signIn._saveTokens(session));
    }
    TestApi api(fake.baseUrl());
    QNetworkAccessManager network;
    const QString url = fake.baseUrl() + QStringLiteral("/me");

    // Warm both connections up, then alternate short rounds, either side first in turn, so that
    // drift hits both alike; the median of the rounds' ratios ignores rounds disturbed by the rest
    // of the machine.
    await(runPipeline(&api, 50));
    await(runBare(&network, url, 50));
    std::vector<double> ratios;
    qint64 pipeline = 0;
    qint64 bare = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto [pipelineRound, bareRound] = bench::inTurn(
            round, [&] { return timed([&] { return runPipeline(&api, requestsPerRound); }); },
            [&] { return timed([&] { return runBare(&network, url, requestsPerRound); }); });
        ratios.push_back(double(pipelineRound) / double(bareRound));
        pipeline += pipelineRound;
        bare += bareRound;
    }

    // The keychain is left as it was found: a session left in it would have the next benchmark's
    // application start signed in.
    await(api._clearTokens());

    const int total = rounds * requestsPerRound;
    std::printf("%d sequential GETs each way: pipeline %.1f us each, bare %.1f us each\n", total,
                pipeline / 1000.0 / total, bare / 1000.0 / total);
    bench::Goals goals;
    goals.atMost("pipeline / bare GET", QStringLiteral("200 GETs"), ratios, 1.2);
    return goals.exitCode();
}
