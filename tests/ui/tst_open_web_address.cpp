/*
 * Checks which texts openWebAddress hands to the browser, and what the user is shown when the
 * browser does not open. RecordingLauncher takes the browser's place: a test sets its answer in
 * opens and reads the addresses it was given from opened. The dialog tests find the MivoModalRoute
 * under the window, examine and copy the address inside it, then close it and wait until it is
 * gone.
 */
#include "accessibility_walk.h"
#include "l10n/app_strings.h"
#include "services/updates/platform/browser_launcher.h"
#include "services/web_address.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/open_web_address.h"

#include <QClipboard>
#include <QTest>

using namespace mivo;

namespace {

// Records what it is asked to open.
class RecordingLauncher : public BrowserLauncher {
public:
    // The address is recorded before the answer is given, so a launch that reports failure is
    // still counted.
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
    void theAddressIsReachedAndCopiedByKeyboard_data();
    void theAddressIsReachedAndCopiedByKeyboard();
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
    // QUrl lowercases the scheme when it parses, so the capitals can be noticed only in the text
    // as it was given.
    QTest::newRow("the scheme in capitals") << "HTTPS://pay.example.com/" << false;
    QTest::newRow("relative") << "/checkout/1" << false;
    // The scheme is right but the host is empty, so a check of the scheme alone would let this
    // through.
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("blank before the scheme") << " https://pay.example.com/" << false;
    QTest::newRow("a space inside") << "https://pay.example.com/a b" << false;
}

void TestOpenWebAddress::onlyWebAddressesOpen() {
    QFETCH(QString, text);
    QFETCH(bool, opens);
    // The parser and the opener are held to the same answer for each text.
    QCOMPARE(webAddress(text).has_value(), opens);
    RecordingLauncher launcher;
    QCOMPARE(openWebAddress(text, launcher), opens);
    // Returning false is not enough: a refused text must not reach the launcher at all.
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
    // The dialog is for a web address the browser failed to open; a text refused beforehand brings
    // up none.
    QTest::newRow("not a web address")
        << "file:///etc/passwd" << false << false << english << false;
    QTest::newRow("no browser, Persian: the address's digits stay Latin")
        << "http://127.0.0.1:8080/sample.pdf" << false << true << persian << false;
    QTest::newRow("no browser, a Persian page in a left-to-right window: told in Persian")
        << "https://meet.example.com/s/1" << false << true << persian << true;
}

void TestOpenWebAddress::aBrowserThatDoesNotOpenIsTold() {
    // Qt leaves it to the program to register resources that come from a static library; the call
    // does no harm if they are registered already.
    Q_INIT_RESOURCE(mivo_assets);
    QFETCH(QString, text);
    QFETCH(bool, browserOpens);
    QFETCH(bool, told);
    QFETCH(QLocale, locale);
    QFETCH(bool, pageOnly);
    QWidget window;
    auto* page = new QWidget(&window);
    QWidget* languageOn = pageOnly ? page : &window;
    // The order matters: when languageOn is the window itself, the row's language must replace
    // these English settings. When it is the page, the window keeps them and only the page
    // differs.
    window.setLocale(QLocale(QLocale::English));
    window.setLayoutDirection(Qt::LeftToRight);
    languageOn->setLocale(locale);
    languageOn->setLayoutDirection(locale.textDirection());
    window.resize(600, 400);
    window.show();
    // A child widget inherits locale and direction from its parent, so the button carries the
    // language of the page without being set itself.
    auto* button = new QWidget(page);
    RecordingLauncher launcher;
    launcher.opens = browserOpens;
    // browserOpens is also the expected result, so a row with a refused text has to set it to
    // false.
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
    // Any of the dialog's texts may be the title, so the check does not depend on their order.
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
    // The route may be removed some time after close(), so this keeps events running until none is
    // left.
    QTRY_VERIFY(window.findChildren<MivoModalRoute*>().isEmpty());
}

void TestOpenWebAddress::theAddressIsReachedAndCopiedByKeyboard_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English);
    QTest::newRow("Persian") << QLocale(QLocale::Persian, QLocale::Iran);
}

// Without a pointer the address is still the learner's to copy: Tab stops on it and selects it
// whole, Ctrl+C copies it, and a screen reader hears it as read-only text by its address.
void TestOpenWebAddress::theAddressIsReachedAndCopiedByKeyboard() {
    Q_INIT_RESOURCE(mivo_assets);
    QFETCH(QLocale, locale);
    const QString text = QStringLiteral("https://meet.example.com/s/1?room=42");
    QWidget window;
    window.setLocale(locale);
    window.setLayoutDirection(locale.textDirection());
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    // Keyboard focus belongs to the active window. Without this wait focusWidget() could be null
    // and the key presses below would have no target.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* button = new QWidget(&window);
    RecordingLauncher launcher;
    // A failed launch is what brings up the dialog this test needs.
    launcher.opens = false;
    QVERIFY(!openWebAddress(text, launcher, button));
    auto* route = window.findChild<MivoModalRoute*>();
    QVERIFY(route);
    auto* selectable = route->findChild<MivoSelectable*>();
    QVERIFY(selectable);
    // Focus must have moved into the dialog first, or the Tab presses would start from somewhere
    // else in the window.
    QTRY_VERIFY(route->isAncestorOf(QApplication::focusWidget()));

    // Tab goes round the dialog's stops (the address and "close") and comes to the address.
    int presses = 0;
    // Tab is pressed at least once, even if the address has the focus already, since arriving by
    // Tab is what should select it. The counter grows after each miss and ends the loop at 3, so a
    // dialog that never stops on the address gets three presses and then fails below.
    do
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    while (QApplication::focusWidget() != selectable && ++presses < 3);
    QVERIFY2(QApplication::focusWidget() == selectable, "Tab never stops on the address");
    // Nothing here calls selectAll(), so the selection can come only from the focus arriving.
    QCOMPARE(selectable->selectedText(), text);
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(selectable, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);

    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(selectable);
    // The role alone would announce a field to type in; the readOnly state checked next is what
    // corrects that.
    QCOMPARE(node->role(), QAccessible::EditableText);
    QVERIFY(node->state().readOnly);
    QVERIFY(node->state().focused);
    QCOMPARE(node->text(QAccessible::Name), text);
    QCOMPARE(mivo::test::accessibilityFaults(route), QStringList());

    MivoModalRoute::close(selectable);
    QTRY_VERIFY(window.findChildren<MivoModalRoute*>().isEmpty());
}

QTEST_MAIN(TestOpenWebAddress)
#include "tst_open_web_address.moc"
