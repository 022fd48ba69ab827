#include "l10n/app_strings.h"
#include "services/updates/platform/browser_launcher.h"
#include "services/web_address.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/open_web_address.h"

#include <QTest>

using namespace mivo;

namespace {

// Records what it is asked to open.
class RecordingLauncher : public BrowserLauncher {
public:
    bool open(const QUrl& address) override {
        opened.append(address);
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true;
};

} // namespace

class TestOpenWebAddress : public QObject {
    Q_OBJECT

private slots:
    void onlyWebAddressesOpen_data();
    void onlyWebAddressesOpen();
    void aBrowserThatDoesNotOpenIsTold_data();
    void aBrowserThatDoesNotOpenIsTold();
};

void TestOpenWebAddress::onlyWebAddressesOpen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://pay.example.com/checkout?o=1" << true;
    QTest::newRow("http") << "http://127.0.0.1:8080/sample.pdf" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a file") << "file:///etc/passwd" << false;
    QTest::newRow("a script") << "javascript:alert(1)" << false;
    QTest::newRow("another handler") << "smb://host/share" << false;
    QTest::newRow("the scheme in capitals") << "HTTPS://pay.example.com/" << false;
    QTest::newRow("relative") << "/checkout/1" << false;
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("blank before the scheme") << " https://pay.example.com/" << false;
    QTest::newRow("a space inside") << "https://pay.example.com/a b" << false;
}

void TestOpenWebAddress::onlyWebAddressesOpen() {
    QFETCH(QString, text);
    QFETCH(bool, opens);
    QCOMPARE(webAddress(text).has_value(), opens);
    RecordingLauncher launcher;
    QCOMPARE(openWebAddress(text, launcher), opens);
    QCOMPARE(launcher.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(launcher.opened.first(), QUrl(text));
}

void TestOpenWebAddress::aBrowserThatDoesNotOpenIsTold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<bool>("told");
    QTest::addColumn<QLocale>("locale");
    // Whether the language is set on the page that asks alone, the window left to right in
    // English as the window's frame is.
    QTest::addColumn<bool>("pageOnly");
    const QLocale english(QLocale::English);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    QTest::newRow("the browser opens")
        << "https://meet.example.com/s/1" << true << false << english << false;
    QTest::newRow("no browser") << "https://meet.example.com/s/1" << false << true << english
                                << false;
    QTest::newRow("not a web address")
        << "file:///etc/passwd" << false << false << english << false;
    QTest::newRow("no browser, Persian: the address's digits stay Latin")
        << "http://127.0.0.1:8080/sample.pdf" << false << true << persian << false;
    QTest::newRow("no browser, a Persian page in a left-to-right window: told in Persian")
        << "https://meet.example.com/s/1" << false << true << persian << true;
}

void TestOpenWebAddress::aBrowserThatDoesNotOpenIsTold() {
    Q_INIT_RESOURCE(mivo_assets);
    QFETCH(QString, text);
    QFETCH(bool, browserOpens);
    QFETCH(bool, told);
    QFETCH(QLocale, locale);
    QFETCH(bool, pageOnly);
    QWidget window;
    auto* page = new QWidget(&window);
    QWidget* languageOn = pageOnly ? page : &window;
    window.setLocale(QLocale(QLocale::English));
    window.setLayoutDirection(Qt::LeftToRight);
    languageOn->setLocale(locale);
    languageOn->setLayoutDirection(locale.textDirection());
    window.resize(600, 400);
    window.show();
    auto* button = new QWidget(page);
    RecordingLauncher launcher;
    launcher.opens = browserOpens;
    QCOMPARE(openWebAddress(text, launcher, button), browserOpens);
    const QList<MivoModalRoute*> dialogs = window.findChildren<MivoModalRoute*>();
    QCOMPARE(dialogs.size(), told ? 1 : 0);
    if (!told)
        return;
    // In the language and direction of the page that asked.
    QCOMPARE(dialogs.first()->locale().language(), locale.language());
    QCOMPARE(dialogs.first()->layoutDirection(), locale.textDirection());
    const QString title = AppStrings::load(locale).text(QStringLiteral("browserNotOpenedTitle"));
    bool titled = false;
    for (const DirectedText* each : dialogs.first()->findChildren<DirectedText*>())
        titled = titled || each->text() == title;
    QVERIFY(titled);
    // The address stands by itself, as it is, left to right, and can be selected and copied.
    auto* selectable = dialogs.first()->findChild<MivoSelectable*>();
    QVERIFY(selectable);
    auto* address = selectable->findChild<DirectedText*>();
    QVERIFY(address);
    QCOMPARE(address->text(), text);
    QCOMPARE(address->textDirection(), Qt::LeftToRight);
    selectable->selectAll();
    QCOMPARE(selectable->selectedText(), text);
    MivoModalRoute::close(address);
    QTRY_VERIFY(window.findChildren<MivoModalRoute*>().isEmpty());
}

QTEST_MAIN(TestOpenWebAddress)
#include "tst_open_web_address.moc"
