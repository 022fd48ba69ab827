/*
 * Checks that the secure store still works within one run when no session bus answers: a written
 * value can be read, then removed. main sets the environment before the application object exists,
 * and the single slot runs in it.
 */
#include "await.h"
#include "message_capture.h"
#include "services/keychain_secure_store.h"

#include <QTest>

using namespace mivo;
using mivo::test::await;

// Runs in a process whose session bus cannot be reached, as on a machine without a keyring.
class TestKeychainFallback : public QObject {
    Q_OBJECT

private slots:
    void itemsLiveInMemoryForTheRun();
};

void TestKeychainFallback::itemsLiveInMemoryForTheRun() {
    // Created before the store, so that a message from the store's constructor would be counted as
    // well.
    mivo::test::MessageCapture capture;
    KeychainSecureStore store(QStringLiteral("Mivo fallback test"));
    QCOMPARE(await(store.read(QStringLiteral("mivo-access-token"))), std::nullopt);
    await(store.write(QStringLiteral("mivo-access-token"), QStringLiteral("a1")));
    QCOMPARE(await(store.read(QStringLiteral("mivo-access-token"))), QStringLiteral("a1"));
    await(store.remove(QStringLiteral("mivo-access-token")));
    QCOMPARE(await(store.read(QStringLiteral("mivo-access-token"))), std::nullopt);

    const QStringList& messages = capture.messages();
    // Five store calls may log one message between them, and it must not contain the stored value.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("kept in memory")));
    QVERIFY(!messages.first().contains(QStringLiteral("a1")));
}

int main(int argc, char** argv) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mivo-test-bus");
    qunsetenv("DISPLAY");
    QCoreApplication application(argc, argv);
    TestKeychainFallback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychain_fallback.moc"
