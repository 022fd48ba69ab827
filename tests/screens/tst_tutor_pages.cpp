// The practice answer page and the submission page: what each shows for a submission's state,
// attaching files (kind, the size limit, the limit of five), sending (the empty answer, clearing
// the form, a page that went while the answer travelled), reporting a review, and the direction
// of the history's comments.

#include "accessibility_walk.h"
#include "await.h"
#include "fake_service.h"
#include "focus_guard.h"
#include "heard_step.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "scripted_file_picker.h"
#include "service_paths.h"
#include "settle.h"

#include "app/study_tracker.h"
#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "l10n/spoken_list.h"
#include "screens/tutor/submission_history_view.h"
#include "screens/tutor/submission_status_banner.h"
#include "screens/tutor/tutor_glyph.h"
#include "screens/tutor_practice_screen.h"
#include "screens/tutor_submission_screen.h"
#include "services/practice_attachment.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

// The table of commentDirection has a column of this type, and QTest's columns take types known to
// Qt's meta-type system. The macro has to stand at global scope, so it comes before the unnamed
// namespace.
Q_DECLARE_METATYPE(std::optional<Qt::LayoutDirection>)

namespace {

const QByteArray overviewPath = "/api/v1/me/tutoring";
// The "e1" in this path is the id enrollmentJson gives: the two change together, or the page's
// request for the roadmap finds no scripted reply.
const QByteArray roadmapPath = "/api/v1/enrollments/e1/roadmap";
const QByteArray uploadPath = "/api/v1/me/tutoring/uploads";
const QByteArray submitPath = "/api/v1/me/tutoring/submissions";
const QByteArray escalatePath = "/api/v1/me/tutoring/escalations";

// Derives from CoreApi only to be able to name its _saveTokens. A pointer to a member taken
// through the derived class still has CoreApi's own type, so it can be applied to the plain
// CoreApi of a fixture; no ApiAccess object is ever made.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The ids here are relied on elsewhere: "e1" in the roadmap's path and in the answer that is sent,
// "sv" in the page's arguments and in the address of a new attempt.
QJsonObject enrollmentJson() {
    return QJsonObject{{"id", "e1"}, {"course_id", "sv"}};
}

// Only the status and the overdue mark vary. The history stays one submitted entry whatever the
// status says, so a test that looks at the history's cards puts in its own. The id "ts1" has to
// match the path under which the submission's details are served.
QJsonObject submissionJson(const QString& status, bool overdue = false) {
    return QJsonObject{
        {"id", "ts1"},
        {"enrollment_id", "e1"},
        {"course_title", "Swedish"},
        {"node_key", "p1"},
        {"node_title", "Talk about your day"},
        {"status", status},
        {"overdue", overdue},
        {"history", QJsonArray{QJsonObject{{"revision", 1},
                                           {"kind", "submitted"},
                                           {"text", "Jag vaknar klockan sju."},
                                           {"asset_ids", QJsonArray{"f1", "f2", "f3"}}}}}};
}

// Without a submission the list is there but empty, which is how the service's answer looks for a
// learner who has sent nothing yet.
QJsonObject overviewJson(bool active, std::optional<QJsonObject> submission) {
    return QJsonObject{{"active", active},
                       {"balance", QJsonObject{{"available_minutes", 60}}},
                       {"settings", QJsonObject{{"review_target_hours", 48}}},
                       {"submissions", submission ? QJsonArray{*submission} : QJsonArray{}}};
}

// Gathers the toasts at any depth under the window. Tests compare the whole list, so a second
// toast, or a repeated one, fails them as surely as a missing one.
QStringList toastsOf(const QWidget& window) {
    QStringList messages;
    for (const MivoToast* toast : window.findChildren<MivoToast*>())
        messages << toast->message();
    return messages;
}

// The practice page of node "p1" of course "sv" over the fake service.
struct Practice {
    // The order of these members matters. The fixture is built from the fake service's address, so
    // the service comes first; members go in reverse, so the service also outlives the fixture
    // that talks to it.
    FakeService fake;
    ScreenFixture fixture;
    ScriptedFilePicker picker;
    QTemporaryDir folder;
    // A guarded pointer, because pageGoneWhileSending deletes the page itself: it then reads as
    // null, and the destructor knows there is no page left to delete.
    QPointer<TutorPracticeScreen> screen;

    // Static because it runs in the constructor's initialiser list, while the fixture is not yet
    // built. The session starts with the same enrollment that the service later answers with.
    static CannedState stateOf(const QString& service) {
        CannedState state;
        state.enrollments = {LearnerEnrollment::fromJson(enrollmentJson())};
        state.service = service;
        return state;
    }

    // Scripts the replies, signs in, and only then makes the page and shows it, so that its first
    // load already meets the right answers. It returns when that load is over, and a test can look
    // at the page at once. The node's title can be given for the tests that need a mixed one.
    explicit Practice(bool active = true, std::optional<QJsonObject> submission = std::nullopt,
                      const QString& nodeTitle = QStringLiteral("Talk about your day"))
        : fixture(stateOf(fake.baseUrl())) {
        fake.set("GET", paths::courses, FakeReply::json(QJsonArray{}));
        fake.set("GET", paths::enrollments,
                 FakeReply::json(QJsonObject{{"items", QJsonArray{enrollmentJson()}}}));
        // The roadmap holds the single node "p1", the one the page is opened for; its title is the
        // one the page is expected to show.
        fake.set("GET", roadmapPath,
                 FakeReply::json(
                     QJsonObject{{"enrollment", enrollmentJson()},
                                 {"nodes", QJsonArray{QJsonObject{{"key", "p1"},
                                                                  {"title", nodeTitle},
                                                                  {"summary", "Three sentences."},
                                                                  {"kind", "tutor_bonus"}}}}}));
        fake.set("GET", overviewPath, FakeReply::json(overviewJson(active, submission)));
        // The details are served only where the overview lists a submission.
        if (submission)
            fake.set("GET", "/api/v1/me/tutoring/submissions/ts1", FakeReply::json(*submission));
        // Each upload is answered with the same id, "asset-1", however many files go up. Tests
        // that attach several files therefore tell them apart by file name.
        fake.set("POST", uploadPath, FakeReply::json(QJsonObject{{"id", "asset-1"}}, 201));
        ApiAccess::signIn(fixture.api);
        screen = fixture.make<TutorPracticeScreen>(QStringLiteral("sv"), QStringLiteral("p1"));
        fixture.show(QSize(420, 800));
        settleIdle("the first load");
    }
    // The page goes first: its study time is reported as it goes, and answered before the client
    // goes.
    ~Practice() {
        // settleIdle can't succeed without a page, since a null page fails its condition. After a
        // test that deleted the page, only the wait for outstanding replies below is left to do.
        if (screen) {
            settleIdle("the page's requests");
            delete screen.data();
        }
        settle([this] { return noOutstandingReply(fixture.api); }, "the last report");
    }

    // Waits until the page has finished what it was doing. Quiet on the network is not enough by
    // itself: a file that is refused sends no request at all, and a step may be between two
    // requests. The page's own loading and busy marks cover those moments.
    void settleIdle(const char* what) {
        settle(
            [this] {
                // The page is checked for null before its marks are read, as it may be gone by the
                // time the condition runs.
                return noOutstandingReply(fixture.api) && screen && !screen->isLoading() &&
                       !screen->isBusy();
            },
            what);
    }

    // A file of the size in the page's folder, offered by the picker with the size it reports.
    void offer(const QString& name, qint64 size, std::optional<qint64> reported) {
        // The real size and the reported one are set apart on purpose, so a test can offer a file
        // whose picker reports nothing or reports too little. The file object closes as this
        // method returns, before attach lets the page read the file.
        const QString path = folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Resizing gives the file its length without the test having to write content, which keeps
        // the rows just over the size limit cheap.
        QVERIFY(file.resize(size));
        picker.files << PickedFile{.path = path, .name = name, .size = reported};
    }

    // Goes through the button as a learner would, so the file must have been offered first. It
    // returns for a refused file too, with the page's error set and nothing attached.
    void attach() {
        QVERIFY(screen->attachButton()->activate());
        settleIdle("the upload");
    }
};

// The submission page over the fake service.
struct Submission {
    // Declared before the fixture for the same reason as in Practice: the fixture takes its
    // address, and the service must outlive it.
    FakeService fake;
    ScreenFixture fixture;
    TutorSubmissionScreen* screen = nullptr;

    // With enrolled false the session starts without any enrollment while the submission still
    // names "e1". That is the case in which there is no course to make a new attempt in.
    explicit Submission(const QJsonObject& submission, bool enrolled = true)
        : fixture(CannedState{
              .enrollments =
                  enrolled ? QList<LearnerEnrollment>{LearnerEnrollment::fromJson(enrollmentJson())}
                           : QList<LearnerEnrollment>{},
              .service = fake.baseUrl()}) {
        fake.set("GET", "/api/v1/me/tutoring/submissions/ts1", FakeReply::json(submission));
        // Scripted for every page, though only a test that sends a report asks for it.
        fake.set("POST", escalatePath, FakeReply::json(QJsonObject{{"id", "x1"}}, 201));
        ApiAccess::signIn(fixture.api);
        screen = fixture.make<TutorSubmissionScreen>(QStringLiteral("ts1"));
        fixture.show(QSize(420, 800));
        // Both halves are needed: the submission has to have reached the page, and nothing else
        // the page asked for may still be on its way.
        settle([this] { return screen->submission() && noOutstandingReply(fixture.api); },
               "the submission");
    }
};

} // namespace

// Holds no fields, so tests and table rows share nothing through it: each test that needs a page
// or a fixture builds its own. A slot whose name ends in _data fills the table for the slot of the
// same name, which QTest then runs once for each row.
class TestTutorPages : public QObject {
    Q_OBJECT

private slots:
    void practiceByState_data();
    void practiceByState();
    void attachmentKindAndLimit_data();
    void attachmentKindAndLimit();
    void fiveAttachmentsAtMost();
    void eachRemoveButtonNamesItsFile();
    void emptyAnswerIsRefused();
    void sendClearsAndReloads();
    void pageGoneWhileSending();
    void keyboardGoesOnFromTheSendButton_data();
    void keyboardGoesOnFromTheSendButton();
    void keyboardStaysWithTheAttachments_data();
    void keyboardStaysWithTheAttachments();
    void submissionActions_data();
    void submissionActions();
    void bannerLines_data();
    void bannerLines();
    void commentDirection_data();
    void commentDirection();
    void historyCards();
    void mixedTitles_data();
    void mixedTitles();
};

// An empty status stands for no submission. The form and the banner are separate columns because
// neither follows from the other: changes asked for show both, and a plan that is not active shows
// neither.
void TestTutorPages::practiceByState_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("form");
    QTest::addColumn<bool>("banner");
    QTest::newRow("no submission yet") << true << "" << true << false;
    QTest::newRow("waiting for review") << true << "submitted" << false << true;
    QTest::newRow("approved") << true << "approved" << false << true;
    QTest::newRow("changes asked for") << true << "changes_requested" << true << true;
    QTest::newRow("plan not active") << false << "" << false << false;
}

void TestTutorPages::practiceByState() {
    QFETCH(bool, active);
    QFETCH(QString, status);
    QFETCH(bool, form);
    QFETCH(bool, banner);
    Practice page(active, status.isEmpty() ? std::nullopt : std::optional(submissionJson(status)));
    // What the page says about sending and what it shows have to agree: the answer field exists
    // exactly when an answer can be sent.
    QCOMPARE(page.screen->canSend(), form);
    QCOMPARE(page.screen->answerField() != nullptr, form);
    QCOMPARE(page.fixture.window.findChild<SubmissionStatusBanner*>() != nullptr, banner);
    // The title and the study tracker's inputs are the same in all five states, so time is put
    // down to the tutor and the course even where no answer can be sent.
    QCOMPARE(page.screen->title(), QStringLiteral("Talk about your day"));
    QCOMPARE(page.screen->tracker()->inputs().source, QStringLiteral("tutor"));
    QCOMPARE(page.screen->tracker()->inputs().courseId, QStringLiteral("sv"));
}

// An empty kind marks a file that must be refused. An empty reported size is a picker that can't
// tell how large the file is.
void TestTutorPages::attachmentKindAndLimit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<std::optional<qint64>>("reported");
    QTest::addColumn<QString>("kind");
    const qint64 limit = PracticeAttachment::mostBytes;
    // The limit itself is read whole (see the reading rules' test); the page takes the reading's
    // word for it and uploads what was read.
    QTest::newRow("audio in capitals")
        << "Answer.MP3" << qint64(10) << std::optional<qint64>() << "audio";
    QTest::newRow("picture") << "photo.HEIC" << qint64(10) << std::optional<qint64>(10) << "image";
    // A name without an extension is sent as an image: a file counts as audio only when its
    // extension says so.
    QTest::newRow("no extension") << "answer" << qint64(10) << std::optional<qint64>() << "image";
    // One byte over the limit, the smallest size that has to be refused.
    QTest::newRow("too large, reported") << "a.m4a" << limit + 1 << std::optional(limit + 1) << "";
    QTest::newRow("too large, size unknown")
        << "a.m4a" << limit + 1 << std::optional<qint64>() << "";
    // The picker claims one byte for a file that is really over the limit. The file must still be
    // refused, so the reported size can't be what the page finally goes by.
    QTest::newRow("too large, reported small")
        << "a.m4a" << limit + 1 << std::optional<qint64>(1) << "";
}

// One path for both outcomes: the file is offered and attached, then the requests the fake service
// received show whether it went up. A refused file must leave no request, no attachment and the
// size error; an accepted one is checked in the upload's parts and on the page.
void TestTutorPages::attachmentKindAndLimit() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(std::optional<qint64>, reported);
    QFETCH(QString, kind);
    Practice page;
    page.offer(name, size, reported);
    page.attach();
    // The lists are compared in order: the audio extensions first, then those of images.
    QCOMPARE(page.picker.asked.value(0),
             PracticeAttachment::audioExtensions() + PracticeAttachment::imageExtensions());
    const QList<FakeRequest> uploads = page.fake.requestsTo(uploadPath);
    if (kind.isEmpty()) {
        QVERIFY(uploads.isEmpty());
        QCOMPARE(page.screen->error(), persian().text(QStringLiteral("attachmentTooLarge")));
        QVERIFY(page.screen->attachments().isEmpty());
        return;
    }
    QCOMPARE(uploads.size(), 1);
    QByteArray sentKind;
    // Starts at -1, which no file's size can equal, so an upload without a "file" part fails the
    // comparison below.
    qsizetype sentBytes = -1;
    // The parts are found by name, so their order in the upload doesn't matter.
    for (const FakePart& part : uploads.first().parts()) {
        if (part.name == "kind")
            sentKind = part.body;
        if (part.name == "file")
            sentBytes = part.body.size();
    }
    QCOMPARE(sentKind, kind.toUtf8());
    // Counts the bytes that went up, not the size the picker reported: for "Answer.MP3" nothing
    // was reported, and 10 bytes must arrive.
    QCOMPARE(sentBytes, size);
    QCOMPARE(page.screen->attachments().size(), 1);
    QCOMPARE(page.screen->attachments().first().assetId, QStringLiteral("asset-1"));
    QCOMPARE(page.screen->attachments().first().audio, kind == u"audio");
    QVERIFY(!page.screen->error());
}

// Fills the page up to its limit, then takes one file away to see that attaching opens again.
void TestTutorPages::fiveAttachmentsAtMost() {
    Practice page;
    for (int i = 0; i < PracticeAttachment::mostFiles; ++i) {
        page.offer(QStringLiteral("a%1.ogg").arg(i), 4, 4);
        page.attach();
    }
    // Written as a number rather than as mostFiles, so a changed constant fails here and the
    // change has to be a deliberate one.
    QCOMPARE(page.screen->attachments().size(), 5);
    QVERIFY(!page.screen->attachButton()->isEnabled());
    // Removing index 1 takes "a1.ogg" out of a0 to a4. The later files move up, so index 1 then
    // holds "a2.ogg". There is no wait here: the removal must show at once.
    QVERIFY(page.screen->removeButtons().at(1)->activate());
    QCOMPARE(page.screen->attachments().size(), 4);
    QCOMPARE(page.screen->attachments().at(1).fileName, QStringLiteral("a2.ogg"));
    QVERIFY(page.screen->attachButton()->isEnabled());
}

// Heard alone, "Remove" beside each file would read alike: each names the file it removes.
void TestTutorPages::eachRemoveButtonNamesItsFile() {
    Practice page;
    // The first name has a digit in its extension, which wording in Persian might otherwise turn
    // into a Persian digit.
    const QStringList files{QStringLiteral("answer.m4a"), QStringLiteral("notes.png")};
    for (const QString& file : files) {
        page.offer(file, 4, 4);
        page.attach();
    }
    const QList<MivoIconButton*> removes = page.screen->removeButtons();
    QCOMPARE(removes.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name =
            QAccessible::queryAccessibleInterface(removes[i])->text(QAccessible::Name);
        // The file as it is written, its digits too.
        QVERIFY2(name.contains(files[i]), qPrintable(name));
        // The expected name is put together the way lists are spoken in Persian: the word for
        // removing, then the file.
        QCOMPARE(name, spokenList(persian().locale(), {persian().text("remove"), files[i]}));
    }
}

// Blanks count as no answer, and nothing is attached either. An attachment without text is enough,
// as pageGoneWhileSending sends just that.
void TestTutorPages::emptyAnswerIsRefused() {
    Practice page;
    page.screen->answerField()->setText(QStringLiteral("   "));
    // The signal is raised by hand, in place of a learner's typing. In sendClearsAndReloads it
    // alone carries the text to the page.
    emit page.screen->answerField()->textEdited(QStringLiteral("   "));
    QVERIFY(page.screen->sendButton()->activate());
    QCOMPARE(page.screen->error(), persian().text(QStringLiteral("answerRequired")));
    QVERIFY(page.fake.requestsTo(submitPath).isEmpty());
}

// Follows a whole send: an upload, the answer with its asset id, then the reload that swaps the
// form for the banner.
void TestTutorPages::sendClearsAndReloads() {
    Practice page;
    page.offer(QStringLiteral("voice.m4a"), 8, std::nullopt);
    page.attach();
    emit page.screen->answerField()->textEdited(QStringLiteral("  Hej!  "));
    // These replies are changed only now, after the first load: the page began without a
    // submission, and the reload after sending must find one that waits for review.
    page.fake.set("POST", submitPath, FakeReply::json(submissionJson("submitted"), 201));
    page.fake.set("GET", overviewPath,
                  FakeReply::json(overviewJson(true, submissionJson("submitted"))));
    page.fake.set("GET", "/api/v1/me/tutoring/submissions/ts1",
                  FakeReply::json(submissionJson("submitted")));
    // Kept to compare with later: sending has to move the session's revision on. Only the change
    // matters, not by how much.
    const int revision = page.fixture.session->revision();
    QVERIFY(page.screen->sendButton()->activate());
    page.settleIdle("the send and the reload");

    const QJsonObject sent = page.fake.requestsTo(submitPath).value(0).json().toObject();
    // The blanks around the typed "  Hej!  " are gone from what is sent.
    QCOMPARE(sent.value("text"), QJsonValue("Hej!"));
    QCOMPARE(sent.value("asset_ids"), QJsonValue(QJsonArray{"asset-1"}));
    QCOMPARE(sent.value("enrollment_id"), QJsonValue("e1"));
    QVERIFY(page.fixture.session->revision() != revision);
    QVERIFY(page.screen->attachments().isEmpty());
    QCOMPARE(toastsOf(page.fixture.window),
             QStringList{persian().text(QStringLiteral("sentToTutor"))});
    // Waiting for the review: banner and history, no form.
    QVERIFY(!page.screen->canSend());
    QVERIFY(page.fixture.window.findChild<SubmissionStatusBanner*>());
}

// The answer to a send arrives when the page that asked for it is already deleted. The reply is
// parked at the service, so the test decides the moment.
void TestTutorPages::pageGoneWhileSending() {
    Practice page;
    page.offer(QStringLiteral("voice.m4a"), 8, 8);
    page.attach();
    page.fake.set("POST", submitPath, FakeReply::json(submissionJson("submitted"), 201).parked());
    QVERIFY(page.screen->sendButton()->activate());
    // Deleting the page before the service holds the request would test a send that never got
    // there.
    settle([&] { return page.fake.heldCount() == 1; }, "the answer to arrive");
    delete page.screen.data();
    // Read after the page is gone, so whatever its going does to the session is not taken for an
    // effect of the late answer.
    const int revision = page.fixture.session->revision();
    page.fake.releaseHeld();
    // settleIdle is no use here, as it needs a living page; only the client's replies are waited
    // for.
    settle([&] { return noOutstandingReply(page.fixture.api); }, "the late answer");
    // Nothing of the page is touched and nothing else happens.
    QCOMPARE(page.fixture.session->revision(), revision);
    QVERIFY(toastsOf(page.fixture.window).isEmpty());
}

void TestTutorPages::keyboardGoesOnFromTheSendButton_data() {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("sent") << true;
    QTest::newRow("refused") << false;
}

// Sent from the keyboard, the answer's form goes: the keyboard goes to the status that took its
// place, which is heard once, as it takes the focus, with nothing heard on the way while the page
// loads again. A refused answer keeps the form, and the keyboard goes back to the send button.
void TestTutorPages::keyboardGoesOnFromTheSendButton() {
    QFETCH(bool, accepted);
    Practice page;
    // Keyboard focus is dependable only in an active window, so the test waits for that before it
    // sets the focus.
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    emit page.screen->answerField()->textEdited(QStringLiteral("Hej!"));
    if (accepted) {
        page.fake.set("POST", submitPath, FakeReply::json(submissionJson("submitted"), 201));
        page.fake.set("GET", overviewPath,
                      FakeReply::json(overviewJson(true, submissionJson("submitted"))));
        page.fake.set("GET", "/api/v1/me/tutoring/submissions/ts1",
                      FakeReply::json(submissionJson("submitted")));
    } else {
        // The refused row changes only the answer to the send. The replies for loading stay as
        // they were, without a submission, so the form remains.
        page.fake.set("POST", submitPath,
                      FakeReply::json(QJsonObject{{"code", "server_error"}}, 500));
    }
    // A guarded pointer, since an accepted answer takes the form away and this button with it. The
    // comparisons further down must not meet a dangling one.
    const QPointer<MivoButton> send = page.screen->sendButton();
    send->setFocus(Qt::TabFocusReason);
    // Listening starts after the send button has been given the focus, so that first step is not
    // counted among what is heard.
    FocusGuard::listen();
    EventRecorder recorder;
    QTest::keyClick(send, Qt::Key_Space);
    page.settleIdle("the send");
    QWidget* focus = QApplication::focusWidget();
    // A screen reader hears where the keyboard lands, once, and nothing on the way (not the top
    // bar's Back while the page loads again); the send button pressed, kept, is heard no more.
    const auto heardOnce = [&send](QWidget* landing) {
        QTRY_COMPARE(MivoFocusScope::recovering(), 0);
        // That something is not heard can't be waited for, so a short pause gives a late
        // announcement time to turn up before the check.
        QTest::qWait(50);
        // Landing on the button that was pressed means nothing new may be told, so the expected
        // list is empty; any other landing is told exactly once.
        const QString wrong =
            heardStepFault(landing == send ? QList<Told>() : QList<Told>{landing});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    };
    if (!accepted) {
        QVERIFY(page.screen->error());
        QTRY_COMPARE(QApplication::focusWidget(), page.screen->sendButton());
        heardOnce(page.screen->sendButton());
        return;
    }
    auto* banner = page.fixture.window.findChild<SubmissionStatusBanner*>();
    QVERIFY(banner);
    // The focus is read again at each try, as it may still be moving. It may land on the banner
    // itself or on something inside it.
    QTRY_VERIFY2((focus = QApplication::focusWidget()) &&
                     (focus == banner || banner->isAncestorOf(focus)),
                 focus ? focus->metaObject()->className() : "nowhere");
    heardOnce(focus);
    // A failed check inside the lambda returns from the lambda alone, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(focus);
    QVERIFY(node->text(QAccessible::Name).contains(banner->statusText()));
    // Heard: each node that took the focus, and each alert shown.
    int heard = 0;
    for (const RecordedEvent& event : EventRecorder::events()) {
        const bool spoken =
            event.type == QAccessible::Focus ||
            (event.type == QAccessible::ObjectShow && event.role == QAccessible::AlertMessage);
        // Adds one for each event that speaks the status. A banner both shown as an alert and
        // given the focus would count two, and the learner would hear the same line twice.
        heard += spoken && event.name.contains(banner->statusText());
    }
    QCOMPARE(heard, 1);
}

// The stop names the button the keyboard should end on: the attach button, or the remove button of
// the newest file. With four files attached before, the fifth reaches the limit, which is why only
// that row ends on a remove button.
void TestTutorPages::keyboardStaysWithTheAttachments_data() {
    QTest::addColumn<int>("attachedBefore");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("stop");
    QTest::newRow("attached") << 0 << qint64(8) << "attach";
    QTest::newRow("too large") << 0 << PracticeAttachment::mostBytes + 1 << "attach";
    // The last file takes the attach button away: the keyboard goes to the row that appeared.
    QTest::newRow("last file") << PracticeAttachment::mostFiles - 1 << qint64(8) << "remove";
}

// A file attached from the keyboard: the page is built anew around it, and the keyboard stays
// where the learner was, not on the page's first stop, nor passing there on the way.
void TestTutorPages::keyboardStaysWithTheAttachments() {
    QFETCH(int, attachedBefore);
    QFETCH(qint64, size);
    QFETCH(QString, stop);
    Practice page;
    for (int i = 0; i < attachedBefore; ++i) {
        page.offer(QStringLiteral("a%1.ogg").arg(i), 4, 4);
        page.attach();
    }
    page.fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.fixture.window));
    page.offer(QStringLiteral("voice.m4a"), size, std::nullopt);
    // Remembers the very button that was pressed, to tell later whether the page kept it. A new
    // button in its place would be a new landing, and would have to be heard.
    const QPointer<MivoButton> attach = page.screen->attachButton();
    attach->setFocus(Qt::TabFocusReason);
    FocusGuard::listen();
    QTest::keyClick(attach, Qt::Key_Space);
    page.settleIdle("the upload");
    // Looked up only after the upload, when the page has its final buttons. The cast gives both
    // branches one common pointer type.
    QWidget* expected = stop == u"attach" ? static_cast<QWidget*>(page.screen->attachButton())
                                          : page.screen->removeButtons().last();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    // Heard: where the keyboard lands, once (the attach button pressed, kept, no more); nothing on
    // the way while the file goes up, not the top bar's Back.
    QTRY_COMPARE(MivoFocusScope::recovering(), 0);
    QTest::qWait(50);
    // The same rule as after sending: silence if the pressed button kept the keyboard, one
    // announcement if it moved to another.
    const QString wrong =
        heardStepFault(expected == attach ? QList<Told>() : QList<Told>{expected});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// An empty reportTitle means there is no report button. The title is a key into the app's texts,
// while the kind is the word the service receives.
void TestTutorPages::submissionActions_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<QString>("reportTitle");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("newAttempt");
    QTest::newRow("waiting") << "submitted" << false << true << ""
                             << "" << false;
    // Being overdue is what makes a waiting submission reportable; the row above, with the same
    // status but not late, offers no report.
    QTest::newRow("late") << "submitted" << true << true << "reportOverdue"
                          << "overdue_review" << false;
    QTest::newRow("approved") << "approved" << false << true << "reportUnsatisfied"
                              << "unsatisfactory_review" << false;
    QTest::newRow("changes") << "changes_requested" << false << true << "reportUnsatisfied"
                             << "unsatisfactory_review" << true;
    // Without the enrollment the new attempt is gone, but the review can still be reported.
    QTest::newRow("changes, not enrolled")
        << "changes_requested" << false << false << "reportUnsatisfied"
        << "unsatisfactory_review" << false;
}

// Takes the new attempt first and then the report, on the same page. The report is followed from
// its button through the dialog to the request the service received and the toast that confirms
// it.
void TestTutorPages::submissionActions() {
    QFETCH(QString, status);
    QFETCH(bool, overdue);
    QFETCH(bool, enrolled);
    QFETCH(QString, reportTitle);
    QFETCH(QString, kind);
    QFETCH(bool, newAttempt);
    Submission page(submissionJson(status, overdue), enrolled);
    QCOMPARE(page.screen->newAttemptButton() != nullptr, newAttempt);
    if (newAttempt) {
        QVERIFY(page.screen->newAttemptButton()->activate());
        // The address is made of the enrollment's course and the submission's node, "sv" and "p1".
        QCOMPARE(page.fixture.uri(), QStringLiteral("/courses/sv/practice/p1"));
    }
    QCOMPARE(page.screen->reportButton() != nullptr, !reportTitle.isEmpty());
    if (reportTitle.isEmpty())
        return;
    QVERIFY(page.screen->reportButton()->activate());
    // The dialog need not be there as soon as the button returns, so it is waited for before
    // anything in it is looked up.
    settle([&] { return page.fixture.window.findChild<MivoDialogBody*>() != nullptr; },
           "the report dialog");
    auto* dialog = page.fixture.window.findChild<MivoDialogBody*>();
    QVERIFY(dialog->findChild<MivoTextField*>());
    bool titled = false;
    // The title is looked for among all the dialog's texts, so the test doesn't depend on where
    // the dialog puts it.
    for (const DirectedText* text : dialog->findChildren<DirectedText*>())
        titled = titled || text->text() == persian().text(reportTitle);
    QVERIFY(titled);
    dialog->findChild<MivoTextField*>()->setText(QStringLiteral("  Too slow  "));
    for (MivoButton* button : dialog->findChildren<MivoButton*>()) {
        // The send button is known by its label, as the dialog holds other buttons too or may come
        // to.
        if (button->label() == persian().text(QStringLiteral("send")))
            QVERIFY(button->activate());
    }
    settle(
        [&] {
            // The request count comes first: before the report has left, there may be no
            // outstanding reply either, and the wait would end too early.
            return page.fake.requestsTo(escalatePath).size() == 1 &&
                   noOutstandingReply(page.fixture.api);
        },
        "the report");
    const QJsonObject sent = page.fake.requestsTo(escalatePath).first().json().toObject();
    QCOMPARE(sent.value("kind"), QJsonValue(kind));
    // Trimmed like an answer: the message was typed with blanks on both sides.
    QCOMPARE(sent.value("message"), QJsonValue("Too slow"));
    QCOMPARE(sent.value("submission_id"), QJsonValue("ts1"));
    QCOMPARE(toastsOf(page.fixture.window),
             QStringList{persian().text(QStringLiteral("reportSent"))});
}

// The due date matters only while the review is waited for: with one the banner promises a review,
// without one it just names the status. Approved and changes asked for keep their own lines though
// they have a date. Teal is left to the states that ask nothing of the learner and are not late.
void TestTutorPages::bannerLines_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("overdue");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QString>("detailKey");
    QTest::addColumn<bool>("tealGlyph");
    QTest::newRow("waiting, due") << "submitted" << false << true << "waitingForReview" << true;
    QTest::newRow("waiting, no date") << "submitted" << false << false << "statusSubmitted" << true;
    QTest::newRow("late") << "submitted" << true << false << "statusOverdue" << false;
    QTest::newRow("approved") << "approved" << false << true << "practiceApproved" << true;
    QTest::newRow("changes") << "changes_requested" << false << true << "tryAgainBelow" << false;
}

void TestTutorPages::bannerLines() {
    QFETCH(QString, status);
    QFETCH(bool, overdue);
    QFETCH(bool, due);
    QFETCH(QString, detailKey);
    QFETCH(bool, tealGlyph);
    QJsonObject json = submissionJson(status, overdue);
    if (due)
        json.insert("due_at", "2026-03-22T10:00:00Z");
    ScreenFixture fixture;
    // The window is the banner's parent, yet the banner lives on the stack. Declared after the
    // fixture, it goes first and leaves its parent in time; the other way round the window would
    // delete an object it doesn't own.
    SubmissionStatusBanner banner(TutorSubmission::fromJson(json), persian(), &fixture.window);
    // A text may hold a placeholder in braces for the date. Only the part before the first "{" is
    // compared, so the test needn't know how dates are written; a text without braces is compared
    // whole.
    QVERIFY(banner.detailText().startsWith(persian().text(detailKey).section(u'{', 0, 0)));
    QCOMPARE(banner.glyph()->color() == MivoColors::teal, tealGlyph);
}

// The first letter with a direction of its own decides. In "12 سلام" the digits and the space are
// passed over and the Persian letter gives right to left; in "«Åh» خوب" the mark is passed over
// and Å gives left to right. Without any letter there is no direction to give.
void TestTutorPages::commentDirection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Qt::LayoutDirection>>("direction");
    QTest::newRow("digits, then Persian") << "12 سلام" << std::optional(Qt::RightToLeft);
    QTest::newRow("Latin, then Persian") << "Hej سلام" << std::optional(Qt::LeftToRight);
    QTest::newRow("accented Latin first") << "«Åh» خوب" << std::optional(Qt::LeftToRight);
    QTest::newRow("digits and marks only") << "12, 3!" << std::optional<Qt::LayoutDirection>();
}

void TestTutorPages::commentDirection() {
    QFETCH(QString, text);
    QFETCH(std::optional<Qt::LayoutDirection>, direction);
    QCOMPARE(SubmissionHistoryView::commentDirection(text), direction);
}

// Builds the history view alone, without a page or a service. Both entries carry revision 1, so
// the two cards expected below also show that entries of one revision are not merged.
void TestTutorPages::historyCards() {
    QJsonObject json = submissionJson("changes_requested");
    // Inserting under a key that exists replaces its value, so the entry from submissionJson is
    // gone.
    json.insert("history",
                QJsonArray{QJsonObject{{"revision", 1}, {"kind", "submitted"}, {"text", "   "}},
                           QJsonObject{{"revision", 1},
                                       {"kind", "changes_requested"},
                                       {"text", "Bra!"},
                                       {"asset_ids", QJsonArray{"a", "b", "c"}}}});
    ScreenFixture fixture;
    SubmissionHistoryView history(TutorSubmission::fromJson(json), persian(), &fixture.window);
    QCOMPARE(history.cards().size(), 2);
    // Blanks only: no comment.
    QVERIFY(!history.cards().at(0)->findChild<DirectedText*>(QStringLiteral("comment")));
    // Found by object name, as the card holds other texts of the same type.
    const DirectedText* comment =
        history.cards().at(1)->findChild<DirectedText*>(QStringLiteral("comment"));
    QVERIFY(comment);
    // A Latin comment runs left to right in the Persian interface.
    QCOMPARE(comment->textDirection(), Qt::LeftToRight);
    bool counted = false;
    // The count is expected as the app words it, with n as 3 for the assets "a", "b" and "c".
    for (const DirectedText* text : history.cards().at(1)->findChildren<DirectedText*>())
        counted = counted || text->text() == persian().text(QStringLiteral("attachmentsCount"),
                                                            {{QStringLiteral("n"), 3}});
    QVERIFY(counted);
}

void TestTutorPages::mixedTitles_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("practice") << "practice";
    QTest::newRow("submission") << "submission";
}

// A lesson's or course's title that mixes Swedish and Persian is laid out on both pages as on
// every other screen (displayTitle), in both languages.
void TestTutorPages::mixedTitles() {
    QFETCH(QString, page);
    const QString node = QStringLiteral("Prata med läraren: گفت‌وگو با استاد");
    const QString course = QStringLiteral("Svenska: سوئدی برای فارسی‌زبانان");
    QJsonObject json = submissionJson("submitted");
    json.insert("node_title", node);
    json.insert("course_title", course);
    // Only one of the two pages is built for a row; the other pointer stays null and serves below
    // to tell which page is under test.
    std::unique_ptr<Practice> practice;
    std::unique_ptr<Submission> submission;
    if (page == u"practice")
        practice = std::make_unique<Practice>(true, json, node);
    else
        submission = std::make_unique<Submission>(json);
    ScreenFixture& fixture = practice ? practice->fixture : submission->fixture;
    // Looks for the exact text anywhere in the window, so a title shown as it came, without
    // displayTitle's treatment, is not found where the two differ.
    const auto shown = [&fixture](const QString& text) {
        for (const DirectedText* each : fixture.window.findChildren<DirectedText*>()) {
            if (each->text() == text)
                return true;
        }
        return false;
    };
    for (const AppStrings* strings : {&persian(), &english()}) {
        fixture.setDirection(strings == &persian() ? Qt::RightToLeft : Qt::LeftToRight);
        // Lets the page take in the new direction and language before its texts are looked up.
        QCoreApplication::processEvents();
        QVERIFY2(shown(displayTitle(node, *strings)), qPrintable(strings->languageCode()));
        // The course's title is expected on the submission page only; the practice page is checked
        // for the lesson's title alone.
        if (submission)
            QVERIFY2(shown(displayTitle(course, *strings)), qPrintable(strings->languageCode()));
    }
}

// The include below it is needed because the test class, with its Q_OBJECT, is declared in a
// source file: it brings in the meta-object code moc makes for the class, without which the
// program doesn't link.
MIVO_GUARDED_TEST_MAIN(TestTutorPages)
#include "tst_tutor_pages.moc"
