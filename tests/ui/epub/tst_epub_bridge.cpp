#include "epub_test_main.h"
#include "ui/epub/native_epub_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

using namespace mivo;

namespace {

// The folder of this address is also the one that thePageLoadsOnlyItsOwnResources expects the page
// to be able to load from.
const QUrl echoPage(QStringLiteral("qrc:/epubtest/page/echo.html"));

// The type is inserted last, so it wins over a "type" that fields might already hold.
QJsonObject message(const QString& type, const QJsonObject& fields = {}) {
    QJsonObject result = fields;
    result.insert(QStringLiteral("type"), type);
    return result;
}

// Everything the bridge hands on, in arrival order.
struct EventLog {
    // The connection captures this, so a log must stay where it was constructed for as long as the
    // bridge can emit. It must also be made before the first event loop turn, or early events are
    // missed.
    explicit EventLog(EpubBridge& bridge) {
        QObject::connect(&bridge, &EpubBridge::event, &bridge,
                         [this](const QJsonObject& event) { events.append(event); });
    }
    [[nodiscard]] QStringList types() const {
        QStringList result;
        for (const QJsonObject& event : events)
            result.append(event.value(QLatin1String("type")).toString());
        return result;
    }
    // The messages the stand-in page echoed, as it parsed them.
    [[nodiscard]] QList<QJsonObject> echoed() const {
        QList<QJsonObject> result;
        for (const QJsonObject& event : events)
            if (event.value(QLatin1String("type")) == QLatin1String("echo"))
                result.append(
                    QJsonDocument::fromJson(event.value(QLatin1String("json")).toString().toUtf8())
                        .object());
        return result;
    }
    QList<QJsonObject> events;
};

// Turns the asynchronous runJavaScript into a plain call by running the event loop until the
// callback fires. After five seconds without an answer it warns and returns an invalid QVariant,
// which reads as an empty string or 0. The main world sees the page's own variables, such as
// window.received; another world shares only the document.
QVariant evaluate(QWebEnginePage* page, const QString& script,
                  quint32 world = QWebEngineScript::MainWorld) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, world, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("the page did not answer");
    return result;
}

} // namespace

class TestEpubBridge : public QObject {
    Q_OBJECT

private slots:
    void expressionEncodesTheMessageTwiceAndTheBookAsAnAddress();
    void messagesArriveUnchanged_data();
    void messagesArriveUnchanged();
    void queuedMessagesGoOutInOrderBeforeAnythingSentOnReady();
    void onlyATextObjectBecomesAnEvent_data();
    void onlyATextObjectBecomesAnEvent();
    void odderHandlerCallsFromThePageAreIgnored();
    void errorsAndConsoleLinesAreWrittenOut();
    void aHiddenPageStillExchangesMessages();
    void nothingGoesOutOrComesInAfterDispose();
    void thePageLoadsOnlyItsOwnResources_data();
    void thePageLoadsOnlyItsOwnResources();
};

// The object is first written as JSON text, {"type":"next"}, and that text is then written as a
// JavaScript string literal, which escapes its quotes. The page so receives one string to parse
// and no part of a message can run as script. Without a book the second argument is the bare word
// undefined, not a quoted string.
void TestEpubBridge::expressionEncodesTheMessageTwiceAndTheBookAsAnAddress() {
    const QJsonObject next = message(QStringLiteral("next"));
    QCOMPARE(NativeEpubBridge::expressionFor(next, {}),
             QStringLiteral(R"(window.__mivoReceive("{\"type\":\"next\"}", undefined))"));
    QCOMPARE(NativeEpubBridge::expressionFor(message(QStringLiteral("open")),
                                             QUrl(QStringLiteral("mivo-book:1a-2b"))),
             QStringLiteral(R"(window.__mivoReceive("{\"type\":\"open\"}", "mivo-book:1a-2b"))"));
}

// Each text holds characters that would change if one of the two encodings were left out or done
// twice.
void TestEpubBridge::messagesArriveUnchanged_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("quotes") << QStringLiteral(R"(he said "stop" and 'go')") << QByteArray();
    // With one escaping too few, the \b and \n in this path would arrive as a backspace and a line
    // break.
    QTest::newRow("backslashes") << QStringLiteral(R"(C:\books\new \" \\u0041)") << QByteArray();
    // JSON allows U+2028 unescaped inside a string, but JavaScript before ES2019 treated it as a
    // line end there, which would break the script call.
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\tfour\u2028five")
                                 << QByteArray();
    QTest::newRow("script closers") << QStringLiteral("</script><!-- ${x} `y`") << QByteArray();
    QTest::newRow("persian") << QStringLiteral(
                                    "می‌خواهید «کتاب» را بخوانید؟")
                             << QByteArray();
    // The length is given because the data contains a zero byte, where the constructor would
    // otherwise stop. The six bytes arrive as the Base64 text UEsDBAD/.
    QTest::newRow("with bytes") << QStringLiteral("open") << QByteArray("PK\x03\x04\x00\xff", 6);
    // Empty is not null: this row expects an empty text from the page, while the rows with a
    // default QByteArray expect "undefined".
    QTest::newRow("with empty bytes") << QStringLiteral("open") << QByteArray("");
}

void TestEpubBridge::messagesArriveUnchanged() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    const QJsonObject sent = message(QStringLiteral("search"),
                                     {{QStringLiteral("id"), 3}, {QStringLiteral("query"), text}});
    bridge.send(sent, bytes);
    // The page is still loading when send returns, so the message waits in the bridge and the echo
    // is polled for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(log.echoed().size(), 1, 10000);
    QCOMPARE(log.echoed().constFirst(), sent);
    const QString arrived = log.events.last().value(QLatin1String("bytes")).toString();
    QCOMPARE(arrived,
             bytes.isNull() ? QStringLiteral("undefined") : QString::fromLatin1(bytes.toBase64()));
    // The bytes came from the address of this opening.
    QCOMPARE(log.events.last().value(QLatin1String("address")).toString(),
             bridge.bookAddress().toString());
}

void TestEpubBridge::queuedMessagesGoOutInOrderBeforeAnythingSentOnReady() {
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    // This handler sends from inside the "ready" event, the earliest moment a listener can. The
    // three messages queued before must still reach the page ahead of it.
    QObject::connect(&bridge, &EpubBridge::event, &bridge, [&bridge](const QJsonObject& event) {
        if (event.value(QLatin1String("type")) == QLatin1String("ready"))
            bridge.send(message(QStringLiteral("afterReady")));
    });
    for (const QString& type :
         {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
        bridge.send(message(type));
    // No event has been processed since the bridge was made, so the page can't have reported in
    // and all three messages are certain to be queued.
    QVERIFY(!bridge.ready());
    QTRY_COMPARE_WITH_TIMEOUT(log.echoed().size(), 4, 10000);
    QStringList order;
    for (const QJsonObject& echoed : log.echoed())
        order.append(echoed.value(QLatin1String("type")).toString());
    QCOMPARE(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                 QStringLiteral("third"), QStringLiteral("afterReady")}));
    QCOMPARE(log.types().constFirst(), QStringLiteral("ready"));
    // A second "ready" finds nothing left to post.
    bridge.handlerCall(QStringLiteral(R"({"type":"ready"})"));
    QTRY_COMPARE(log.types().count(QStringLiteral("ready")), 2);
    bridge.send(message(QStringLiteral("last")));
    QTRY_COMPARE_WITH_TIMEOUT(log.echoed().constLast().value(QLatin1String("type")).toString(),
                              QStringLiteral("last"), 10000);
    // Four echoes came before the second "ready", and one came from each of the two later sends.
    // Posting the old queue again would add three more and make 9.
    QCOMPARE(log.echoed().size(), 6); // the one sent on the second "ready", then the last
}

void TestEpubBridge::onlyATextObjectBecomesAnEvent_data() {
    QTest::addColumn<QJsonValue>("first");
    QTest::addColumn<bool>("becomesEvent");
    // An undefined value and a JSON null are different in QJsonValue, so each has its own row.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("null") << QJsonValue() << false;
    QTest::newRow("number") << QJsonValue(7) << false;
    // The content would make a good event, but the handler takes text only, so an object passed as
    // it is gets dropped.
    QTest::newRow("object, not text") << QJsonValue(QJsonObject{{"type", "ready"}}) << false;
    // This and the next row are valid JSON whose top level is not an object. The row after them,
    // with unquoted names, isn't JSON at all.
    QTest::newRow("empty list") << QJsonValue(QStringLiteral("[]")) << false;
    QTest::newRow("number text") << QJsonValue(QStringLiteral("3")) << false;
    QTest::newRow("not json") << QJsonValue(QStringLiteral("{type: ready}")) << false;
    // The bridge doesn't judge the content: an object with a strange type, or with none, is still
    // handed on, and the listener has to cope with it.
    QTest::newRow("unknown type") << QJsonValue(QStringLiteral(R"({"type":"whatever"})")) << true;
    QTest::newRow("no type") << QJsonValue(QStringLiteral(R"({"cfi":"x"})")) << true;
}

void TestEpubBridge::onlyATextObjectBecomesAnEvent() {
    QFETCH(QJsonValue, first);
    QFETCH(bool, becomesEvent);
    NativeEpubBridge bridge(QUrl(QStringLiteral("qrc:/epubtest/page/none.html")));
    EventLog log(bridge);
    bridge.handlerCall(first);
    // The event is posted and not emitted directly, so a listener never runs inside the page's
    // call. sendPostedEvents then delivers it without a timed wait.
    QVERIFY(log.events.isEmpty()); // never during the call itself
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log.events.size(), becomesEvent ? 1 : 0);
}

void TestEpubBridge::odderHandlerCallsFromThePageAreIgnored() {
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    bridge.send(message(QStringLiteral("raw")));
    // "rawDone" marks the end of what the page does for "raw". Comparing the whole list afterwards
    // shows that nothing else became an event between "ready" and it.
    QTRY_VERIFY_WITH_TIMEOUT(log.types().contains(QStringLiteral("rawDone")), 10000);
    QCOMPARE(log.types(), (QStringList{QStringLiteral("ready"), QStringLiteral("rawDone")}));
}

void TestEpubBridge::errorsAndConsoleLinesAreWrittenOut() {
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    const QString raw = QStringLiteral(R"({ "type": "error", "message": "no spine" })");
    // ignoreMessage does more than silence the line: the test fails if the message never appears,
    // so it has to be set up before the call. The spaces inside the braces show that the text is
    // logged as it came, since encoding it again would drop them.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("epub reader error: ") + raw));
    bridge.handlerCall(raw);
    QTRY_COMPARE(log.types(), QStringList{QStringLiteral("error")});
    QCOMPARE(log.events.constFirst().value(QLatin1String("message")).toString(),
             QStringLiteral("no spine"));

    QTest::ignoreMessage(QtDebugMsg, "epub reader: chapter «یک» laid out");
    bridge.send(message(QStringLiteral("log"),
                        {{QStringLiteral("text"), QStringLiteral("chapter «یک» laid out")}}));
    // Messages go out in order, so the echo of this one means that the page has already been given
    // the "log" message before it.
    bridge.send(message(QStringLiteral("afterLog")));
    QTRY_COMPARE_WITH_TIMEOUT(log.echoed().size(), 1, 10000);
}

void TestEpubBridge::aHiddenPageStillExchangesMessages() {
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    bridge.view()->resize(300, 200);
    bridge.view()->show();
    // Hiding sets the opacity of the document and leaves the widget shown, so the page keeps
    // running and can answer while nothing of it is seen.
    bridge.setVisible(false);
    bridge.setInteractive(false);
    bridge.send(message(QStringLiteral("whileHidden")));
    QTRY_COMPARE_WITH_TIMEOUT(log.echoed().size(), 1, 10000);
    // The style is polled because it is changed by a script inside the page. Reading it from the
    // application world works, as the worlds share the document.
    QTRY_COMPARE(evaluate(bridge.page(), QStringLiteral("document.documentElement.style.opacity"),
                          QWebEngineScript::ApplicationWorld)
                     .toString(),
                 QStringLiteral("0"));
    // The attribute is checked on the child widgets because mouse events reach the innermost
    // widget under the pointer, not the outer view.
    for (QWidget* child : bridge.view()->findChildren<QWidget*>())
        QVERIFY(child->testAttribute(Qt::WA_TransparentForMouseEvents));

    bridge.setVisible(true);
    bridge.setInteractive(true);
    QTRY_COMPARE(evaluate(bridge.page(), QStringLiteral("document.documentElement.style.opacity"),
                          QWebEngineScript::ApplicationWorld)
                     .toString(),
                 QStringLiteral("1"));
    for (QWidget* child : bridge.view()->findChildren<QWidget*>())
        QVERIFY(!child->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The page was never loaded again.
    QCOMPARE(evaluate(bridge.page(), QStringLiteral("window.received.length")).toInt(), 1);
}

void TestEpubBridge::nothingGoesOutOrComesInAfterDispose() {
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    // The spy is made before the event loop first runs, so the end of loading can't slip by
    // unseen.
    QSignalSpy loaded(bridge.page(), &QWebEnginePage::loadFinished);
    bridge.send(message(QStringLiteral("queued")));
    bridge.dispose();
    bridge.send(message(QStringLiteral("late")));
    QVERIFY(loaded.wait(10000));
    // An absence gives nothing to poll for, so a fixed wait leaves the page time to report in
    // before the log is checked.
    QTest::qWait(300); // the page's "ready" comes and goes
    QVERIFY(log.events.isEmpty());
    QVERIFY(!bridge.ready());
    // The script runs on the page itself and doesn't pass through the disposed bridge. A count of
    // 0 covers both the message queued before dispose and the one sent after it.
    QCOMPARE(evaluate(bridge.page(), QStringLiteral("window.received.length")).toInt(), 0);

    // An event already on its way when the bridge ends is not delivered either.
    NativeEpubBridge second(QUrl(QStringLiteral("qrc:/epubtest/page/none.html")));
    EventLog secondLog(second);
    // handlerCall has posted the event but not delivered it when dispose runs. sendPostedEvents
    // then forces whatever is still pending, so an empty log means it was dropped.
    second.handlerCall(QStringLiteral(R"({"type":"opened"})"));
    second.dispose();
    QCoreApplication::sendPostedEvents();
    QVERIFY(secondLog.events.isEmpty());
}

void TestEpubBridge::thePageLoadsOnlyItsOwnResources_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("its own folder") << QStringLiteral("qrc:/epubtest/page/harmless.js") << true;
    QTest::newRow("the channel script")
        << QStringLiteral("qrc:/qtwebchannel/qwebchannel.js") << true;
    QTest::newRow("another resource") << QStringLiteral("qrc:/epubtest/outside.js") << false;
    // As text this address starts with the page's own folder, but it resolves to
    // qrc:/epubtest/outside.js. A prefix check works only on the resolved address.
    QTest::newRow("climbing out") << QStringLiteral("qrc:/epubtest/page/../outside.js") << false;
    QTest::newRow("a local file") << QStringLiteral("file:///etc/hostname") << false;
    QTest::newRow("the network") << QStringLiteral("http://127.0.0.1:9/book.js") << false;
    QTest::newRow("a book address of no opening")
        << QStringLiteral("mivo-book:00000000-0000-0000-0000-000000000000") << false;
}

void TestEpubBridge::thePageLoadsOnlyItsOwnResources() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    NativeEpubBridge bridge(echoPage);
    EventLog log(bridge);
    bridge.send(message(QStringLiteral("fetch"), {{QStringLiteral("url"), url}}));
    QTRY_VERIFY_WITH_TIMEOUT(log.types().contains(QStringLiteral("fetched")), 10000);
    // The page reports the result of its request in "ok", so the rule is tested from inside the
    // page, where book content would make its requests.
    QCOMPARE(log.events.last().value(QLatin1String("ok")).toBool(), allowed);
}

MIVO_EPUB_PAGE_TEST_MAIN(TestEpubBridge)
#include "tst_epub_bridge.moc"
