/*
 * Runs the update flow as coroutines over a platform updater: timers or a caller start a check, a
 * check stores the offer and may go on to download it, and installing uses the stored archive or
 * fetches it again. The phase ties these together, since checking and installing both return at
 * once while it is busy, and listeners learn of each change through one signal. The controller can
 * be destroyed during any co_await, so the coroutines keep their own share of the updater and test
 * a QPointer before they touch members again.
 */
#include "app/update_controller.h"

#include "app/create_platform_updater.h"
#include "services/updates/release_notes.h"
#include "services/updates/update_exception.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace mivo {

namespace {

// The version seen at the previous start.
const QString lastRunVersionKey = QStringLiteral("mivo-last-run-version");

// The update failure in `failure`, or none when it is another kind.
std::optional<UpdateException> updateFailureIn(const std::exception_ptr& failure) {
    // An exception_ptr shows its type only when rethrown. It must not be null here, so callers
    // test that first.
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateException& update) {
        return update;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

UpdateController::UpdateController(QObject* parent)
    : UpdateController(createPlatformUpdater(), parent) {}

UpdateController::UpdateController(std::unique_ptr<PlatformUpdater> updater, QObject* parent)
    : QObject(parent)
    , _updater(std::move(updater)) {}

UpdateController::~UpdateController() {
    // Calls still in flight find the controller gone and leave it alone.
    dispose();
}

bool UpdateController::installsItself() const {
    // After a failed installation the fallback flag overrules the updater's own answer.
    if (!_updater || !_offer || _manualFallbackOn)
        return false;
    return _updater->installsItself(*_offer);
}

void UpdateController::start(std::function<QString()> language) {
    // The periodic timer also marks that checks were started: a second call changes neither the
    // language source nor the times.
    if (!_updater || _periodic)
        return;
    _language = std::move(language);
    // The first check is not cancelled by `dispose`: it then runs without effect.
    auto* first = new QTimer(this);
    first->setSingleShot(true);
    connect(first, &QTimer::timeout, this, [this, first] {
        // The timer is still emitting its signal here, so its deletion waits for the event loop.
        first->deleteLater();
        _checkInBackground();
    });
    first->start(_schedule.first);
    _periodic = new QTimer(this);
    connect(_periodic, &QTimer::timeout, this, [this] { _checkInBackground(); });
    _periodic->start(_schedule.every);
}

QCoro::Task<> UpdateController::_checkInBackground() {
    // A scheduled check has nobody to hand a failure to.
    try {
        co_await check(_language ? _language() : QString());
    } catch (const std::exception& failure) {
        qDebug().noquote() << "The update check failed:" << failure.what();
    } catch (...) {
        qDebug().noquote() << "The update check failed.";
    }
}

// Asks the updater once and remembers the answer; a failure leaves nothing remembered, so the next
// call asks again.
QCoro::Task<QString> UpdateController::_knownInstalledVersion() {
    // A copy: `co_return` of a member would move it out.
    if (_installedVersion)
        co_return QString(*_installedVersion);
    const QPointer<UpdateController> self(this);
    const std::shared_ptr<PlatformUpdater> updater = _updater;
    QString version = co_await updater->installedVersion();
    if (self)
        self->_installedVersion = version;
    co_return version;
}

QCoro::Task<> UpdateController::check(QString language, bool manual) {
    if (!_updater || isBusy(_phase))
        co_return;
    const QPointer<UpdateController> self(this);
    const std::shared_ptr<PlatformUpdater> updater = _updater;
    _set(UpdatePhase::checking);

    // Held back so that the phase is settled before the failure is passed on or dropped.
    std::exception_ptr failure;
    bool answered = false;
    try {
        // The result is not used here. The call fills the cache, and a failure in it counts as a
        // check without an answer.
        co_await _knownInstalledVersion();
        if (!self)
            co_return;
        const std::optional<UpdateOffer> found = co_await updater->check(language);
        if (!self || _disposed)
            co_return;
        // From here on a failure, such as that of the download below, no longer marks the check as
        // failed.
        answered = true;
        _checkFailed = false;
        // An empty answer also withdraws an offer found earlier, along with its archive.
        if (!found) {
            _offer.reset();
            _archivePath.reset();
            _set(UpdatePhase::idle);
            co_return;
        }
        const bool sameVersion = _offer && _offer->version() == found->version();
        // The same version with its archive still in place needs no second download.
        if (sameVersion && _archivePath && _archiveOnDisk()) {
            _set(UpdatePhase::ready);
            co_return;
        }
        if (sameVersion && _archivePath) {
            // The downloaded archive has gone (the temporary folder was cleaned): it is
            // downloaded again, and an earlier install failure still stands.
            _offer = found;
            _archivePath.reset();
        } else {
            _offer = found;
            _archivePath.reset();
            // A different version, or one without a remembered archive, may be installed in place
            // again.
            _manualFallbackOn = false;
        }
        _set(UpdatePhase::available);
        // The download is awaited, so this check's task ends only when the download does.
        if (updater->downloadsInBackground() && installsItself())
            co_await _fetch(*_offer);
    } catch (...) {
        failure = std::current_exception();
    }

    const std::optional<UpdateException> updateFailure =
        failure ? updateFailureIn(failure) : std::nullopt;
    // Told with the phase that follows: nothing is claimed about an answer that never came.
    if (self && failure && !answered)
        self->_checkFailed = true;
    // An offer from an earlier check survives a failed one, hence available rather than idle. The
    // test for checking covers failures of other kinds, which would otherwise leave the phase
    // there.
    if (self && (updateFailure || self->_phase == UpdatePhase::checking))
        self->_set(self->_offer ? UpdatePhase::available : UpdatePhase::idle);
    // A scheduled check keeps its update failures to itself; the account screen shows its own.
    if (failure && (manual || !updateFailure))
        std::rethrow_exception(failure);
}

// Takes the offer by value, because the member can be replaced or reset while the download is
// suspended. On success the path is stored and the phase is ready; on failure the path is cleared,
// the phase is available and the exception goes on to the caller.
QCoro::Task<> UpdateController::_fetch(UpdateOffer offer) {
    const QPointer<UpdateController> self(this);
    const std::shared_ptr<PlatformUpdater> updater = _updater;
    _progress = 0;
    _set(UpdatePhase::downloading);

    // The updater may report progress after the controller has gone or been disposed, so the
    // callback tests both.
    const PlatformUpdater::Progress progress = [self](double value) {
        if (!self || self->_disposed)
            return;
        self->_progress = value;
        emit self->changed();
    };
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> download = updater->download(offer, progress);
        const QString path = co_await std::move(download);
        if (!self)
            co_return;
        _archivePath = path;
        _set(UpdatePhase::ready);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self) {
        self->_archivePath.reset();
        self->_set(UpdatePhase::available);
    }
    std::rethrow_exception(failure);
}

bool UpdateController::_archiveOnDisk() const {
    // A path that now names a folder counts as missing too.
    return _archivePath && QFileInfo(*_archivePath).isFile();
}

QCoro::Task<std::optional<QString>> UpdateController::install() {
    // Having nothing to install gives the same empty result as success.
    if (!_updater || !_offer || isBusy(_phase))
        co_return std::nullopt;
    const QPointer<UpdateController> self(this);
    const std::shared_ptr<PlatformUpdater> updater = _updater;
    const UpdateOffer offer = *_offer;

    // Opening the download leaves the phase alone. Only an UpdateException becomes a message key
    // here; other exceptions reach the caller.
    if (!installsItself()) {
        bool opened = true;
        try {
            co_await updater->openDownload(offer);
        } catch (const UpdateException& failure) {
            qDebug().noquote() << "The download could not be opened:" << failure.what();
            opened = false;
        }
        if (opened)
            co_return std::nullopt;
        co_return QStringLiteral("updateErrorInstall");
    }

    std::exception_ptr failure;
    try {
        // The archive is fetched again when it is not there any more.
        if (!_archiveOnDisk()) {
            _archivePath.reset();
            // Either throws or leaves a path behind, which the dereference below relies on.
            co_await _fetch(offer);
            if (!self)
                co_return std::nullopt;
        }
        // A local copy, so that the installation can go on without the controller.
        const QString archive = *_archivePath;
        _set(UpdatePhase::installing);
        co_await updater->install(offer, archive);
        co_await updater->quitForUpdate();
        // The process normally ends above.
        if (self)
            self->_set(UpdatePhase::ready);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }

    // No failure leaves the updater busy: installing can be tried again.
    if (self)
        self->_set(UpdatePhase::available);
    const std::optional<UpdateException> updateFailure = updateFailureIn(failure);
    if (!updateFailure)
        std::rethrow_exception(failure);
    qDebug().noquote() << "The update could not be installed:" << updateFailure->what();
    // A network failure leaves installing in place switched on, so the next try can fetch again.
    // The other codes switch to the browser: "permission" gives the folder message, the rest the
    // general one.
    if (updateFailure->code() == u"network")
        co_return QStringLiteral("updateErrorNetwork");
    const QString key = updateFailure->code() == u"permission"
                            ? QStringLiteral("updateErrorFolder")
                            : QStringLiteral("updateErrorInstall");
    if (!self)
        co_return key;
    co_return self->_manualFallback(key);
}

QString UpdateController::_manualFallback(QString key) {
    _manualFallbackOn = true;
    // The phase stays the same, but installsItself() now answers differently, so listeners are
    // told directly.
    if (!_disposed)
        emit changed();
    return key;
}

QCoro::Task<std::optional<ReleaseEntry>> UpdateController::takeWhatsNew(AssetSource assets,
                                                                        QString language) {
    if (!_updater)
        co_return std::nullopt;
    const QPointer<UpdateController> self(this);
    try {
        const QString installed = co_await _knownInstalledVersion();
        if (!self)
            co_return std::nullopt;
        // Holds the default preferences only when none were set, and keeps them alive for as long
        // as the pointer below is used.
        std::optional<QSettings> ownPreferences;
        QSettings* preferences = _preferences;
        if (!preferences)
            preferences = &ownPreferences.emplace();
        const QVariant stored = preferences->value(lastRunVersionKey);
        const QString storedText = stored.isValid() ? stored.toString() : QString();
        // An absent or empty entry counts as no previous version.
        const std::optional<QString> previous =
            storedText.isEmpty() ? std::nullopt : std::optional<QString>(storedText);
        // Stored before the notes are loaded: if loading fails, the next start still compares with
        // this version and the notes are not offered again for the same update.
        preferences->setValue(lastRunVersionKey, installed);
        preferences->sync();
        if (!shouldShowWhatsNew(previous, installed))
            co_return std::nullopt;

        const QList<ReleaseEntry> entries = co_await loadReleaseNotes(assets, language);
        for (const ReleaseEntry& entry : entries) {
            // The version text must match exactly; without such an entry nothing is shown.
            if (entry.version() == installed)
                co_return entry;
        }
    } catch (const std::exception& failure) {
        qDebug().noquote() << "The release notes could not be read:" << failure.what();
    } catch (...) {
        qDebug().noquote() << "The release notes could not be read.";
    }
    co_return std::nullopt;
}

// Calls in flight are not cancelled; they run on, but phase changes and progress are then ignored.
// Calling it again, as the destructor does, changes nothing more.
void UpdateController::dispose() {
    _disposed = true;
    if (_periodic)
        _periodic->stop();
}

void UpdateController::_set(UpdatePhase phase) {
    if (_disposed)
        return;
    // Stored before the signal, so a listener that reads phase() gets the new value.
    _phase = phase;
    emit changed();
}

} // namespace mivo
