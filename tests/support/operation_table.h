#pragma once

#include "await.h"
#include "signed_in_client.h"

#include <QJsonDocument>
#include <QMetaType>
#include <QTest>

#include <functional>

namespace mivo::test {

// One operation of the client, run against it; gives its result shown as a short text.
using Operation = std::function<QCoro::Task<QString>(CoreApi&)>;

// Awaits an operation that gives nothing.
inline QCoro::Task<QString> done(QCoro::Task<> task) {
    co_await std::move(task);
    co_return QStringLiteral("done");
}

// Awaits an operation and shows its result with `show`.
template <typename T>
QCoro::Task<QString> shown(QCoro::Task<T> pending, std::function<QString(const T&)> show) {
    co_return show(co_await std::move(pending));
}

// Columns of a table of operations: what each sends and what it makes of the reply.
inline void addOperationColumns() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("reply"); // JSON text of the 200 reply
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target"); // path and query as sent, still encoded
    QTest::addColumn<QByteArray>("body");   // JSON text; empty: no body
    QTest::addColumn<bool>("authorized");
    QTest::addColumn<QByteArray>("header"); // "Name: value" of an extra header, or empty
    QTest::addColumn<QString>("result");
}

// Runs the current row's operation against a signed-in client whose device id is
// "device-0001", and checks the one request it sent and the result.
inline void checkOperationRow() {
    QFETCH(Operation, operation);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(bool, authorized);
    QFETCH(QByteArray, header);
    QFETCH(QString, result);

    SignedInClient client;
    client.store->setValue(CoreApi::deviceIdKey, QStringLiteral("device-0001"));
    client.fake.setFallback(
        [reply](const FakeRequest&) { return FakeReply::text(200, "application/json", reply); });

    QCOMPARE(await(operation(client.api)), result);
    QCOMPARE(client.fake.requests().size(), 1);
    const FakeRequest sent = client.fake.requests().first();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.target, target);
    if (body.isEmpty())
        QCOMPARE(sent.body, QByteArray());
    else
        QCOMPARE(QJsonDocument::fromJson(sent.body), QJsonDocument::fromJson(body));
    QCOMPARE(sent.hasHeader("Authorization"), authorized);
    if (!header.isEmpty()) {
        const qsizetype colon = header.indexOf(':');
        QCOMPARE(sent.header(header.left(colon)), header.mid(colon + 2));
    }
}

} // namespace mivo::test

Q_DECLARE_METATYPE(mivo::test::Operation)
