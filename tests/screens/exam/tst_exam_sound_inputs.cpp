// The spoken-answer recorder and the listening player of the exam page, over scripted media.

#include "exam_host.h"
#include "focus_guard.h"
#include "held_loads.h"
#include "kit_rendering.h"
#include "language_tables.h"
#include "screens/exam/exam_listen_player.h"
#include "screens/exam/exam_recorder.h"
#include "scripted_media.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/motion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace mivo;
using namespace mivo::test;

using RecordState = ExamRecorder::RecordState;
using Asset = std::optional<QString>;

namespace {

// Uploads held until the test ends them; the file name of each stands where HeldLoads keeps an
// asset id.
struct Uploads {
    // Uploads are settled by index in the order they were called: succeed(0, id) or fail(0) ends
    // the first. The recorder hears of it through the event loop, so a test waits with
    // QTRY_COMPARE before it checks the outcome.
    HeldLoads<QString> held;
    // Filled as soon as the upload is called, so a test can check what was sent while that upload
    // is still held.
    QList<QByteArray> bytes;

    // The returned function keeps a pointer to this object, so the object must stay where it is
    // and outlive the recorder that holds the function. Calling upload() again gives another
    // function over the same two lists, which is how new inputs can be handed in without losing
    // track of earlier uploads.
    ExamUpload upload() {
        auto load = held.loader();
        return [this, load](QByteArray sent, QString fileName) {
            bytes.append(sent);
            return load(std::move(fileName));
        };
    }
};

// One recorder on a Persian page, its scripted microphone, its uploads and the answers it
// reported.
struct RecorderPage {
    // Declared ahead of host, as uploads is: both exist before the recorder is built and are still
    // there when host is destroyed.
    ScriptedMediaBackend media;
    Uploads uploads;
    ExamHost host{Qt::RightToLeft};
    QList<Asset> assets;
    // Some tests delete this themselves to act out the control going away. After that the pointer
    // dangles, and tap(), mic() and the other helpers must not be used.
    ExamRecorder* recorder;

    // With withUpload false the recorder gets an empty ExamUpload, which a test uses to reach the
    // failure where there is nothing to upload with. With hasAnswer true it starts in the saved
    // phase.
    explicit RecorderPage(int secondsLimit = 60, bool hasAnswer = false, bool withUpload = true) {
        recorder =
            host.put(new ExamRecorder({.secondsLimit = secondsLimit,
                                       .upload = withUpload ? uploads.upload() : ExamUpload(),
                                       .onAsset = [this](Asset id) { assets.append(id); },
                                       .hasAnswer = hasAnswer}));
    }

    // Usable before the first tap, because the microphone is made together with the control; tests
    // rely on this to set up its script first. It is released with the control, so a test that
    // deletes the recorder looks at media.recorders.last().isNull() instead.
    ScriptedMicrophoneRecorder& mic() { return *media.recorders.last(); }
    // Returns whether the button acted: false when the control is not enabled or while an answer
    // is being saved. The same tap starts a recording and stops it.
    bool tap() { return recorder->button()->activate(); }
    // The clock ticks every few milliseconds instead of every second.
    void hurryClock() {
        // The timer is looked up by its object name, so renaming it in the recorder makes this
        // dereference null. It may be called before a recording or during one. Elapsed time counts
        // ticks, not real time: at 5 ms a tick, a limit of 3 is reached after about 15 ms.
        recorder->findChild<QTimer*>(QStringLiteral("recordingClock"))->setInterval(5);
    }
    // Looks at visibility as well as text, so a saved note that exists but is hidden does not
    // count.
    bool savedRowShown() const {
        const auto notes = recorder->findChildren<DirectedText*>();
        return std::any_of(notes.cbegin(), notes.cend(), [](const DirectedText* note) {
            return note->isVisible() && note->text() == persian().text("examRecordingSaved");
        });
    }
    // Call this only once a recording has made the folder: QDir takes an empty path for the
    // working directory and would list that. A folder that is already gone gives an empty list
    // too.
    QStringList folderEntries() const {
        return QDir(recorder->recordingFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

// Whether the button has the primary fill (hovered or not: the pointer may rest on it).
bool filledPrimary(QWidget& button) {
    // One pixel stands for the whole fill: 12 pixels in from the left, at half height. An outlined
    // button shows another colour there. The label has to stay clear of that point, or a glyph
    // would be measured instead.
    const QImage image = button.grab().toImage();
    const QColor fill = image.pixelColor(12, image.height() / 2);
    return near(fill, MivoColors::blue) || near(fill, MivoColors::blueHover);
}

} // namespace

// Each test builds its own page, so nothing carries over from one row to the next. QTest pairs a
// slot with its table by name: the slot ending in _data runs first and fills the rows that the
// other fetches.
class TestExamSoundInputs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Resources linked in from a static library are not registered by themselves. The macro
        // must be used outside any namespace, which holds here because the class is in the global
        // one.
        Q_INIT_RESOURCE(mivo_assets);
        // The colour checks grab a button right after its state changes, so they rely on the fill
        // switching without a transition.
        MivoMotion::setReduced(true);
    }

    void clockReadsMinutesAndSeconds_data();
    void clockReadsMinutesAndSeconds();
    void startsIdleOrOnTheSavedAnswer_data();
    void startsIdleOrOnTheSavedAnswer();
    void recordsIntoAPrivateFolderAndUploads_data();
    void recordsIntoAPrivateFolderAndUploads();
    void failedSavingLeavesNoAnswerAndNoFile_data();
    void failedSavingLeavesNoAnswerAndNoFile();
    void withoutMicrophoneNothingIsRecorded_data();
    void withoutMicrophoneNothingIsRecorded();
    void startTheRecorderGaveUpOnKeepsNoFile_data();
    void startTheRecorderGaveUpOnKeepsNoFile();
    void goneDuringUploadCallsNothingAndLeavesNoFile();
    void goneWhileRecordingLeavesNoFile();
    void emptyAssetIdStillEndsSaved();
    void buttonActsOnlyWhenItMay();
    void keyboardStaysOnTheButton_data();
    void keyboardStaysOnTheButton();

    void playCountsOnceSoundHasStarted();
    void failedFetchOrPlayIsNotCounted_data();
    void failedFetchOrPlayIsNotCounted();
    void clipBreakingOffFreesTheButton();
    void firstLook_data();
    void firstLook();
    void playerGoesWithTheControl();
};

// ---- recorder ----

void TestExamSoundInputs::clockReadsMinutesAndSeconds_data() {
    // Minutes are not folded into hours: 125 is 2 minutes and 5 seconds, "2:05", while 3600 stays
    // "60:00". Only the seconds are padded to two digits.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing yet") << 0 << "0:00";
    QTest::newRow("seconds") << 7 << "0:07";
    QTest::newRow("last second of a minute") << 59 << "0:59";
    QTest::newRow("a minute") << 60 << "1:00";
    QTest::newRow("minutes and seconds") << 125 << "2:05";
    QTest::newRow("an hour in minutes") << 3600 << "60:00";
    // A negative limit really gets this far, since the recording label shows the limit as its
    // maximum. It has to read as zero there.
    QTest::newRow("a limit below zero") << -5 << "0:00";
}

void TestExamSoundInputs::clockReadsMinutesAndSeconds() {
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    QCOMPARE(ExamRecorder::clock(seconds), shown);
}

void TestExamSoundInputs::startsIdleOrOnTheSavedAnswer_data() {
    QTest::addColumn<bool>("hasAnswer");
    QTest::newRow("no answer yet") << false;
    QTest::newRow("an answer saved earlier") << true;
}

// hasAnswer alone decides the starting phase, and the label and the saved row follow from it. The
// button is filled in both cases; only a running recording turns it into an outline.
void TestExamSoundInputs::startsIdleOrOnTheSavedAnswer() {
    QFETCH(bool, hasAnswer);
    RecorderPage page(60, hasAnswer);
    QCOMPARE(page.recorder->state(), hasAnswer ? RecordState::saved : RecordState::idle);
    QCOMPARE(page.recorder->button()->label(),
             persian().text(hasAnswer ? "examRecordAgain" : "examRecord"));
    QCOMPARE(page.savedRowShown(), hasAnswer);
    QVERIFY(!page.recorder->error());
    QVERIFY(page.recorder->recordingFolder().isEmpty()); // nothing written before a recording
    QVERIFY(filledPrimary(*page.recorder->button()));
}

void TestExamSoundInputs::recordsIntoAPrivateFolderAndUploads_data() {
    QTest::addColumn<bool>("aacLc");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("byButton");
    // The elapsed count expected at the stop. It is 0 when the button ends the recording before
    // the first tick of the clock, and the number of ticks counted when the limit ends it.
    QTest::addColumn<int>("stoppedAt");
    QTest::addColumn<QString>("extension");
    QTest::newRow("AAC-LC, stopped by the button") << true << 60 << true << 0 << "m4a";
    QTest::newRow("WAV, stopped by the button") << false << 60 << true << 0 << "wav";
    QTest::newRow("AAC-LC, stopped at the limit") << true << 3 << false << 3 << "m4a";
    QTest::newRow("WAV, stopped at the limit") << false << 3 << false << 3 << "wav";
    // The limit is checked after a tick has been counted, so with a limit of 0 the clock goes from
    // 0 to 1 and stops there. Elapsed is therefore 1, not 0, and -4 behaves the same way.
    QTest::newRow("a limit of 0 stops at the first tick") << true << 0 << false << 1 << "m4a";
    QTest::newRow("a limit below 0 likewise") << false << -4 << false << 1 << "wav";
}

void TestExamSoundInputs::recordsIntoAPrivateFolderAndUploads() {
    QFETCH(bool, aacLc);
    QFETCH(int, limit);
    QFETCH(bool, byButton);
    QFETCH(int, stoppedAt);
    QFETCH(QString, extension);
    // Starts with a saved answer, so that the tap has a saved row to take away.
    RecorderPage page(limit, true);
    // The control already exists at this point, so the AAC-LC and WAV rows can only both hold if
    // the recorder asks what the microphone can encode after it was built, not in its constructor.
    page.mic().aacLc = aacLc;
    // The bytes differ by row, so the upload check below proves that the content of this very file
    // was sent.
    page.mic().recording = "spoken answer " + extension.toLatin1();

    QVERIFY(page.tap());
    QCOMPARE(page.recorder->state(), RecordState::recording);
    QCOMPARE(page.assets, QList<Asset>{std::nullopt}); // the saved answer is withdrawn at once
    QVERIFY(!page.savedRowShown());
    QCOMPARE(page.recorder->button()->label(),
             persian().text("examRecording", {{"time", ExamRecorder::clock(0)},
                                              {"max", ExamRecorder::clock(limit)}}));
    QVERIFY(!filledPrimary(*page.recorder->button())); // outline

    // The file lies in a folder of the recorder's own that only the learner may enter.
    const QFileInfo file(page.mic().startedWith);
    // Read after the tap, because the recorder has no folder until a recording starts.
    const QFileInfo folder(page.recorder->recordingFolder());
    QCOMPARE(file.absolutePath(), folder.absoluteFilePath());
    QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Masks out everything but the group and other bits and expects none of them set. The owner's
    // own bits are not checked.
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // Thirteen digits follow the prefix, as in exam-1234567890123.m4a. The extension goes into the
    // pattern unescaped, which works because neither m4a nor wav contains a special character.
    QVERIFY(
        QRegularExpression("^exam-\\d{13}\\." + extension + "$").match(file.fileName()).hasMatch());

    // Only the encoding follows what the microphone can do. Bit rate, sample rate, channels and
    // the processing switches must be the same for both containers.
    const RecordingConfig& config = page.mic().config;
    QCOMPARE(config.encoding, aacLc ? AudioEncoding::aacLc : AudioEncoding::wav);
    QCOMPARE(config.bitRate, 128000);
    QCOMPARE(config.sampleRate, 44100);
    QCOMPARE(config.channels, 2);
    QVERIFY(!config.autoGain && !config.echoCancellation && !config.noiseSuppression);
    QVERIFY(config.pauseOnInterruption);

    if (byButton) {
        QVERIFY(page.tap());
    } else {
        // Hurried only now, because the label check above needs the clock still at 0:00. Setting
        // the interval of a running QTimer restarts it with the new one, and QTRY_COMPARE runs the
        // event loop in which it ticks.
        page.hurryClock();
        QTRY_COMPARE(page.recorder->state(), RecordState::saving);
    }
    // Elapsed keeps its value after the stop, so it can be read while saving. The microphone is
    // stopped exactly once whether the button or the limit ended the recording.
    QCOMPARE(page.recorder->elapsed(), stoppedAt);
    QCOMPARE(page.mic().stops, 1);
    QCOMPARE(page.recorder->state(), RecordState::saving);
    QCOMPARE(page.recorder->button()->label(), persian().text("examUploading"));
    QVERIFY(!page.tap()); // no action while saving

    QCOMPARE(page.uploads.held.count(), 1);
    // The upload goes under a fixed name with the right extension; the name of the file on disk is
    // not passed on.
    QCOMPARE(page.uploads.held.assetId(0), "answer." + extension);
    QCOMPARE(page.uploads.bytes, QList<QByteArray>{"spoken answer " + extension.toLatin1()});
    QVERIFY(!file.exists()); // read into memory and gone before the upload ends
    QVERIFY(page.folderEntries().isEmpty());

    page.uploads.held.succeed(0, "upload-7");
    QTRY_COMPARE(page.recorder->state(), RecordState::saved);
    // The order matters: the withdrawal is reported at the start and the new id only once the
    // upload has succeeded.
    QCOMPARE(page.assets, (QList<Asset>{std::nullopt, QString("upload-7")}));
    QVERIFY(page.savedRowShown());
    QVERIFY(!page.recorder->error());
    QCOMPARE(page.recorder->button()->label(), persian().text("examRecordAgain"));
}

void TestExamSoundInputs::failedSavingLeavesNoAnswerAndNoFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the upload fails") << "upload";
    QTest::newRow("the recorder answers no file") << "no file";
    QTest::newRow("the file cannot be read") << "unreadable";
    QTest::newRow("no upload was handed in") << "no upload";
}

void TestExamSoundInputs::failedSavingLeavesNoAnswerAndNoFile() {
    QFETCH(QString, how);
    RecorderPage page(60, true, how != "no upload");
    page.mic().noFile = how == "no file";
    if (how == "unreadable")
        page.mic().recording.clear(); // nothing is written where the file should be

    QVERIFY(page.tap());
    // Noted while recording, because in the "no file" row the stop reports no path that could be
    // checked later.
    const QString path = page.mic().startedWith;
    QVERIFY(page.tap());
    // Only a failed upload has to be waited for. In the other three rows no upload is begun and
    // the recorder must already have failed when the second tap returns, so the state is compared
    // without waiting.
    if (how == "upload") {
        QCOMPARE(page.uploads.held.count(), 1);
        page.uploads.held.fail(0);
        QTRY_COMPARE(page.recorder->state(), RecordState::failed);
    } else {
        QCOMPARE(page.uploads.held.count(), 0);
    }
    QCOMPARE(page.recorder->state(), RecordState::failed);
    QCOMPARE(page.recorder->error(), persian().text("examRecordingFailed"));
    QCOMPARE(page.assets, QList<Asset>{std::nullopt}); // the earlier answer stays withdrawn
    QVERIFY(!page.savedRowShown());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(page.folderEntries().isEmpty());

    // The button records anew, and the message goes.
    QCOMPARE(page.recorder->button()->label(), persian().text("examRecord"));
    // Starting again is what clears the error, before anything has been saved.
    QVERIFY(page.tap());
    QCOMPARE(page.recorder->state(), RecordState::recording);
    QVERIFY(!page.recorder->error());
}

void TestExamSoundInputs::withoutMicrophoneNothingIsRecorded_data() {
    QTest::addColumn<bool>("inputDevice");
    QTest::addColumn<bool>("hasAnswer");
    QTest::newRow("no input device") << false << false;
    QTest::newRow("no input device, answer saved") << false << true;
    QTest::newRow("access refused") << true << false;
    QTest::newRow("access refused, answer saved") << true << true;
}

void TestExamSoundInputs::withoutMicrophoneNothingIsRecorded() {
    QFETCH(bool, inputDevice);
    QFETCH(bool, hasAnswer);
    RecorderPage page(60, hasAnswer);
    page.mic().inputDevice = inputDevice;
    // Access is refused in all rows, but without an input device the recorder must not even ask
    // for it, hence the count of 0 requests there.
    page.mic().granted = false;

    QVERIFY(page.tap());
    QCOMPARE(page.mic().accessRequests, inputDevice ? 1 : 0);
    QCOMPARE(page.mic().starts, 0);
    QCOMPARE(page.recorder->state(), hasAnswer ? RecordState::saved : RecordState::idle);
    QCOMPARE(page.recorder->error(), persian().text("examMicBlocked"));
    // Withdrawing the answer comes after access is granted. If it were reported as soon as the
    // button is tapped, a learner with a blocked microphone would lose an answer already saved.
    QCOMPARE(page.assets, QList<Asset>()); // the saved answer stays
    QCOMPARE(page.savedRowShown(), hasAnswer);
    QVERIFY(page.recorder->recordingFolder().isEmpty());

    // Every tap asks again and stays blocked.
    QVERIFY(page.tap());
    QCOMPARE(page.mic().starts, 0);
    QCOMPARE(page.recorder->error(), persian().text("examMicBlocked"));
}

void TestExamSoundInputs::startTheRecorderGaveUpOnKeepsNoFile_data() {
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("hasAnswer");
    QTest::newRow("given up later, answer saved") << false << true;
    QTest::newRow("given up later, no answer") << false << false;
    QTest::newRow("refused at once, answer saved") << true << true;
}

// The recorder reports that it could not record: the message shows, the clock stops, the
// partial file goes, and the phase is where it was, except that a saved answer the start
// withdrew is gone.
void TestExamSoundInputs::startTheRecorderGaveUpOnKeepsNoFile() {
    QFETCH(bool, atOnce);
    QFETCH(bool, hasAnswer);
    RecorderPage page(60, hasAnswer);
    // Hurried before the tap so that a clock left running by mistake would show: at 5 ms a tick,
    // the 30 ms wait near the end leaves room for several.
    page.hurryClock();
    page.mic().refuseStart = atOnce;
    QVERIFY(page.tap());
    const QString path = page.mic().startedWith;
    if (!atOnce) {
        QVERIFY(QFileInfo::exists(path));
        page.mic().failStart();
    }
    QCOMPARE(page.recorder->error(), persian().text("examMicBlocked"));
    // A start refused at once reports nothing, so the saved answer survives. A start that fails
    // later had already withdrawn it, and that is not undone.
    QCOMPARE(page.assets, atOnce ? QList<Asset>() : QList<Asset>{std::nullopt});
    // With a saved answer, a refusal at once returns to saved and a later failure ends idle.
    // Without one, the phase is idle either way.
    const bool answerLeft = hasAnswer && atOnce;
    QCOMPARE(page.recorder->state(), answerLeft ? RecordState::saved : RecordState::idle);
    QCOMPARE(page.savedRowShown(), answerLeft);
    QVERIFY(!QFileInfo::exists(path));
    QTest::qWait(30);
    QCOMPARE(page.recorder->elapsed(), 0); // the clock stopped with it
    // A recording that the microphone itself gave up on is not stopped a second time.
    QCOMPARE(page.mic().stops, 0);
}

void TestExamSoundInputs::goneDuringUploadCallsNothingAndLeavesNoFile() {
    auto page = std::make_unique<RecorderPage>(60);
    // Holds back the result of the stop until finish(), so the test sees the recorder saving while
    // the file has not been handed over yet.
    page->mic().holdStop = true;
    QVERIFY(page->tap());
    QVERIFY(page->tap());
    QCOMPARE(page->recorder->state(), RecordState::saving);
    // The folder and the path are copied now because both the recorder and its microphone are gone
    // by the time they are checked.
    const QString folder = page->recorder->recordingFolder();
    const QString path = page->mic().startedWith;
    page->mic().finish();
    QCOMPARE(page->uploads.held.count(), 1);

    // Only the control goes. The page stays alive, so the upload can still be ended and the list
    // of answers still shows whether anything was called.
    delete page->recorder;
    QVERIFY(page->media.recorders.last().isNull()); // released with the control
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(folder));
    page->uploads.held.succeed(0, "upload-late");
    // Lets the event loop deliver the late result. Without it the check below would pass even if
    // the recorder's callback were still connected.
    QTest::qWait(1);
    QCOMPARE(page->assets, QList<Asset>{std::nullopt}); // the late id reaches nobody
}

void TestExamSoundInputs::goneWhileRecordingLeavesNoFile() {
    RecorderPage page(60);
    page.hurryClock();
    QVERIFY(page.tap());
    // Must be read before the delete; the folder itself, not just the file in it, has to disappear
    // with the control.
    const QString folder = page.recorder->recordingFolder();
    QVERIFY(QFileInfo::exists(page.mic().startedWith));
    delete page.recorder;
    QVERIFY(page.media.recorders.last().isNull());
    QVERIFY(!QFileInfo::exists(folder));
    QTest::qWait(20); // no tick reaches the control that went
    // Deleting the control is not a stop: what was recorded so far is thrown away and not
    // uploaded.
    QCOMPARE(page.uploads.held.count(), 0);
}

void TestExamSoundInputs::emptyAssetIdStillEndsSaved() {
    RecorderPage page(60);
    QVERIFY(page.tap());
    QVERIFY(page.tap());
    // Success of the upload alone decides the saved phase. The id is passed on as it came, and an
    // empty one is still reported as an answer, unlike the nullopt that withdraws one.
    page.uploads.held.succeed(0, QString());
    QTRY_COMPARE(page.recorder->state(), RecordState::saved);
    QCOMPARE(page.assets, (QList<Asset>{std::nullopt, QString()}));
}

void TestExamSoundInputs::buttonActsOnlyWhenItMay() {
    RecorderPage page(60);
    page.recorder->setInputs({.secondsLimit = 60,
                              .enabled = false,
                              .upload = page.uploads.upload(),
                              .onAsset = [&page](Asset id) { page.assets.append(id); }});
    // A control that is not enabled does nothing at all on a tap, not even ask for the microphone.
    QVERIFY(!page.tap());
    QCOMPARE(page.mic().accessRequests, 0);

    // New inputs keep a recording under way.
    page.recorder->setInputs({.secondsLimit = 90,
                              .upload = page.uploads.upload(),
                              .onAsset = [&page](Asset id) { page.assets.append(id); }});
    QVERIFY(page.tap());
    page.recorder->setInputs({.secondsLimit = 90,
                              .upload = page.uploads.upload(),
                              .onAsset = [&page](Asset id) { page.assets.append(id); },
                              .hasAnswer = false});
    // hasAnswer false in the new inputs must not throw a running recording back to idle, and the
    // microphone must not be started a second time.
    QCOMPARE(page.recorder->state(), RecordState::recording);
    // The maximum comes from the inputs in force: 90 seconds read as 1:30.
    QCOMPARE(page.recorder->button()->label(),
             persian().text("examRecording", {{"time", "0:00"}, {"max", "1:30"}}));
    QCOMPARE(page.mic().starts, 1);
}

void TestExamSoundInputs::keyboardStaysOnTheButton_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << true;
    QTest::newRow("saving failed") << false;
}

void TestExamSoundInputs::keyboardStaysOnTheButton() {
    // Recorded from the keyboard: the button that spins while the answer goes up keeps the focus,
    // and the learner goes on from it (to record again) once the answer is saved or has failed.
    QFETCH(bool, saved);
    RecorderPage page;
    MivoButton* button = page.recorder->button();
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(page.recorder->state(), RecordState::recording);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(page.recorder->state(), RecordState::saving);
    // Qt moves the focus away from a widget that gets disabled, so the button has to refuse taps
    // while saving without being disabled. The window's focus widget is compared, which does not
    // depend on the window being active.
    QCOMPARE(page.host.window.focusWidget(), button);
    if (saved)
        page.uploads.held.succeed(0, "upload-7");
    else
        page.uploads.held.fail(0);
    QTRY_COMPARE(page.recorder->state(), saved ? RecordState::saved : RecordState::failed);
    QCOMPARE(page.host.window.focusWidget(), button);
}

// ---- listening player ----

namespace {

// Splits a play into steps that a test takes one at a time: the tap starts a fetch held in loads,
// succeed() hands the bytes to the scripted player, start() makes the sound begin, and complete()
// or fail() ends it.
struct PlayerPage {
    ScriptedMediaBackend media;
    HeldLoads<QByteArray> loads;
    ExamHost host{Qt::RightToLeft};
    ExamListenPlayer* player;

    explicit PlayerPage(int playLimit = 2, bool enabled = true) {
        player = host.put(new ExamListenPlayer({.clipAssetId = "aud-klockan",
                                                .playLimit = playLimit,
                                                .loader = loads.loader(),
                                                .enabled = enabled}));
    }
    bool tap() { return player->button()->activate(); }
    // There is no player until a first fetch has delivered its bytes, so wait for media.audio to
    // have an entry before calling this; last() on an empty list is invalid.
    ScriptedAudioPlayer& audio() { return *media.audio.last(); }
    QString note() const { return player->note()->text(); }
    QString playsLeft(int count) const {
        return persian().text("examPlaysLeft", {{"count", count}});
    }
};

QColor discFill(QWidget& button) {
    const QImage image = button.grab().toImage();
    // Measured near the left edge of the disc, away from the icon in its centre. Being a share of
    // the width it holds at any pixel ratio: x is 8 for a 56 pixel image and 16 for one of 112.
    return image.pixelColor(int(image.width() * 0.15), image.height() / 2);
}

} // namespace

void TestExamSoundInputs::playCountsOnceSoundHasStarted() {
    PlayerPage page(2);
    QCOMPARE(page.player->button()->label(), persian().text("examPlay"));
    QCOMPARE(page.player->button()->size(), QSize(56, 56));
    QVERIFY(near(discFill(*page.player->button()), MivoColors::blue));

    QVERIFY(page.tap());
    QVERIFY(page.player->isLoading());
    QVERIFY(!page.player->button()->isEnabled()); // no second fetch while one runs
    QCOMPARE(page.loads.count(), 1);
    QCOMPARE(page.loads.assetId(0), QString("aud-klockan"));
    page.loads.succeed(0, "clip");
    // The fetched bytes reach the control through the event loop, so the player appears only after
    // a wait.
    QTRY_COMPARE(page.media.audio.size(), 1);
    QCOMPARE(page.audio().plays, QList<QByteArray>{"clip"});
    // Bytes handed over are not yet a play.
    QCOMPARE(page.player->used(), 0);
    QCOMPARE(page.note(), page.playsLeft(2));

    page.audio().start();
    QVERIFY(page.player->isPlaying());
    QCOMPARE(page.player->used(), 1);
    QCOMPARE(page.note(), page.playsLeft(1));
    QVERIFY(!page.tap()); // inactive while it plays
    QVERIFY(near(discFill(*page.player->button()), MivoColors::surface));

    page.audio().complete();
    QVERIFY(!page.player->isPlaying());
    // The clip is fetched again for the second play, though the player object is kept. That is why
    // the load to settle next has index 1.
    QVERIFY(page.tap());
    page.loads.succeed(1, "clip");
    QTRY_COMPARE(page.audio().plays.size(), 2);
    QCOMPARE(page.media.audio.size(), 1); // the one player is reused
    page.audio().start();
    QCOMPARE(page.player->left(), 0);
    QCOMPARE(page.note(), persian().text("examNoPlaysLeft")); // as soon as the last play started
    page.audio().complete();
    QVERIFY(!page.tap()); // and it stays inactive
    // The refused tap started no fetch: the two loads are those of the two plays.
    QCOMPARE(page.loads.count(), 2);
    QCOMPARE(page.player->used(), 2);
}

void TestExamSoundInputs::failedFetchOrPlayIsNotCounted_data() {
    QTest::addColumn<bool>("fetchFails");
    QTest::newRow("the fetch fails") << true;
    QTest::newRow("the clip cannot be played") << false;
}

void TestExamSoundInputs::failedFetchOrPlayIsNotCounted() {
    QFETCH(bool, fetchFails);
    // With a single play allowed, a failure wrongly counted as a play would leave the button dead,
    // and the second try below could not start.
    PlayerPage page(1);
    QVERIFY(page.tap());
    if (fetchFails) {
        page.loads.fail(0);
    } else {
        page.loads.succeed(0, "not a sound");
        QTRY_COMPARE(page.media.audio.size(), 1);
        page.audio().fail();
    }
    QTRY_VERIFY(page.player->hasFailed());
    QVERIFY(!page.player->isLoading());
    QCOMPARE(page.player->used(), 0);
    QCOMPARE(page.note(), persian().text("examAudioFailed"));
    QVERIFY(page.player->button()->isEnabled()); // plays remain: try again

    QVERIFY(page.tap());
    QVERIFY(!page.player->hasFailed());
    QCOMPARE(page.loads.count(), 2);
    page.loads.succeed(1, "clip");
    QTRY_COMPARE(page.media.audio.size(), 1);
    // A failed fetch handed over no bytes, so the retry is the first play; a clip that could not
    // be played had already been handed over, so the retry is the second. In that row the player
    // already exists, so the line above does not wait and this one has to.
    QTRY_COMPARE(page.audio().plays.size(), fetchFails ? 1 : 2);
    page.audio().start();
    QCOMPARE(page.player->used(), 1);
    QCOMPARE(page.note(), persian().text("examNoPlaysLeft"));
}

// A clip that fails after it started was not heard: the play is given back, the failure is
// shown and the button does not stay on "playing".
void TestExamSoundInputs::clipBreakingOffFreesTheButton() {
    PlayerPage page(1);
    QVERIFY(page.tap());
    page.loads.succeed(0, "clip");
    QTRY_COMPARE(page.media.audio.size(), 1);
    page.audio().start();
    page.audio().fail();
    QVERIFY(!page.player->isPlaying());
    QVERIFY(page.player->hasFailed());
    // The count went from 0 to 1 at the start and is taken back by the failure, which makes the
    // only play available again.
    QCOMPARE(page.player->used(), 0);
    QCOMPARE(page.note(), persian().text("examAudioFailed"));
    QVERIFY(page.player->mayPlay());
    QVERIFY(page.tap());
    QCOMPARE(page.loads.count(), 2);
}

void TestExamSoundInputs::firstLook_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("mayPlay");
    QTest::newRow("plays left") << 3 << true << true;
    QTest::newRow("a limit of 0") << 0 << true << false;
    QTest::newRow("a limit below 0") << -1 << true << false;
    QTest::newRow("not enabled") << 2 << false << false;
}

void TestExamSoundInputs::firstLook() {
    QFETCH(int, limit);
    QFETCH(bool, enabled);
    QFETCH(bool, mayPlay);
    PlayerPage page(limit, enabled);
    QCOMPARE(page.player->mayPlay(), mayPlay);
    QCOMPARE(page.player->button()->isEnabled(), mayPlay);
    QVERIFY(
        near(discFill(*page.player->button()), mayPlay ? MivoColors::blue : MivoColors::surface));
    // The note follows the limit alone: a control that is not enabled, with a limit of 2, still
    // says that 2 plays are left.
    QCOMPARE(page.note(), limit > 0 ? page.playsLeft(limit) : persian().text("examNoPlaysLeft"));
    // The result of the tap is ignored on purpose; whether a fetch was started is what counts.
    page.tap();
    QCOMPARE(page.loads.count(), mayPlay ? 1 : 0);
}

void TestExamSoundInputs::playerGoesWithTheControl() {
    PlayerPage page(3);
    QVERIFY(page.tap());
    page.loads.succeed(0, "clip");
    QTRY_COMPARE(page.media.audio.size(), 1);
    page.audio().start();
    // Deleted in the middle of a play, when there is sound to stop.
    delete page.player;
    QVERIFY(page.media.audio.last().isNull()); // released, which stops the sound

    // Bytes that arrive after the control went make no player.
    PlayerPage late(3);
    QVERIFY(late.tap());
    delete late.player;
    // The held load outlives the control that asked for it, so it can still succeed. The short
    // wait after it gives the result its chance to arrive before the absence of a player is
    // checked.
    late.loads.succeed(0, "clip");
    QTest::qWait(1);
    QCOMPARE(late.media.audio.size(), 0);
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file;
// without it the class has no meta-object and does not link.
MIVO_GUARDED_TEST_MAIN(TestExamSoundInputs)
#include "tst_exam_sound_inputs.moc"
