// The exam's sound controls over the real media layer and the development service: a spoken
// answer recorded from the sound server's capture source and uploaded, and a listening clip
// played to its end. Both skip when no sound server is reachable.

#include "await.h"
#include "dev_service.h"
#include "exam_host.h"
#include "focus_guard.h"
#include "screens/exam/exam_listen_player.h"
#include "screens/exam/exam_recorder.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "services/records/learner_enrollment.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/media/media_backend.h"
#include "ui/media/microphone_recorder.h"
#include "ui/motion.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace mivo;
using namespace mivo::test;

using RecordState = ExamRecorder::RecordState;

namespace {

// The development service on a free port, keeping what it is sent, and a signed-in client.
struct SignedIn {
    QString lastCode;
    dev::DevService service{
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [this](const QString&, const QString&, const QString& code) { lastCode = code; }};
    CoreApi api{service.baseUrl(), std::make_unique<MemorySecureStore>()};

    SignedIn() {
        service.keepRequests();
        const QString phone = QStringLiteral("09123456789");
        await(api.startOtp(phone));
        await(api.verifyOtp(phone, lastCode));
    }
};

// GStreamer lists no monitor of an output as an input. On the test command's own silent sound
// server (named by PULSE_SERVER) and without any input, a capture source over the default
// output's monitor is made for the test and removed again afterwards.
struct CaptureSource {
    QString module;

    CaptureSource() {
        if (!QMediaDevices::audioInputs().isEmpty() || qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            return;
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                     QStringLiteral("master=@DEFAULT_MONITOR@"),
                     QStringLiteral("source_name=mivo_exam_capture")});
        if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit ||
            pactl.exitCode() != 0)
            return;
        module = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
        // Qt picks the new source up from the device monitor; the test skips if it does not.
        (void)QTest::qWaitFor([] { return !QMediaDevices::audioInputs().isEmpty(); }, 5000);
    }
    ~CaptureSource() {
        if (!module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module});
    }
    CaptureSource(const CaptureSource&) = delete;
    CaptureSource& operator=(const CaptureSource&) = delete;
};

} // namespace

class TestExamSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Q_INIT_RESOURCE(mivo_assets);
        MivoMotion::setReduced(true);
    }

    void recordsAndUploadsASpokenAnswer();
    void playsAListeningClipToItsEnd();
};

void TestExamSound::recordsAndUploadsASpokenAnswer() {
    MediaBackend& backend = MediaBackend::current(); // picks the backend before any device query
    const CaptureSource capture;
    if (QMediaDevices::audioInputs().isEmpty())
        QSKIP("No sound server with a capture source is reachable.");
    const bool aacLc =
        std::unique_ptr<MicrophoneRecorder>(backend.createMicrophoneRecorder(nullptr))
            ->canEncodeAacLc();
    const QByteArray fileName = aacLc ? "answer.m4a" : "answer.wav";

    SignedIn client;
    ExamHost host(Qt::LeftToRight);
    QList<std::optional<QString>> assets;
    CoreApi* api = &client.api;
    auto* recorder = host.put(
        new ExamRecorder({.secondsLimit = 30,
                          .upload =
                              [api](QByteArray bytes, QString name) {
                                  return api->uploadTutoringFile(std::move(bytes), std::move(name),
                                                                 QStringLiteral("audio"), true);
                              },
                          .onAsset = [&assets](std::optional<QString> id) { assets.append(id); }}));

    QVERIFY(recorder->button()->activate());
    QTRY_VERIFY(recorder->state() == RecordState::recording || recorder->error());
    QVERIFY2(!recorder->error(), qPrintable(recorder->error().value_or(QString())));
    const QString folder = recorder->recordingFolder();
    // A second of sound once the pipeline runs (it may take a while to start on a busy
    // machine), then the button stops the recording, which is uploaded.
    auto* microphone = recorder->findChild<MicrophoneRecorder*>();
    QVERIFY(microphone);
    QTRY_VERIFY_WITH_TIMEOUT(microphone->elapsed() >= 1000, 60000);
    QVERIFY(recorder->button()->activate());
    QTRY_VERIFY_WITH_TIMEOUT(
        recorder->state() == RecordState::saved || recorder->state() == RecordState::failed, 30000);
    QCOMPARE(recorder->state(), RecordState::saved);
    QCOMPARE(assets.size(), 2);
    QVERIFY(!assets.last().value_or(QString()).isEmpty());
    QVERIFY(QDir(folder).isEmpty()); // nothing of the recording is left on disk

    QList<FakeRequest> uploads;
    for (const FakeRequest& request : client.service.requests())
        if (request.path() == "/api/v1/me/tutoring/uploads")
            uploads.append(request);
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads[0].query(), QByteArray("purpose=exam_answer"));
    QByteArray kind;
    std::optional<FakePart> file;
    for (const FakePart& part : uploads[0].parts()) {
        if (part.name == "kind")
            kind = part.body;
        else if (part.name == "file")
            file = part;
    }
    QCOMPARE(kind, QByteArray("audio"));
    QVERIFY(file);
    QCOMPARE(file->fileName, std::optional<QByteArray>(fileName));
    // Sound (a second of it is some 176 kB as WAV) in the container the name promises.
    QVERIFY2(file->body.size() > 20000, QByteArray::number(file->body.size()));
    if (aacLc)
        QCOMPARE(file->body.mid(4, 4), QByteArray("ftyp"));
    else
        QVERIFY(file->body.startsWith("RIFF") && file->body.mid(8, 4) == "WAVE");
}

void TestExamSound::playsAListeningClipToItsEnd() {
    MediaBackend::current();
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("No sound server with an output is reachable.");
    SignedIn client;
    const QList<LearnerEnrollment> enrollments = await(client.api.enrollments());
    QVERIFY(!enrollments.isEmpty());
    const QString enrollment = enrollments.first().id();
    CoreApi* api = &client.api;

    ExamHost host(Qt::RightToLeft);
    auto* player =
        host.put(new ExamListenPlayer({.clipAssetId = QStringLiteral("aud-hej"),
                                       .playLimit = 2,
                                       .loader = [api, enrollment](QString assetId) {
                                           return api->lessonMedia(enrollment, std::move(assetId));
                                       }}));
    QVERIFY(player->button()->activate());
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() || player->hasFailed(), 15000);
    QVERIFY(!player->hasFailed());
    QCOMPARE(player->used(), 1);
    QVERIFY(!player->mayPlay());
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 20000);
    QVERIFY(!player->hasFailed());
    QCOMPARE(player->left(), 1);
    QVERIFY(player->mayPlay()); // the next play waits for a tap
    QCOMPARE(player->used(), 1);
}

MIVO_GUARDED_TEST_MAIN(TestExamSound)
#include "tst_exam_sound.moc"
