#include "focus_guard.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;

namespace {

// A page laid out as the screen frame lays one out: a bar that leads elsewhere beside the body
// the keyboard enters, and in the body a list of buttons (a part the page may build anew) above
// one more button.
// The body's parts in the order they stand, not the order they were made (the list is built
// anew after the button below it).
class Body : public QWidget, public MivoFocusParts {
public:
    using QWidget::QWidget;
    QList<QWidget*> parts;
    QList<QWidget*> focusParts() const override { return parts; }
};

class Page : public QWidget, public MivoFocusParts {
public:
    QWidget* bar = new QWidget(this);
    Body* body = new Body(this);
    QWidget* list = nullptr;
    QPushButton* after = nullptr;

    explicit Page(QWidget* parent = nullptr)
        : QWidget(parent) {
        auto* barLayout = new QVBoxLayout(bar);
        barLayout->addWidget(new QPushButton(QStringLiteral("Back"), bar));
        barLayout->addWidget(new QPushButton(QStringLiteral("Home"), bar));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(bar);
        layout->addWidget(body);
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setObjectName(QStringLiteral("bodyLayout"));
        buildList({"One", "Two", "Three"});
        after = new QPushButton(QStringLiteral("After"), body);
        bodyLayout->addWidget(after);
        body->parts = {list, after};
    }

    // Builds the list anew with these buttons, in place of the one before.
    void buildList(const QStringList& names, bool dropOld = false) {
        auto* bodyLayout = static_cast<QVBoxLayout*>(body->layout());
        QWidget* old = list;
        list = new QWidget(body);
        auto* layout = new QVBoxLayout(list);
        for (const QString& name : names)
            layout->addWidget(new QPushButton(name, list));
        bodyLayout->insertWidget(0, list);
        body->parts = {list, after};
        if (old) {
            if (dropOld) {
                dropLater(old);
            } else {
                old->hide();
                old->deleteLater();
            }
        }
    }

    QPushButton* button(const QString& name) const {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->text() == name && button->isVisible())
                return button;
        }
        return nullptr;
    }

    QList<QWidget*> focusParts() const override { return {bar, body}; }
    QList<QWidget*> entryParts() const override { return {body}; }

protected:
    bool focusNextPrevChild(bool next) override {
        return MivoFocusScope::catchFallback(this) || mivoFocusNextStop(this, next) ||
               QWidget::focusNextPrevChild(next);
    }
};

QString focusedName() {
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    return button ? button->text()
                  : QString::fromLatin1(QApplication::focusWidget()
                                            ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
}

} // namespace

class TestFocusScope : public QObject {
    Q_OBJECT

private slots:
    void aControlThatGoesLeavesTheKeyboardInThePage_data();
    void aControlThatGoesLeavesTheKeyboardInThePage();
    void aPageBackOnTopTakesTheKeyboardWhereItWas_data();
    void aPageBackOnTopTakesTheKeyboardWhereItWas();
};

void TestFocusScope::aControlThatGoesLeavesTheKeyboardInThePage_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // Whether a screen reader is told of where it lands: not of the same control built anew
    // where it stood once it heard that one; a control built anew at once was gone before it
    // was read, and its new one is told.
    QTest::addColumn<bool>("told");
    // The nearest control of the part: the one after it, else the one before.
    QTest::newRow("hidden") << "Two"
                            << "hide"
                            << "Three" << true;
    QTest::newRow("the last hidden") << "Three"
                                     << "hide"
                                     << "Two" << true;
    // Turned off while busy, shown: the keyboard waits on it, and Tab goes on from there.
    QTest::newRow("disabled while busy") << "Two"
                                         << "disable"
                                         << "Two" << false;
    QTest::newRow("disabled, then Tab") << "Two"
                                        << "disable, tab"
                                        << "Three" << true;
    QTest::newRow("deleted") << "Two"
                             << "delete"
                             << "Three" << true;
    // The same control where the part is built anew, wherever it now stands.
    QTest::newRow("part built anew") << "Two"
                                     << "rebuild"
                                     << "Two" << true;
    QTest::newRow("part built anew in another order") << "Two"
                                                      << "rebuild reversed"
                                                      << "Two" << true;
    QTest::newRow("part replaced inside its own tap") << "Two"
                                                      << "drop"
                                                      << "Two" << true;
    QTest::newRow("part built anew a turn later") << "Two"
                                                  << "rebuild later"
                                                  << "Two" << true;
    QTest::newRow("part built anew once heard") << "Two"
                                                << "rebuild once heard"
                                                << "Two" << false;
    // Gone for good with its part: the entry of what holds the part.
    QTest::newRow("part built anew without it") << "Two"
                                                << "rebuild without"
                                                << "One" << true;
    QTest::newRow("part built anew without its last") << "Three"
                                                      << "rebuild without the last"
                                                      << "One" << true;
    QTest::newRow("the whole part gone") << "Two"
                                         << "remove part"
                                         << "After" << true;
}

// Wherever the control holding the keyboard goes, the keyboard stays in the page's body: never on
// nothing, on a container or in the bar, and not even for a moment on the way (a screen reader
// speaks every stop).
void TestFocusScope::aControlThatGoesLeavesTheKeyboardInThePage() {
    QFETCH(QString, focused);
    QFETCH(QString, change);
    QFETCH(QString, expected);
    QFETCH(bool, told);
    QWidget window;
    MivoFocusScope::install(&window, true);
    auto* page = new Page(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    window.resize(300, 500);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    page->button(focused)->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedName(), focused);

    QStringList passed;
    connect(qApp, &QApplication::focusChanged, &window, [&passed, page](QWidget*, QWidget* now) {
        if (now && !page->body->isAncestorOf(now))
            passed << focusedName();
    });
    QPushButton* button = page->button(focused);
    mivo::test::FocusGuard::listen();
    if (change == u"hide") {
        button->hide();
    } else if (change == u"disable") {
        button->setEnabled(false);
    } else if (change == u"disable, tab") {
        button->setEnabled(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (change == u"delete") {
        delete button;
    } else if (change == u"rebuild") {
        page->buildList({"One", "Two", "Three"});
    } else if (change == u"rebuild once heard") {
        // A screen reader reads the control a moment after it is told of it.
        QTest::qWait(MivoFocusScope::hearingMs + 100);
        page->buildList({"One", "Two", "Three"});
    } else if (change == u"rebuild reversed") {
        page->buildList({"Three", "Two", "One"});
    } else if (change == u"drop") {
        page->buildList({"One", "Two", "Three"}, true);
    } else if (change == u"rebuild later") {
        page->list->hide();
        QCoreApplication::processEvents();
        page->buildList({"One", "Two", "Three"});
    } else if (change == u"rebuild without") {
        page->buildList({"One", "Three"});
    } else if (change == u"rebuild without the last") {
        page->buildList({"One", "Two"});
    } else if (change == u"remove part") {
        page->list->hide();
    }
    QTRY_COMPARE(focusedName(), expected);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(focusedName(), expected);
    QVERIFY(page->body->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(passed, QStringList());
    const QList<mivo::test::FocusGuard::Heard> heard = mivo::test::FocusGuard::heard();
    const auto landing = std::count_if(heard.begin(), heard.end(), [](const auto& one) {
        return one.object == QApplication::focusWidget() && one.holding && !one.unread();
    });
    QVERIFY2(landing == (told ? 1 : 0), qPrintable(mivo::test::FocusGuard::describeHeard()));
}

void TestFocusScope::aPageBackOnTopTakesTheKeyboardWhereItWas_data() {
    QTest::addColumn<bool>("rebuilt"); // the page built its parts anew while it lay under
    QTest::newRow("as it was") << false;
    QTest::newRow("built anew meanwhile") << true;
}

void TestFocusScope::aPageBackOnTopTakesTheKeyboardWhereItWas() {
    QFETCH(bool, rebuilt);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new Page(&window);
    auto* other = new Page(&window);
    layout->addWidget(page);
    layout->addWidget(other);
    other->hide();
    MivoFocusScope* scope = MivoFocusScope::install(page);
    MivoFocusScope* otherScope = MivoFocusScope::install(other);
    window.resize(300, 500);
    scope->enter(); // as the page stack enters its first page, before the window shows
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(focusedName(), QStringLiteral("One")); // the body's entry, not the bar
    page->button(QStringLiteral("Two"))->setFocus(Qt::TabFocusReason);

    // Another page over it, which the keyboard enters.
    scope->leave();
    page->hide();
    other->show();
    otherScope->enter();
    QTRY_VERIFY(other->isAncestorOf(QApplication::focusWidget()));
    if (rebuilt)
        page->buildList({"Two", "One", "Three"});

    otherScope->leave();
    other->hide();
    page->show();
    scope->enter();
    QTRY_COMPARE(focusedName(), QStringLiteral("Two"));
    QVERIFY(page->body->isAncestorOf(QApplication::focusWidget()));
}

MIVO_GUARDED_TEST_MAIN(TestFocusScope)
#include "tst_focus_scope.moc"
