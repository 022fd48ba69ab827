#include "accessibility_walk.h"
#include "await.h"
#include "message_capture.h"
#include "ui/file_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace mivo;
using namespace mivo::test;

// The toolkit's open dialog, as the practice page opens it, with a screen reader running.
class TestFilePicker : public QObject {
    Q_OBJECT

private slots:
    void screenReadersReadTheOpenDialog_data();
    void screenReadersReadTheOpenDialog();
};

void TestFilePicker::screenReadersReadTheOpenDialog_data() {
    QTest::addColumn<QStringList>("files");
    QTest::newRow("an empty folder") << QStringList();
    QTest::newRow("a folder with a book") << QStringList{"book.pdf"};
}

// The dialog's file list is read file by file. Its node asks the folder for no row it does not
// have (an empty folder, one still being read), which Qt's own node for a list does.
void TestFilePicker::screenReadersReadTheOpenDialog() {
    QFETCH(QStringList, files);
    QTemporaryDir folder;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    window.resize(800, 600);
    window.show();
    EventRecorder recorder; // as a screen reader would, from the start
    MessageCapture log;
    QStringList heard;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            dialog = dialog ? dialog : qobject_cast<QFileDialog*>(widget);
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        dialog->setDirectory(folder.path());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        [[maybe_unused]] const bool loaded = QTest::qWaitFor([&] {
            return list->model()->rowCount(list->rootIndex()) == files.size() &&
                   list->rootIndex().data().toString() == QDir(folder.path()).dirName();
        });
        QTest::qWait(100);
        // What a screen reader goes through: every node, each one's focus.
        for (QAccessibleInterface* node : nodesUnder(dialog))
            node->focusChild();
        QAccessibleInterface* listNode = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; i < listNode->childCount(); ++i)
            if (QAccessibleInterface* item = listNode->child(i))
                heard << item->text(QAccessible::Name);
        seen = true;
        dialog->reject();
    });
    poll.start();
    const std::optional<PickedFile> picked =
        await(FilePicker::current().pickOne(&window, {QStringLiteral("pdf")}));
    QVERIFY(seen);
    QVERIFY(!picked);
    QCOMPARE(heard, files);
    for (const QString& message : log.messages())
        QVERIFY2(!message.contains(QLatin1String("Invalid index")), qPrintable(message));
}

QTEST_MAIN(TestFilePicker)
#include "tst_file_picker.moc"
