/*
 * Checks that a download is kept under its final name only when it is complete and its SHA-256
 * matches the offer. A Download ties together a FakeService, a temporary folder and the reported
 * progress. Tests register a reply at archivePath, make an offer for chosen bytes and run
 * downloadVerified, then look at the failure code and at what is left in the folder. Offering
 * other bytes or another size than the service sends produces the mismatches, and the flood rows
 * also bound time, disk, heap and the bytes sent.
 */
#include "await.h"
#include "fake_service.h"
#include "heap_peak.h"
#include "services/updates/update_exception.h"
#include "services/updates/verified_download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// Used both to register the reply and to build the offer's address, so the request reaches the
// reply.
const QByteArray archivePath = "/downloads/app/1.2.0/Mivo.zip";

// Bytes enough to arrive in several pieces.
const QByteArray& archiveBytes() {
    static const QByteArray bytes = [] {
        // The numbers 0 to 999 with a space after each take 20 + 270 + 3600 = 3890 bytes.
        // 1,048,576 / 3890 is 269 in whole numbers, so 270 repeats give 1,050,300 bytes, just over
        // 1 MB.
        QByteArray pattern;
        for (int i = 0; i < 1000; ++i)
            pattern += QByteArray::number(i) + ' ';
        return pattern.repeated(1024 * 1024 / pattern.size() + 1);
    }();
    return bytes;
}

QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

FakeReply archive(const QByteArray& bytes) {
    return FakeReply::text(200, "application/zip", bytes);
}

// A download into a fresh folder, with the progress it reports.
struct Download {
    FakeService fake;
    QTemporaryDir folder;
    // Initialised from folder, so it has to be declared after it. Members are initialised in the
    // order of declaration.
    QString file = folder.filePath("Mivo.zip");
    QList<double> progress;

    // The hash comes from the bytes passed here, not from what the service sends, so a test can
    // offer one content and serve another.
    UpdateOffer offer(const QByteArray& bytes, std::optional<qint64> size = std::nullopt) const {
        return UpdateOffer("1.2.0", sha256Of(bytes), QUrl(fake.baseUrl(archivePath)), size, true);
    }

    // The callback holds a pointer to this object, so the Download must outlive the task. The
    // target is read from file at the call, and a test can change it beforehand.
    QCoro::Task<> run(UpdateOffer offer, DownloadTimeouts timeouts = {}) {
        return downloadVerified(
            std::move(offer), file, [this](double share) { progress << share; }, timeouts);
    }

    // Everything in the download's folder.
    QStringList folderEntries() const {
        // Hidden files are listed too, so a leftover partial file with a hidden name would still
        // be noticed.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The bytes held in the download's folder, whatever the files are called.
    qint64 bytesOnDisk() const {
        qint64 total = 0;
        for (const QFileInfo& entry : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden))
            total += entry.size();
        return total;
    }

    QByteArray written() const {
        // A file that cannot be opened gives an empty array, which fails the comparison with the
        // archive's bytes.
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }
};

// The last share must be exactly 1.0, and equal neighbours are allowed: 0.2, 0.2, 1.0 passes,
// while 0.5, 0.4, 1.0 does not. An empty list fails as well.
bool risesToTheEnd(const QList<double>& progress) {
    if (progress.isEmpty() || progress.last() != 1.0)
        return false;
    for (qsizetype i = 0; i < progress.size(); ++i) {
        if (progress[i] < 0.0 || progress[i] > 1.0 || (i > 0 && progress[i] < progress[i - 1]))
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestVerifiedDownload : public QObject {
    Q_OBJECT

private slots:
    void archiveIsWrittenAndVerified_data();
    void archiveIsWrittenAndVerified();
    void slowButSteadyTransferCompletes();
    void hashMismatchDeletesTheFile();
    void failedTransfersLeaveNoFile_data();
    void failedTransfersLeaveNoFile();
    void unwritableFileFails();
    void stopsPastTheOfferedSize_data();
    void stopsPastTheOfferedSize();
    void partialFileHasATemporaryName_data();
    void partialFileHasATemporaryName();
};

void TestVerifiedDownload::archiveIsWrittenAndVerified_data() {
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<bool>("reportsProgress");

    const qint64 full = archiveBytes().size();
    QTest::newRow("reply gives the length") << true << std::optional<qint64>() << true;
    // The offer claims four times the real length. Shares measured against it would stop at 0.25,
    // so the reply's own length has to come first.
    QTest::newRow("reply's length before the offer's size")
        << true << std::optional<qint64>(full * 4) << true;
    QTest::newRow("offer gives the size") << false << std::optional<qint64>(full) << true;
    QTest::newRow("offer gives the exact size") << true << std::optional<qint64>(full) << true;
    // Without a total there is no share to compute, so no progress is reported at all.
    QTest::newRow("no length anywhere") << false << std::optional<qint64>() << false;
    // A size of 0 counts as unknown: it is neither a total to divide by nor a limit, and the full
    // archive still arrives.
    QTest::newRow("offer's size of 0") << false << std::optional<qint64>(0) << false;
}

void TestVerifiedDownload::archiveIsWrittenAndVerified() {
    QFETCH(bool, withLength);
    QFETCH(std::optional<qint64>, size);
    QFETCH(bool, reportsProgress);

    Download download;
    const QByteArray bytes = archiveBytes();
    FakeReply reply = archive(bytes);
    reply.closeDelimited = !withLength;
    download.fake.on("GET", archivePath, reply);

    await(download.run(download.offer(bytes, size)));
    QCOMPARE(download.written(), bytes);
    if (reportsProgress)
        QVERIFY2(risesToTheEnd(download.progress), "progress rises from 0 to 1");
    else
        QVERIFY(download.progress.isEmpty());
}

void TestVerifiedDownload::slowButSteadyTransferCompletes() {
    Download download;
    const QByteArray bytes = archiveBytes();
    FakeReply slow = archive(bytes);
    // Two silences of 300 ms make 600 ms, past the stall limit of 500 ms if they were added up,
    // though each is within it.
    slow.delay = 300ms;
    slow.stall = 300ms;
    download.fake.on("GET", archivePath, slow);

    // The limit is on silence, not on the whole transfer.
    const DownloadTimeouts timeouts{.connect = 2s, .stall = 500ms};
    await(download.run(download.offer(bytes), timeouts));
    QCOMPARE(download.written(), bytes);
}

void TestVerifiedDownload::hashMismatchDeletesTheFile() {
    Download download;
    const QByteArray bytes = archiveBytes();
    download.fake.on("GET", archivePath, archive(bytes));
    QByteArray other = bytes;
    // The pattern holds only digits and spaces, so this changes the byte. The length stays the
    // same, and only the hash can tell the two apart.
    other[100] = '#';

    const auto failure = failureOf<UpdateException>(download.run(download.offer(other)));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("mismatch"));
    QVERIFY(!QFile::exists(download.file));
}

void TestVerifiedDownload::failedTransfersLeaveNoFile_data() {
    QTest::addColumn<FakeReply>("reply");

    const QByteArray bytes = archiveBytes();
    FakeReply stalled = archive(bytes);
    stalled.stall = 5s;
    FakeReply slowHead = archive(bytes);
    slowHead.delay = 5s;
    FakeReply cut = archive(bytes);
    cut.cut = true;

    QTest::newRow("not found") << FakeReply::text(404, "text/html", "<p>gone</p>");
    // The body would pass the hash check, so the download has to fail on the status alone.
    QTest::newRow("refused with the archive's bytes") << FakeReply::text(403, "", bytes);
    QTest::newRow("stalls after the head") << stalled;
    QTest::newRow("no head") << slowHead;
    QTest::newRow("broken off") << cut;
}

void TestVerifiedDownload::failedTransfersLeaveNoFile() {
    QFETCH(FakeReply, reply);

    Download download;
    const QByteArray bytes = archiveBytes();
    download.fake.on("GET", archivePath, reply);
    // A file from before lies under the final name. It has to be gone after a failure too, even
    // when the reply brought no archive, so that it cannot be taken for the new one.
    QFile earlier(download.file);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier attempt");
    earlier.close();

    const DownloadTimeouts timeouts{.connect = 2s, .stall = 300ms};
    const auto failure = failureOf<UpdateException>(download.run(download.offer(bytes), timeouts));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("network"));
    QVERIFY(!QFile::exists(download.file));
}

void TestVerifiedDownload::unwritableFileFails() {
    Download download;
    const QByteArray bytes = archiveBytes();
    download.fake.on("GET", archivePath, archive(bytes));
    // The folder "missing" does not exist, so the file cannot be created there.
    download.file = download.folder.filePath("missing/Mivo.zip");

    const auto failure = failureOf<UpdateException>(download.run(download.offer(bytes)));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("network"));
    // The file is tried before the service is asked, so a target that cannot be written costs no
    // request. The failure still has the code "network".
    QVERIFY(download.fake.requests().isEmpty());
}

void TestVerifiedDownload::stopsPastTheOfferedSize_data() {
    QTest::addColumn<FakeReply>("reply");

    // Far more than offered, at full speed, however the body is framed.
    const QByteArray bytes = archiveBytes().repeated(4);
    FakeReply announced = archive(bytes);
    FakeReply unannounced = archive(bytes);
    // With no length announced, the excess can only be found by counting the bytes as they arrive.
    unannounced.closeDelimited = true;
    FakeReply endless = archive(archiveBytes());
    endless.endless = true;

    QTest::newRow("announced length past the offered size") << announced;
    QTest::newRow("no length, body past the offered size") << unannounced;
    QTest::newRow("endless body") << endless;

    // 64 MB written as fast as the connection takes it.
    const auto flood = [](FakeReply::Framing framing, qsizetype piece) {
        FakeReply reply = archive(QByteArray(piece, 'z'));
        reply.flood = 64LL << 20;
        reply.framing = framing;
        return reply;
    };
    QTest::newRow("length flood") << flood(FakeReply::Framing::length, 64);
    QTest::newRow("small-chunk flood") << flood(FakeReply::Framing::chunked, 64);
    // One chunk is 65,536 bytes, exactly the size the test offers, so the next one goes past it.
    QTest::newRow("large-chunk flood") << flood(FakeReply::Framing::chunked, 64 << 10);
    QTest::newRow("close-delimited flood") << flood(FakeReply::Framing::close, 64);
}

void TestVerifiedDownload::stopsPastTheOfferedSize() {
    QFETCH(FakeReply, reply);

    Download download;
    download.fake.on("GET", archivePath, reply);
    const qint64 offered = 64 * 1024;
    qint64 largest = 0;
    // Where the service sends archiveBytes, the first 65,536 bytes have the offered hash. A
    // download that just stopped at the limit and checked the hash would succeed, so the overrun
    // itself must be a mismatch.
    const UpdateOffer offer = download.offer(archiveBytes().first(offered), offered);

    QElapsedTimer clock;
    clock.start();
    HeapPeak heap;
    // Calls downloadVerified directly instead of run, because the progress callback is used here
    // to measure the folder while the transfer is under way.
    const auto failure = failureOf<UpdateException>(downloadVerified(
        offer, download.file, [&](double) { largest = std::max(largest, download.bytesOnDisk()); },
        {.connect = 2s, .stall = 2s}));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("mismatch"));
    // Below both limits of 2 s, so the download must have ended by noticing the size and not by
    // waiting for a timeout.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(largest <= offered, QByteArray::number(largest).constData());
    QCOMPARE(download.folderEntries(), QStringList());
    // Nothing held in memory beyond a few reads, however fast the body came.
    QVERIFY2(heap.peak() < (4LL << 20), qPrintable(QString::number(heap.peak())));
    // Of the 64 MB on offer less than 16 MB may leave the service, so the connection has to be
    // dropped and not read to its end. The margin above the offered 64 KB leaves room for data
    // already in transit.
    QVERIFY2(download.fake.floodedBytes() < (16LL << 20),
             qPrintable(QString::number(download.fake.floodedBytes())));
}

void TestVerifiedDownload::partialFileHasATemporaryName_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("code");

    FakeReply cut = archive(archiveBytes());
    cut.cut = true;
    // An empty code means that the download is expected to succeed.
    QTest::newRow("complete") << archive(archiveBytes()) << "";
    QTest::newRow("interrupted") << cut << "network";
}

void TestVerifiedDownload::partialFileHasATemporaryName() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, code);

    Download download;
    download.fake.on("GET", archivePath, reply);
    bool seenUnderItsName = false;
    bool seenAtAll = false;
    // The flags only ever turn true, so one sighting during the transfer is enough. The offer has
    // no size, so these calls depend on the reply giving its length.
    const auto progress = [&](double) {
        seenUnderItsName = seenUnderItsName || QFile::exists(download.file);
        seenAtAll = seenAtAll || download.bytesOnDisk() > 0;
    };
    const auto failure = failureOf<UpdateException>(
        downloadVerified(download.offer(archiveBytes()), download.file, progress));

    // The archive carries its name only once it is whole and verified.
    QVERIFY(seenAtAll);
    // Means something only together with the check above: bytes were on disk during the transfer,
    // yet never under the final name.
    QVERIFY(!seenUnderItsName);
    if (code.isEmpty()) {
        QVERIFY(!failure);
        // The exact list also shows that the temporary file is gone after success, not just that
        // the archive is there.
        QCOMPARE(download.folderEntries(), QStringList{QStringLiteral("Mivo.zip")});
        QCOMPARE(download.written(), archiveBytes());
    } else {
        QVERIFY(failure);
        QCOMPARE(failure->code(), code);
        QCOMPARE(download.folderEntries(), QStringList());
    }
}

QTEST_GUILESS_MAIN(TestVerifiedDownload)
#include "tst_verified_download.moc"
