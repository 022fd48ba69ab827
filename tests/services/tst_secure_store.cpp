#include "await.h"
#include "services/keychain_secure_store.h"
#include "services/memory_secure_store.h"

#include <QSettings>
#include <QTemporaryDir>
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
    void indexAnswersForItemsKnownAbsent();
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

// The index answers a read only for an item it noted absent; everything else is asked of the
// keychain. A plain store (no index) stands for what the index cannot know: items written by an
// earlier version, or while the index file was lost.
void TestSecureStore::indexAnswersForItemsKnownAbsent() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("The keychain needs a D-Bus session with a keyring (the test command starts one).");
    const QString service = QStringLiteral("Mivo test ") + QUuid::createUuid().toString();
    const QTemporaryDir folder;
    const QString indexFile = folder.filePath(QStringLiteral("Mivo-keychain.conf"));
    const QString a = QStringLiteral("mivo-access-token");
    const QString r = QStringLiteral("mivo-refresh-token");
    KeychainSecureStore plain(service);

    {
        KeychainSecureStore store(service, indexFile);
        QCOMPARE(await(store.read(a)), std::nullopt); // asked, and noted absent
        await(plain.write(a, QStringLiteral("unknown to the index")));
        QCOMPARE(await(store.read(a)), std::nullopt); // answered by the index
    }
    // The next run reads the same notes.
    KeychainSecureStore next(service, indexFile);
    QCOMPARE(await(next.read(a)), std::nullopt);

    // An item never noted is asked of the keychain.
    await(plain.write(r, QStringLiteral("r0")));
    QCOMPARE(await(next.read(r)), QStringLiteral("r0"));

    // Written through the index: noted present, found by the next run.
    await(next.write(a, QStringLiteral("a1")));
    QCOMPARE(await(KeychainSecureStore(service, indexFile).read(a)), QStringLiteral("a1"));

    // Removed through the index: noted absent again.
    await(next.remove(a));
    await(plain.write(a, QStringLiteral("a2")));
    QCOMPARE(await(KeychainSecureStore(service, indexFile).read(a)), std::nullopt);

    // A note the store did not write (a file cut short) leaves the item to the keychain.
    {
        QSettings index(indexFile, QSettings::IniFormat);
        const QStringList keys = index.allKeys().filter(a);
        QCOMPARE(keys.size(), 1);
        index.setValue(keys.first(), QString());
    }
    QCOMPARE(await(KeychainSecureStore(service, indexFile).read(a)), QStringLiteral("a2"));

    await(plain.remove(a));
    await(plain.remove(r));
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
