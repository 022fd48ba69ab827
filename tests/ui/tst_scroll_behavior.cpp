#include "ui/mivo_scroll_behavior.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;

namespace {

// A scroll area of 300 by 200 under a host with the behaviour (or without it), over content of
// 2000 by 2000 holding a button, a text input and a widget that keeps its drags.
struct Window {
    explicit Window(bool installed, Qt::LayoutDirection direction) {
        if (installed)
            new MivoScrollBehavior(&host);
        host.setLayoutDirection(direction);
        area = new QScrollArea(&host);
        auto* content = new QWidget;
        content->setFixedSize(2000, 2000);
        button = new QPushButton(QStringLiteral("Tap"), content);
        button->setGeometry(20, 20, 200, 60);
        input = new QLineEdit(content);
        input->setGeometry(20, 100, 200, 30);
        keeper = new QWidget(content);
        keeper->setGeometry(20, 140, 200, 40);
        MivoScrollBehavior::keepDrags(keeper);
        area->setWidget(content);
        area->setGeometry(0, 0, 300, 200);
        host.resize(300, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Both bars at their middle, so that a drag can go either way.
        area->horizontalScrollBar()->setValue(500);
        area->verticalScrollBar()->setValue(500);
    }

    QWidget* at(const QString& where) const {
        if (where == u"button")
            return button;
        if (where == u"input")
            return input;
        if (where == u"keeper")
            return keeper;
        return area->viewport();
    }

    QWidget host;
    QScrollArea* area;
    QPushButton* button;
    QLineEdit* input;
    QWidget* keeper;
};

} // namespace

class TestScrollBehavior : public QObject {
    Q_OBJECT

private slots:
    void mouseDragsScrollAreas_data();
    void mouseDragsScrollAreas();
};

void TestScrollBehavior::mouseDragsScrollAreas_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QPoint>("values"); // horizontal, vertical after the drag
    QTest::addColumn<bool>("tapped");
    const int ltr = Qt::LeftToRight;
    const int rtl = Qt::RightToLeft;
    QTest::newRow("up on the content")
        << true << ltr << "viewport" << QPoint(0, -120) << QPoint(500, 620) << false;
    QTest::newRow("down on a button, no tap")
        << true << ltr << "button" << QPoint(0, 90) << QPoint(500, 410) << false;
    QTest::newRow("a small move stays a tap")
        << true << ltr << "button" << QPoint(2, 3) << QPoint(500, 500) << true;
    QTest::newRow("to the left") << true << ltr << "viewport" << QPoint(-100, 0) << QPoint(600, 500)
                                 << false;
    // Right to left, the horizontal value counts from the right: the content still follows.
    QTest::newRow("to the left, right to left")
        << true << rtl << "viewport" << QPoint(-100, 0) << QPoint(400, 500) << false;
    QTest::newRow("a text input selects")
        << true << ltr << "input" << QPoint(0, -120) << QPoint(500, 500) << false;
    QTest::newRow("a widget keeping its drags")
        << true << ltr << "keeper" << QPoint(0, -120) << QPoint(500, 500) << false;
    QTest::newRow("without the behaviour")
        << false << ltr << "viewport" << QPoint(0, -120) << QPoint(500, 500) << false;
}

void TestScrollBehavior::mouseDragsScrollAreas() {
    QFETCH(bool, installed);
    QFETCH(int, direction);
    QFETCH(QString, where);
    QFETCH(QPoint, move);
    QFETCH(QPoint, values);
    QFETCH(bool, tapped);
    Window w(installed, Qt::LayoutDirection(direction));
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    // The widget pressed receives the moves and the release, as it would from the window; the
    // pointer moves on the screen while the widget may move under it.
    QWidget* widget = w.at(where);
    const QPoint start =
        widget->mapToGlobal(widget == w.area->viewport() ? QPoint(150, 100) : QPoint(30, 15));
    QTest::mousePress(widget, Qt::LeftButton, {}, widget->mapFromGlobal(start));
    for (int step = 1; step <= 4; ++step) // in steps, as a hand moves
        QTest::mouseMove(widget, widget->mapFromGlobal(start + move * step / 4));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(start + move));
    QCOMPARE(QPoint(w.area->horizontalScrollBar()->value(), w.area->verticalScrollBar()->value()),
             values);
    QCOMPARE(clicked.size(), tapped ? 1 : 0);
    QVERIFY(!w.button->isDown()); // a drag leaves no button held
}

QTEST_MAIN(TestScrollBehavior)
#include "tst_scroll_behavior.moc"
