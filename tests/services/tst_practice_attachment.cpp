// Which files a practice answer takes and how one is read for the upload: the size limit holds
// whether the picker reports a size, reports none, or reports a wrong one.

#include "services/failure.h"
#include "services/practice_attachment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;

// addColumn and QFETCH move values by their meta type; this declares one for the optional size.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestPracticeAttachment : public QObject {
    Q_OBJECT

private slots:
    void kindByExtension_data();
    void kindByExtension();
    void sizeLimit_data();
    void sizeLimit();
    void unreadableFileFails();

private:
    // Shared by the tests and deleted with the object. The rows of sizeLimit rewrite the same file
    // in it; gone.mp3 is never created.
    QTemporaryDir _folder;
};

// The kind follows from the text after the last dot, ignoring case: take.2.m4a is judged by m4a,
// mp3.png by png, and a name with no dot is not audio.
void TestPracticeAttachment::kindByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("audio");
    QTest::newRow("mp3 in capitals") << "answer.MP3" << true;
    QTest::newRow("opus") << "voice.opus" << true;
    QTest::newRow("last dot counts") << "take.2.m4a" << true;
    QTest::newRow("heic in capitals") << "IMG_1.HEIC" << false;
    QTest::newRow("no dot") << "recording" << false;
    QTest::newRow("audio name, picture extension") << "mp3.png" << false;
}

void TestPracticeAttachment::kindByExtension() {
    QFETCH(QString, name);
    QFETCH(bool, audio);
    QCOMPARE(PracticeAttachment::isAudio(name), audio);
}

void TestPracticeAttachment::sizeLimit_data() {
    QTest::addColumn<qint64>("actual");
    QTest::addColumn<std::optional<qint64>>("reported");
    QTest::addColumn<bool>("tooLarge");
    // The limit itself is still accepted; one byte more is refused.
    const qint64 limit = PracticeAttachment::mostBytes;
    QTest::newRow("exactly the limit, reported") << limit << std::optional(limit) << false;
    QTest::newRow("one byte more, reported") << limit + 1 << std::optional(limit + 1) << true;
    QTest::newRow("exactly the limit, size unknown") << limit << std::optional<qint64>() << false;
    QTest::newRow("one byte more, size unknown") << limit + 1 << std::optional<qint64>() << true;
    QTest::newRow("far larger, size unknown") << 3 * limit << std::optional<qint64>() << true;
    // The reported 10 bytes pass a check of the size alone, so the excess has to be found while
    // reading.
    QTest::newRow("larger than reported") << limit + 1 << std::optional<qint64>(10) << true;
    QTest::newRow("empty, size unknown") << qint64(0) << std::optional<qint64>() << false;
}

void TestPracticeAttachment::sizeLimit() {
    QFETCH(qint64, actual);
    QFETCH(std::optional<qint64>, reported);
    QFETCH(bool, tooLarge);
    const QString path = _folder.filePath(QStringLiteral("answer.m4a"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // resize sets the length without writing content, and Truncate above drops what the previous
    // row left.
    QVERIFY(file.resize(actual));
    file.close();

    const PracticeAttachment::Read read = PracticeAttachment::read(path, reported);
    QCOMPARE(read.tooLarge, tooLarge);
    // A refused file hands back no bytes at all, not the part that fitted.
    QCOMPARE(read.bytes.size(), tooLarge ? 0 : actual);
}

void TestPracticeAttachment::unreadableFileFails() {
    // The reported 12 bytes are within the limit, so the read goes on to the absent file and fails
    // by throwing, not by returning an empty result.
    QVERIFY_THROWS_EXCEPTION(
        Failure, PracticeAttachment::read(_folder.filePath(QStringLiteral("gone.mp3")), 12));
    // A size above the limit is refused before the file is looked at.
    QVERIFY(PracticeAttachment::read(_folder.filePath(QStringLiteral("gone.mp3")),
                                     PracticeAttachment::mostBytes + 1)
                .tooLarge);
}

QTEST_GUILESS_MAIN(TestPracticeAttachment)
#include "tst_practice_attachment.moc"
