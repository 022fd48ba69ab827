#include "epub_maker.h"
#include "epub_test_main.h"
#include "ui/epub/epub_bridge.h"

#include <QJsonObject>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>

using namespace mivo;
using mivo::test::makeEpub;

namespace {

const char webEngine[] = "libQt6WebEngineCore.so.6";

bool loaded(const char* library) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

QJsonObject openMessage() {
    return {{QStringLiteral("type"), QStringLiteral("open")}};
}

QStringList typesOf(const QSignalSpy& spy) {
    QStringList types;
    for (const QList<QVariant>& arguments : spy)
        types.append(arguments.at(0).toJsonObject().value(QLatin1String("type")).toString());
    return types;
}

} // namespace

// The EPUB reader's bridge as the application gets it: from the engine library, which this
// program (like the application) does not link.
class TestEpubEngine : public QObject {
    Q_OBJECT

private slots:
    void theWebEngineArrivesWithTheFirstBridge();
    void anEngineThatCannotLoadRefusesTheBook_data();
    void anEngineThatCannotLoadRefusesTheBook();
};

void TestEpubEngine::theWebEngineArrivesWithTheFirstBridge() {
    QVERIFY(!loaded(webEngine));
    // Nor does the start set up OpenGL for it: the shared context comes with the first bridge.
    QVERIFY(!QOpenGLContext::globalShareContext());
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    std::unique_ptr<EpubBridge> bridge = createEpubBridge();
    QVERIFY(loaded(webEngine));
    QVERIFY(QOpenGLContext::globalShareContext());
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

    // The page, its resources and the book scheme all come with the library: a book opens.
    QWidget window;
    bridge->view()->setParent(&window);
    window.resize(600, 400);
    window.show();
    QSignalSpy events(bridge.get(), &EpubBridge::event);
    const QByteArray book = makeEpub(QStringLiteral("Late"),
                                     {{QStringLiteral("One"), QStringLiteral("<p>Hello.</p>")}});
    bridge->send(openMessage(), book);
    QVERIFY2(QTest::qWaitFor([&] { return typesOf(events).contains(u"relocated"); }, 60000),
             qPrintable(typesOf(events).join(u' ')));
    QVERIFY(!typesOf(events).contains(u"error"));
    bridge->dispose();
}

void TestEpubEngine::anEngineThatCannotLoadRefusesTheBook_data() {
    QTest::addColumn<QString>("module");
    QTest::newRow("no such library") << QStringLiteral("mivo_no_such_engine");
    // A library of the application's beside the engine's, without the engine's entry.
    QTest::newRow("a library without the entry") << QStringLiteral("MivoCore");
}

void TestEpubEngine::anEngineThatCannotLoadRefusesTheBook() {
    QFETCH(QString, module);
    std::unique_ptr<EpubBridge> bridge = createEpubBridge(module);
    QVERIFY(bridge);
    QVERIFY(bridge->view());
    QSignalSpy events(bridge.get(), &EpubBridge::event);

    // Only the opening is answered, and never at once (the reader connects after sending).
    bridge->send(QJsonObject{{QStringLiteral("type"), QStringLiteral("search")}});
    bridge->send(openMessage(), QByteArrayLiteral("PK"));
    QCOMPARE(events.count(), 0);
    QVERIFY(events.wait(5000));
    QCOMPARE(typesOf(events), QStringList{QStringLiteral("error")});

    // Nothing comes after the bridge is ended, not even an answer already on its way.
    bridge->send(openMessage());
    bridge->dispose();
    QTest::qWait(50);
    QCOMPARE(events.count(), 1);
}

MIVO_EPUB_PAGE_TEST_MAIN(TestEpubEngine)

#include "tst_epub_engine.moc"
