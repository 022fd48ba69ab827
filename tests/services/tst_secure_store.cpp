#include "await.h"
#include "services/keychain_secure_store.h"
#include "services/memory_secure_store.h"

#include <QTest>
#include <QUuid>

#include <memory>

using namespace mivo;
using mivo::test::await;

class TestSecureStore : public QObject {
    Q_OBJECT

private slots:
    void itemsRoundTrip_data();
    void itemsRoundTrip();
};

void TestSecureStore::itemsRoundTrip_data() {
    QTest::addColumn<bool>("keychain");
    QTest::newRow("memory") << false;
    QTest::newRow("keychain") << true;
}

void TestSecureStore::itemsRoundTrip() {
    QFETCH(bool, keychain);
    if (keychain && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("The keychain needs a D-Bus session with a keyring (the test command starts one).");

    // A service of its own per run, so that items of earlier runs cannot answer.
    const QString service = QStringLiteral("Mivo test ") + QUuid::createUuid().toString();
    std::unique_ptr<SecureStore> store;
    if (keychain)
        store = std::make_unique<KeychainSecureStore>(service);
    else
        store = std::make_unique<MemorySecureStore>();

    QCOMPARE(await(store->read(QStringLiteral("mivo-access-token"))), std::nullopt);
    await(store->write(QStringLiteral("mivo-access-token"), QStringLiteral("توکن-a1")));
    await(store->write(QStringLiteral("mivo-refresh-token"), QStringLiteral("r1")));
    QCOMPARE(await(store->read(QStringLiteral("mivo-access-token"))), QStringLiteral("توکن-a1"));
    if (keychain) { // really kept by the keychain, not by an in-memory stand-in
        KeychainSecureStore another(service);
        QCOMPARE(await(another.read(QStringLiteral("mivo-refresh-token"))), QStringLiteral("r1"));
    }

    await(store->write(QStringLiteral("mivo-access-token"), QStringLiteral("a2")));
    QCOMPARE(await(store->read(QStringLiteral("mivo-access-token"))), QStringLiteral("a2"));

    await(store->remove(QStringLiteral("mivo-access-token")));
    await(store->remove(QStringLiteral("mivo-access-token"))); // already gone: no failure
    QCOMPARE(await(store->read(QStringLiteral("mivo-access-token"))), std::nullopt);
    QCOMPARE(await(store->read(QStringLiteral("mivo-refresh-token"))), QStringLiteral("r1"));
    await(store->remove(QStringLiteral("mivo-refresh-token")));
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
