/*
 * Runs the update controller over a scripted updater and checks its phases, the calls it makes,
 * the failures it passes on and the release notes it shows after an update. Updates bundles the
 * controller with a temporary folder and records each change notification; tests set offers,
 * failures or held calls in the shared script, start a check or an install, then compare the
 * record. A check leads from checking to available and, where allowed, through downloading to
 * ready, which an install starts from. The last test puts the controller behind the top bar's
 * badge and follows failures to the toasts.
 */
#include "app/mivo_screen.h"
#include "app/mivo_top_bar.h"
#include "app/update_controller.h"
#include "await.h"
#include "focus_guard.h"
#include "frame_host.h"
#include "scripted_updater.h"
#include "settle.h"
#include "ui/kit/mivo_toast.h"
#include "ui/update_badge.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using namespace mivo;
using namespace mivo::test;

// Lets the phase be a column of a data-driven test and be read back with QFETCH. The macro has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(UpdatePhase)

namespace {

// A controller over a scripted updater, with a folder for the archive, the preferences and the
// release notes, and a record of every phase it went through.
struct Updates {
    // Constructed first because the preferences and the archive path lie inside it, and removed
    // last, after the controller and the settings are gone.
    QTemporaryDir folder;
    QSettings preferences{folder.filePath(QStringLiteral("p.ini")), QSettings::IniFormat};
    // Shared with the updater inside the controller, so a test can change its behaviour and read
    // its calls at any time, even after the controller has been destroyed.
    std::shared_ptr<UpdateScript> script = std::make_shared<UpdateScript>();
    std::unique_ptr<UpdateController> controller;
    QList<UpdatePhase> phases;
    QList<double> progress;
    // Counts every notification, whether it brought a new phase or only progress.
    int notifications = 0;

    Updates() {
        script->archive = folder.filePath(QStringLiteral("Mivo.zip"));
        controller = std::make_unique<UpdateController>(ScriptedUpdater::make(script), nullptr);
        controller->setPreferences(preferences);
        // The controller is also the context object, so the connection ends with it and the lambda
        // cannot run once the pointer it reads through is reset.
        QObject::connect(controller.get(), &UpdateController::changed, controller.get(), [this] {
            ++notifications;
            // A notification that repeats the last phase is taken as progress. After
            // phases.clear() the next one is recorded as a phase in any case, so an empty list
            // then means that there was no notification at all.
            if (phases.isEmpty() || phases.last() != controller->phase())
                phases << controller->phase();
            else
                progress << controller->progress();
        });
    }

    // An offer of `version` whose archive the download leaves on disk.
    void offer(const QString& version) {
        script->offer = scriptedOffer(version);
        writeArchive();
    }
    void writeArchive() {
        QFile archive(script->archive);
        // On failure the macro returns from this helper only; the calling test goes on.
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write("zip");
    }

    // The language is fixed, which is why the recorded call reads "check fa". Tests that need to
    // look in while a check is running use Started instead.
    void check(bool manual = false) { await(controller->check(QStringLiteral("fa"), manual)); }
    // The result is empty when the install went through or there was nothing to do; otherwise it
    // is the key of the message for the learner.
    std::optional<QString> install() { return await(controller->install()); }
    // Found and downloaded `version`; the record starts afresh.
    void ready(const QString& version) {
        // The lists of phases and calls are emptied, but progress and notifications are not. Since
        // the installed version was already asked here, no "version" call appears in the calls
        // recorded later.
        offer(version);
        check();
        QCOMPARE(controller->phase(), UpdatePhase::ready);
        phases.clear();
        script->calls.clear();
    }

    // Writes one file per version, with the single English note "In 1.10.0" for version 1.10.0, so
    // that a test can tell whose notes it received.
    void addNotes(const QString& version) {
        QDir(folder.path()).mkpath(QStringLiteral("assets/release-notes"));
        QFile file(folder.filePath(QStringLiteral("assets/release-notes/%1.json").arg(version)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"en", QJsonArray{"In " + version}}}).toJson());
    }
    std::optional<ReleaseEntry> whatsNew() {
        return await(controller->takeWhatsNew(
            AssetSource(folder.filePath(QStringLiteral("assets"))), QStringLiteral("en")));
    }
};

using Phases = QList<UpdatePhase>;

} // namespace

// Apart from the test without an updater and the one with the top bar, each test makes its own
// Updates, so neither scripts nor preferences carry over. Slots ending in _data fill the rows for
// the slot of the same name.
class TestUpdateController : public QObject {
    Q_OBJECT

private slots:
    void backgroundCheckDownloadsTheOffer();
    void offersThatWaitForTheLearner_data();
    void offersThatWaitForTheLearner();
    void sameVersionDownloadedGoesStraightToReady();
    void archiveGoneIsDownloadedAgain();
    void noOfferClearsTheOffer();
    void checkFailures_data();
    void checkFailures();
    void installsInPlace();
    void installFailures_data();
    void installFailures();
    void installFailureOfAnotherKindLeavesNothingBusy();
    void fallbackLastsUntilAnotherVersion();
    void browserInstall();
    void busyPhasesIgnoreChecksAndInstalls();
    void disposedDuringACheckStaysQuiet();
    void controllerGoneDuringWork_data();
    void controllerGoneDuringWork();
    void scheduledChecks();
    void scheduledCheckFailuresStayInside();
    void withoutUpdaterNothingHappens();
    void whatsNewOnceAfterAnUpdate_data();
    void whatsNewOnceAfterAnUpdate();
    void whatsNewFailuresGiveNothing();
    void topBarBadgeInstallsAndShowsTheFailure();
};

void TestUpdateController::backgroundCheckDownloadsTheOffer() {
    Updates updates;
    updates.offer(QStringLiteral("2.0.0"));
    updates.check();
    QCOMPARE(updates.phases, (Phases{UpdatePhase::checking, UpdatePhase::available,
                                     UpdatePhase::downloading, UpdatePhase::ready}));
    // Both values came while the phase stayed at downloading, so they are recorded as progress and
    // not as phases.
    QCOMPARE(updates.progress, (QList<double>{0.5, 1.0}));
    QCOMPARE(updates.controller->offer()->version(), QStringLiteral("2.0.0"));
    QVERIFY(updates.controller->installsItself());
    QCOMPARE(updates.script->calls, (QStringList{"version", "check fa", "download 2.0.0"}));

    // The installed version is asked once.
    updates.script->offer = scriptedOffer(QStringLiteral("2.1.0"));
    // The archive of 2.0.0 is no use for 2.1.0, so the second check downloads again and the count
    // goes to 2.
    updates.check();
    QCOMPARE(updates.script->count(QStringLiteral("version")), 1);
    QCOMPARE(updates.controller->offer()->version(), QStringLiteral("2.1.0"));
    QCOMPARE(updates.script->count(QStringLiteral("download")), 2);
}

// Each row switches off one of two conditions for a background download: the updater can install
// by itself, and it may download in the background. Missing either, the check stops at available.
void TestUpdateController::offersThatWaitForTheLearner_data() {
    QTest::addColumn<bool>("installsItself");
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("not self-installable") << false << true;
    QTest::newRow("no background downloads") << true << false;
}

void TestUpdateController::offersThatWaitForTheLearner() {
    QFETCH(bool, installsItself);
    QFETCH(bool, inBackground);
    Updates updates;
    updates.script->installsItself = installsItself;
    updates.script->downloadsInBackground = inBackground;
    updates.offer(QStringLiteral("2.0.0"));
    updates.check();
    QCOMPARE(updates.phases, (Phases{UpdatePhase::checking, UpdatePhase::available}));
    QCOMPARE(updates.script->count(QStringLiteral("download")), 0);
    QCOMPARE(updates.controller->installsItself(), installsItself);
}

void TestUpdateController::sameVersionDownloadedGoesStraightToReady() {
    Updates updates;
    updates.ready(QStringLiteral("2.0.0"));
    // The script still offers the version whose archive is on disk, so the check skips both
    // available and downloading.
    updates.check();
    QCOMPARE(updates.phases, (Phases{UpdatePhase::checking, UpdatePhase::ready}));
    QCOMPARE(updates.script->count(QStringLiteral("download")), 0);
}

void TestUpdateController::archiveGoneIsDownloadedAgain() {
    // The system may clean the temporary folder between checks: a remembered archive that is
    // not there any more is fetched again, both by a check and by an install.
    Updates updates;
    updates.ready(QStringLiteral("2.0.0"));
    QFile::remove(updates.script->archive);
    // With the download failing too, the check cannot end at ready: it must notice the missing
    // file, try once and fall back to available. The scheduled kind of check keeps that failure to
    // itself, so the await here does not throw.
    updates.script->downloadFailure = UpdateScript::failure(QStringLiteral("network"));
    updates.check();
    QCOMPARE(updates.phases, (Phases{UpdatePhase::checking, UpdatePhase::available,
                                     UpdatePhase::downloading, UpdatePhase::available}));
    QCOMPARE(updates.script->count(QStringLiteral("download")), 1);

    updates.script->downloadFailure = nullptr;
    // Puts the file back by hand, since the controller looks for it on disk before it relies on
    // it.
    updates.writeArchive();
    updates.check();
    QCOMPARE(updates.controller->phase(), UpdatePhase::ready);

    QFile::remove(updates.script->archive);
    updates.script->calls.clear();
    updates.phases.clear();
    // The install now has to fetch the archive itself, so its phases start with downloading and
    // pass through ready before installing. The ready at the end is there because the scripted
    // quit returns.
    QCOMPARE(updates.install(), std::nullopt);
    QCOMPARE(updates.script->calls,
             (QStringList{"download 2.0.0", "install 2.0.0 " + updates.script->archive, "quit"}));
    QCOMPARE(updates.phases, (Phases{UpdatePhase::downloading, UpdatePhase::ready,
                                     UpdatePhase::installing, UpdatePhase::ready}));
}

void TestUpdateController::noOfferClearsTheOffer() {
    Updates updates;
    updates.ready(QStringLiteral("2.0.0"));
    // The updater answers that there is nothing newer, which is not a failure: the earlier offer
    // is dropped and the phase goes back to idle.
    updates.script->offer.reset();
    updates.check();
    QCOMPARE(updates.controller->offer(), std::nullopt);
    QCOMPARE(updates.phases, (Phases{UpdatePhase::checking, UpdatePhase::idle}));
    QVERIFY(!updates.controller->installsItself());
    // Without an offer an install returns empty and makes no call, just as a successful one
    // returns empty. The list of calls is what tells the two apart.
    QCOMPARE(updates.install(), std::nullopt);
    QVERIFY(updates.script->calls.filter(QStringLiteral("install")).isEmpty());

    // The same version found again is downloaded again.
    updates.offer(QStringLiteral("2.0.0"));
    // The archive is still on disk, but dropping the offer also forgot the download. The count is
    // 1 and not 2 because ready() cleared the calls.
    updates.check();
    QCOMPARE(updates.script->count(QStringLiteral("download")), 1);
}

// `update` chooses between an UpdateException and some other exception, `offered` an earlier
// offer, and `passedOn` whether the caller gets the exception. Update failures reach the caller
// only from a manual check; other kinds do so from either. The phase ends at available if there is
// an offer and at idle if there is none, so a failed download, which has just found its offer,
// ends at available.
void TestUpdateController::checkFailures_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("passedOn");
    QTest::addColumn<UpdatePhase>("phase");
    QTest::newRow("manifest, scheduled")
        << "check" << true << false << false << false << UpdatePhase::idle;
    QTest::newRow("network, manual")
        << "check" << true << true << false << true << UpdatePhase::idle;
    QTest::newRow("network with an earlier offer")
        << "check" << true << false << true << false << UpdatePhase::available;
    QTest::newRow("version unknown")
        << "version" << true << false << false << false << UpdatePhase::idle;
    QTest::newRow("background download, scheduled")
        << "download" << true << false << false << false << UpdatePhase::available;
    QTest::newRow("background download, manual")
        << "download" << true << true << false << true << UpdatePhase::available;
    QTest::newRow("another kind, scheduled")
        << "check" << false << false << false << true << UpdatePhase::idle;
    QTest::newRow("another kind with an earlier offer")
        << "check" << false << false << true << true << UpdatePhase::available;
}

void TestUpdateController::checkFailures() {
    QFETCH(QString, failing);
    QFETCH(bool, update);
    QFETCH(bool, manual);
    QFETCH(bool, offered);
    QFETCH(bool, passedOn);
    QFETCH(UpdatePhase, phase);
    Updates updates;
    if (offered) {
        // Keeps the earlier check from downloading, so it ends at available with an offer and no
        // archive.
        updates.script->downloadsInBackground = false;
        updates.offer(QStringLiteral("2.0.0"));
        updates.check();
    } else {
        updates.offer(QStringLiteral("2.1.0"));
    }
    // Prepared as an exception pointer and then stored in the one field of the script that
    // `failing` names; the other steps succeed.
    const std::exception_ptr failure = update
                                           ? UpdateScript::failure(QStringLiteral("network"))
                                           : std::make_exception_ptr(std::runtime_error("broken"));
    (failing == u"check"     ? updates.script->checkFailure
     : failing == u"version" ? updates.script->versionFailure
                             : updates.script->downloadFailure) = failure;

    // Starts the check without waiting, so that the exception, if it is passed on, comes out of
    // result() inside the try block.
    Started<void> check(updates.controller->check(QStringLiteral("en"), manual));
    bool thrown = false;
    try {
        check.result();
    } catch (const UpdateException& exception) {
        thrown = true;
        // A passed-on update failure must keep its code.
        QCOMPARE(exception.code(), QStringLiteral("network"));
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QCOMPARE(thrown, passedOn);
    QCOMPARE(updates.controller->phase(), phase);
    // A download that fails follows a check that answered.
    QCOMPARE(updates.controller->checkFailed(), failing != u"download");
    // An earlier offer survives a failed check, and a new one survives a failed download.
    QCOMPARE(updates.controller->offer().has_value(), offered || failing == u"download");
    if (failing == u"download") {
        // Nothing remembered: installing downloads again.
        updates.script->downloadFailure = nullptr;
        QCOMPARE(updates.install(), std::nullopt);
        // One download is the failed one of the check, the other belongs to this install.
        QCOMPARE(updates.script->count(QStringLiteral("download")), 2);
        QCOMPARE(updates.script->count(QStringLiteral("install")), 1);
    }
}

void TestUpdateController::installsInPlace() {
    Updates updates;
    updates.ready(QStringLiteral("2.0.0"));
    QCOMPARE(updates.install(), std::nullopt);
    QCOMPARE(updates.script->calls,
             (QStringList{"install 2.0.0 " + updates.script->archive, "quit"}));
    // The process normally ends at the quit; here it returned.
    QCOMPARE(updates.phases, (Phases{UpdatePhase::installing, UpdatePhase::ready}));
}

// `key` is the message returned and `fallback` tells whether the next try goes through the
// browser. A network failure may pass, so it leaves the application installing by itself. A folder
// it cannot write to, a failed install or an archive that does not match switches to the browser;
// the last two share one message.
void TestUpdateController::installFailures_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("network") << "install"
                             << "network"
                             << "updateErrorNetwork" << false;
    QTest::newRow("permission") << "install"
                                << "permission"
                                << "updateErrorFolder" << true;
    QTest::newRow("install") << "install"
                             << "install"
                             << "updateErrorInstall" << true;
    QTest::newRow("download network") << "download"
                                      << "network"
                                      << "updateErrorNetwork" << false;
    QTest::newRow("download mismatch") << "download"
                                       << "mismatch"
                                       << "updateErrorInstall" << true;
}

void TestUpdateController::installFailures() {
    QFETCH(QString, failing);
    QFETCH(QString, code);
    QFETCH(QString, key);
    QFETCH(bool, fallback);
    Updates updates;
    // For the download rows the check must stop at available, so that the download happens within
    // the install and fails there. For the install rows the archive is fetched beforehand and only
    // the last step fails.
    updates.script->downloadsInBackground = failing != u"download";
    updates.offer(QStringLiteral("2.0.0"));
    updates.check();
    (failing == u"install" ? updates.script->installFailure : updates.script->downloadFailure) =
        UpdateScript::failure(code);
    updates.phases.clear();

    QCOMPARE(updates.install(), std::optional<QString>(key));
    // After a failure the offer stays open for another try, and the application must not have been
    // told to quit.
    QCOMPARE(updates.controller->phase(), UpdatePhase::available);
    QCOMPARE(updates.controller->installsItself(), !fallback);
    QCOMPARE(updates.script->count(QStringLiteral("quit")), 0);

    // The next try installs again, or opens the browser after a failure the application
    // cannot get past by itself.
    updates.script->installFailure = nullptr;
    updates.script->downloadFailure = nullptr;
    updates.script->calls.clear();
    // With the fallback, opening the browser is the only call: nothing is downloaded or installed
    // first. Without it the install runs through to the quit.
    QCOMPARE(updates.install(), std::nullopt);
    if (fallback)
        QCOMPARE(updates.script->calls, QStringList{"open 2.0.0"});
    else
        QCOMPARE(updates.script->calls.last(), QStringLiteral("quit"));
}

void TestUpdateController::installFailureOfAnotherKindLeavesNothingBusy() {
    Updates updates;
    updates.ready(QStringLiteral("2.0.0"));
    updates.script->installFailure = std::make_exception_ptr(std::runtime_error("broken"));
    // An exception that is no update failure has no message key, so it is thrown to the caller.
    // The phase must still leave installing, or later installs would be ignored as busy.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, updates.install());
    QCOMPARE(updates.controller->phase(), UpdatePhase::available);
    // Only update failures of certain codes switch to the browser; this one does not, so the next
    // try installs in place.
    QVERIFY(updates.controller->installsItself());

    updates.script->installFailure = nullptr;
    QCOMPARE(updates.install(), std::nullopt);
    QCOMPARE(updates.script->count(QStringLiteral("quit")), 1);
}

void TestUpdateController::fallbackLastsUntilAnotherVersion() {
    Updates updates;
    updates.ready(QStringLiteral("2.0.0"));
    updates.script->installFailure = UpdateScript::failure(QStringLiteral("permission"));
    // The spy counts notifications directly, because the fallback changes installsItself() without
    // changing the phase.
    QSignalSpy changes(updates.controller.get(), &UpdateController::changed);
    QCOMPARE(updates.install(), std::optional<QString>(QStringLiteral("updateErrorFolder")));
    QVERIFY(changes.size() >= 3); // installing, available, the fallback
    QVERIFY(!updates.controller->installsItself());

    // The same version again: still through the browser.
    updates.check();
    QCOMPARE(updates.controller->phase(), UpdatePhase::ready);
    QVERIFY(!updates.controller->installsItself());

    // A newer one is tried in place again.
    updates.script->installFailure = nullptr;
    // The new version lifts the fallback, which shows in installsItself() as soon as the check has
    // ended.
    updates.offer(QStringLiteral("2.1.0"));
    updates.check();
    QVERIFY(updates.controller->installsItself());
    updates.script->calls.clear();
    QCOMPARE(updates.install(), std::nullopt);
    QCOMPARE(updates.script->calls,
             (QStringList{"install 2.1.0 " + updates.script->archive, "quit"}));
}

void TestUpdateController::browserInstall() {
    Updates updates;
    updates.script->installsItself = false;
    updates.offer(QStringLiteral("2.0.0"));
    updates.check();
    updates.phases.clear();
    QCOMPARE(updates.install(), std::nullopt);
    QCOMPARE(updates.script->calls.last(), QStringLiteral("open 2.0.0"));
    // Opening the browser sends no notification at all: with the list just cleared, any would have
    // been recorded.
    QVERIFY(updates.phases.isEmpty());

    // An update failure while opening becomes a message key like one while installing, and the
    // phase stays where it was. The other kind of exception further down is thrown to the caller.
    updates.script->openFailure = UpdateScript::failure(QStringLiteral("install"));
    QCOMPARE(updates.install(), std::optional<QString>(QStringLiteral("updateErrorInstall")));
    QCOMPARE(updates.controller->phase(), UpdatePhase::available);

    updates.script->openFailure = std::make_exception_ptr(std::runtime_error("broken"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, updates.install());
}

void TestUpdateController::busyPhasesIgnoreChecksAndInstalls() {
    Updates updates;
    updates.offer(QStringLiteral("2.0.0"));
    // A held call does not return until its name is taken off this list, which keeps the
    // controller in the downloading phase for as long as the test needs.
    updates.script->held << QStringLiteral("download");
    Started<void> check(updates.controller->check(QStringLiteral("en")));
    settle([&] { return updates.controller->phase() == UpdatePhase::downloading; },
           "the download to start");
    // Taken once the download has begun, so that any call made by the second check or the install
    // would show as a difference.
    const QStringList calls = updates.script->calls;

    // Returns at once and empty instead of waiting for the running download; otherwise this line
    // would wait for a call that is released only further down.
    QCOMPARE(updates.install(), std::nullopt);
    updates.check();
    QCOMPARE(updates.script->calls, calls);
    QCOMPARE(updates.controller->phase(), UpdatePhase::downloading);

    // Releases the download; the first check then carries on to ready as if nothing had come in
    // between.
    updates.script->held.clear();
    check.result();
    QCOMPARE(updates.controller->phase(), UpdatePhase::ready);
}

void TestUpdateController::disposedDuringACheckStaysQuiet() {
    Updates updates;
    updates.offer(QStringLiteral("2.0.0"));
    updates.script->held << QStringLiteral("check");
    Started<void> check(updates.controller->check(QStringLiteral("en")));
    // No waiting is needed: the phase changes within the call that starts the check.
    QCOMPARE(updates.controller->phase(), UpdatePhase::checking);
    updates.controller->dispose();
    // Read after dispose(), so only what comes later is measured.
    const int notifications = updates.notifications;

    updates.script->held.clear();
    check.result();
    QCOMPARE(updates.notifications, notifications);
    // The phase stays frozen at checking: after dispose() the answer is dropped, so no offer is
    // stored and no download begins.
    QCOMPARE(updates.controller->phase(), UpdatePhase::checking);
    QCOMPARE(updates.controller->offer(), std::nullopt);
    QCOMPARE(updates.script->count(QStringLiteral("download")), 0);
}

// Each row names the updater call that is still open when the controller is destroyed.
// `installing` picks the operation, since the install call is reached only from there.
void TestUpdateController::controllerGoneDuringWork_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("installing");
    QTest::newRow("version") << "version" << false;
    QTest::newRow("check") << "check" << false;
    QTest::newRow("download") << "download" << false;
    QTest::newRow("install") << "install" << true;
}

void TestUpdateController::controllerGoneDuringWork() {
    // The window closes while the updater works: the work ends without touching the controller.
    QFETCH(QString, held);
    QFETCH(bool, installing);
    Updates updates;
    if (installing)
        updates.ready(QStringLiteral("2.0.0"));
    else
        updates.offer(QStringLiteral("2.0.0"));
    updates.script->held << held;
    // Set for every row, but only the install row gets as far as using it.
    updates.script->installFailure = UpdateScript::failure(QStringLiteral("permission"));
    if (installing) {
        Started<std::optional<QString>> install(updates.controller->install());
        // Waits until the work is really inside the held call. The number is 1 in the install row
        // too, because ready() cleared the calls.
        settle([&] { return updates.script->count(held) == 1; }, "the held call");
        updates.controller.reset();
        updates.script->held.clear();
        // The failure is still turned into its key after the controller is gone, so the caller
        // gets a normal result.
        QCOMPARE(install.result(), std::optional<QString>(QStringLiteral("updateErrorFolder")));
    } else {
        // A manual check would pass update failures on, so result() below also shows that a
        // vanished controller is not reported as one.
        Started<void> check(updates.controller->check(QStringLiteral("en"), true));
        settle([&] { return updates.script->count(held) == 1; }, "the held call");
        updates.controller.reset();
        // The download still reports its progress.
        updates.script->held.clear();
        check.result();
    }
}

void TestUpdateController::scheduledChecks() {
    Updates updates;
    updates.script->downloadsInBackground = false;
    updates.offer(QStringLiteral("2.0.0"));
    // The first value is the delay before the first check, the second the time between later ones;
    // both are tiny to keep the test short.
    updates.controller->setSchedule({std::chrono::milliseconds(1), std::chrono::milliseconds(20)});
    QString language = QStringLiteral("fa");
    // The controller gets a function and not a string: it is asked anew for each check, so a
    // change of language takes effect without a restart of the schedule. The function refers to
    // the local variable, which ends before the controller does, so the schedule has to be stopped
    // by dispose() below.
    updates.controller->start([&language] { return language; });
    settle([&] { return updates.script->count(QStringLiteral("check")) >= 1; }, "the first check");
    QCOMPARE(updates.script->calls.filter(QStringLiteral("check")).first(),
             QStringLiteral("check fa"));
    language = QStringLiteral("en");
    settle([&] { return updates.script->calls.contains(QStringLiteral("check en")); },
           "a periodic check in the new language");

    const QList<QTimer*> timers = updates.controller->findChildren<QTimer*>();
    // Without this, the loop over the timers would pass for an empty list.
    QVERIFY(!timers.isEmpty());
    updates.controller->dispose();
    for (const QTimer* timer : timers)
        QVERIFY(!timer->isActive());
}

void TestUpdateController::scheduledCheckFailuresStayInside() {
    // A failure of a scheduled check reaches nobody and leaves nothing busy.
    Updates updates;
    // A kind of failure that check() throws even when it is not manual, so the schedule itself has
    // to catch it.
    updates.script->checkFailure = std::make_exception_ptr(std::runtime_error("broken"));
    updates.controller->setSchedule({std::chrono::milliseconds(1), std::chrono::milliseconds(100)});
    updates.controller->start([] { return QStringLiteral("en"); });
    // Three checks show that a failed one neither stops the timer nor leaves the phase busy, since
    // a busy phase would make the later ones do nothing.
    settle([&] { return updates.script->count(QStringLiteral("check")) >= 3; },
           "checks after failed ones");
    // The third check may still be under way when its call is counted, so the end of it is
    // awaited.
    settle([&] { return updates.controller->phase() == UpdatePhase::idle; }, "an idle updater");
    updates.controller->dispose();
}

void TestUpdateController::withoutUpdaterNothingHappens() {
    // A null updater stands for a platform without updates. Every operation then returns empty,
    // even a manual check, and start() creates no timer in spite of the schedule.
    UpdateController controller(nullptr, nullptr);
    QSignalSpy changes(&controller, &UpdateController::changed);
    controller.setSchedule({std::chrono::milliseconds(1), std::chrono::milliseconds(1)});
    controller.start([] { return QStringLiteral("en"); });
    QVERIFY(controller.findChildren<QTimer*>().isEmpty());
    await(controller.check(QStringLiteral("en"), true));
    QCOMPARE(await(controller.install()), std::nullopt);
    QCOMPARE(await(controller.takeWhatsNew(AssetSource(), QStringLiteral("en"))), std::nullopt);
    QVERIFY(!controller.hasPlatformUpdater());
    QVERIFY(!controller.installsItself());
    QCOMPARE(controller.phase(), UpdatePhase::idle);
    QVERIFY(changes.isEmpty());
}

// `previous` is the version stored by the last run, with no value for a first start, and `shown`
// the version whose notes appear. Notes need a stored version that is lower than the installed
// one. The comparison goes by numbers: as text "1.2.0" sorts after "1.10.0", but 2 is less than
// 10.
void TestUpdateController::whatsNewOnceAfterAnUpdate_data() {
    QTest::addColumn<std::optional<QString>>("previous");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<std::optional<QString>>("shown");
    QTest::newRow("first start") << std::optional<QString>() << "1.10.0"
                                 << std::optional<QString>();
    QTest::newRow("same version") << std::optional<QString>("1.10.0") << "1.10.0"
                                  << std::optional<QString>();
    QTest::newRow("after an update")
        << std::optional<QString>("1.9.0") << "1.10.0" << std::optional<QString>("1.10.0");
    QTest::newRow("numbers, not text")
        << std::optional<QString>("1.2.0") << "1.10.0" << std::optional<QString>("1.10.0");
    QTest::newRow("downgrade") << std::optional<QString>("1.10.0") << "1.9.0"
                               << std::optional<QString>();
    QTest::newRow("update without notes")
        << std::optional<QString>("1.10.0") << "1.11.0" << std::optional<QString>();
}

void TestUpdateController::whatsNewOnceAfterAnUpdate() {
    QFETCH(std::optional<QString>, previous);
    QFETCH(QString, installed);
    QFETCH(std::optional<QString>, shown);
    Updates updates;
    // Both versions have notes, so the downgrade to 1.9.0 shows nothing because of the order and
    // not for want of a file. Version 1.11.0 has none on purpose.
    updates.addNotes(QStringLiteral("1.9.0"));
    updates.addNotes(QStringLiteral("1.10.0"));
    updates.script->installedVersion = installed;
    // For a first start the key is left out altogether; an empty string would be a stored value.
    if (previous)
        updates.preferences.setValue(QStringLiteral("mivo-last-run-version"), *previous);

    const std::optional<ReleaseEntry> entry = updates.whatsNew();
    QCOMPARE(entry ? std::optional<QString>(entry->version()) : std::nullopt, shown);
    if (entry)
        QCOMPARE(entry->notes(), QStringList{"In " + installed});
    // The installed version is stored in every row, also when nothing was shown, so the next start
    // compares with it.
    QCOMPARE(updates.preferences.value(QStringLiteral("mivo-last-run-version")).toString(),
             installed);

    // Once only: asked again with the same version, nothing is shown; the version asked
    // before is remembered as it was.
    QCOMPARE(updates.whatsNew(), std::nullopt);
    // The second request reuses the version found by the first, so the updater is asked once only.
    QCOMPARE(updates.script->count(QStringLiteral("version")), 1);
    QCOMPARE(updates.preferences.value(QStringLiteral("mivo-last-run-version")).toString(),
             installed);
}

void TestUpdateController::whatsNewFailuresGiveNothing() {
    Updates updates;
    updates.script->versionFailure = UpdateScript::failure(QStringLiteral("install"));
    updates.preferences.setValue(QStringLiteral("mivo-last-run-version"), QStringLiteral("1.0.0"));
    QCOMPARE(updates.whatsNew(), std::nullopt);
    // If the installed version is unknown, the stored one stays, so notes that are due can still
    // be shown at a later start.
    QCOMPARE(updates.preferences.value(QStringLiteral("mivo-last-run-version")).toString(),
             QStringLiteral("1.0.0"));

    // No release notes folder at all.
    updates.script->versionFailure = nullptr;
    // The failed lookup was not remembered: the same controller asks again and now gets 2.0.0.
    // Missing notes give an empty result, but the version is stored all the same.
    updates.script->installedVersion = QStringLiteral("2.0.0");
    QCOMPARE(updates.whatsNew(), std::nullopt);
    QCOMPARE(updates.preferences.value(QStringLiteral("mivo-last-run-version")).toString(),
             QStringLiteral("2.0.0"));
}

void TestUpdateController::topBarBadgeInstallsAndShowsTheFailure() {
    // Made before the frame, so that it outlives the screens that read it.
    const auto script = std::make_shared<UpdateScript>();
    script->offer = scriptedOffer(QStringLiteral("2.1.0"));
    // Leaves the download to the badge, so the first tap starts the whole install, which then
    // fails for lack of permission.
    script->downloadsInBackground = false;
    script->installFailure = UpdateScript::failure(QStringLiteral("permission"));
    UpdateController controller(ScriptedUpdater::make(script), nullptr);

    FrameHost host;
    host.setDirection(Qt::LeftToRight);
    auto* inner = new QWidget(&host.window);
    // Provided before the screen is built inside `inner`, so that the badge in its top bar finds
    // the controller.
    UpdateScope::provide(inner, &controller);
    (new QVBoxLayout(&host.window))->addWidget(inner);
    (new QVBoxLayout(inner))->addWidget(new MivoScreen(new QWidget, MivoScreenOptions{}, inner));
    host.show(QSize(1200, 700));
    UpdateBadge* badge = inner->findChild<MivoTopBar*>()->updateBadge();
    // Without an offer the badge stays hidden; the check below makes it appear without the screen
    // being built again.
    QVERIFY(!badge->isVisible());

    await(controller.check(QStringLiteral("en")));
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->label(), QStringLiteral("Version 2.1.0 is ready to install"));
    QVERIFY(badge->activate());
    QVERIFY(!badge->pressState().enabled); // busy while it downloads
    settle([&] { return host.window.findChild<MivoToast*>() != nullptr; }, "the toast");
    QCOMPARE(host.window.findChild<MivoToast*>()->message(),
             QStringLiteral("Mivo can't update itself in the folder it's in. Try again to "
                            "download the new version in your browser."));
    // The failure has ended the busy state, so the learner can tap again.
    QVERIFY(badge->pressState().enabled);

    // The second tap goes to the browser, which fails too.
    script->openFailure = UpdateScript::failure(QStringLiteral("install"));
    // The permission failure has switched this version to the browser, so the tap leads to an open
    // call and not to a second install.
    QVERIFY(badge->activate());
    // Looks through all toasts, since the first may still be there when the second appears and
    // findChild could return either.
    const auto toastSays = [&host](const QString& message) {
        for (const MivoToast* toast : host.window.findChildren<MivoToast*>()) {
            if (toast->message() == message)
                return true;
        }
        return false;
    };
    settle(
        [&] {
            return toastSays(QStringLiteral("The update couldn't be installed. Please try "
                                            "again later."));
        },
        "the second toast");
    // One call of each kind: the first tap tried in place, the second only the browser.
    QCOMPARE(script->count(QStringLiteral("open")), 1);
    QCOMPARE(script->count(QStringLiteral("install")), 1);
}

MIVO_GUARDED_TEST_MAIN(TestUpdateController)
#include "tst_update_controller.moc"
