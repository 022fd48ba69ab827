#pragma once

#include "app/update_phase.h"
#include "services/updates/asset_source.h"
#include "services/updates/platform_updater.h"
#include "services/updates/release_entry.h"
#include "services/updates/update_offer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QTimer;

namespace mivo {

// The self-updater's state holder: checks for a newer version soon after start and then every
// few hours, downloads a self-installable offer in the background, installs it on request (or
// opens the download in the browser), and decides once per start whether the notes of a newly
// installed version are shown. Without a platform updater it never checks, installs or shows
// anything.
class UpdateController : public QObject {
    Q_OBJECT

public:
    // When `start` checks: once soon after start, then periodically. Tests shorten them.
    struct Schedule {
        std::chrono::milliseconds first = std::chrono::seconds(8);
        std::chrono::milliseconds every = std::chrono::hours(6);
    };

    // The updater of the system this runs on.
    explicit UpdateController(QObject* parent = nullptr);
    // A given updater, or none.
    UpdateController(std::unique_ptr<PlatformUpdater> updater, QObject* parent);
    ~UpdateController() override;

    UpdatePhase phase() const { return _phase; }
    // The newest offer found; the top bar shows its version.
    const std::optional<UpdateOffer>& offer() const { return _offer; }
    // Download progress of the running download, 0 to 1.
    double progress() const { return _progress; }
    // Whether the latest check ended without an answer (the manifest could not be had or
    // read); false before the first check.
    bool checkFailed() const { return _checkFailed; }
    bool hasPlatformUpdater() const { return _updater != nullptr; }
    // Whether the offer can be installed in place (otherwise installing opens the browser).
    bool installsItself() const;

    // The checks' times; takes effect at the next `start`.
    void setSchedule(Schedule schedule) { _schedule = schedule; }
    // Where the version seen at the previous start is kept; by default the application's
    // preferences. It must outlive the controller.
    void setPreferences(QSettings& preferences) { _preferences = &preferences; }

    // Schedules the checks; `language` gives the interface language code at each check. The
    // scheduled checks report their failures themselves.
    void start(std::function<QString()> language);
    // Looks for a newer version. Failures of the updater are passed on only when `manual`.
    QCoro::Task<> check(QString language, bool manual = false);
    // Installs the offer; gives the translation key of a failure to show, or none.
    QCoro::Task<std::optional<QString>> install();
    // The release notes to show once after an update, in the language.
    QCoro::Task<std::optional<ReleaseEntry>> takeWhatsNew(AssetSource assets, QString language);
    // No phase change or notification happens afterwards.
    void dispose();

signals:
    void changed();

protected:
    // Stores the phase and notifies, unless disposed.
    void _set(UpdatePhase phase);

    std::optional<UpdateOffer> _offer;
    double _progress = 0;
    bool _checkFailed = false;

private:
    QCoro::Task<> _checkInBackground();
    QCoro::Task<QString> _knownInstalledVersion();
    QCoro::Task<> _fetch(UpdateOffer offer);
    // Whether the remembered archive is still where the download left it.
    bool _archiveOnDisk() const;
    // From now on installing opens the browser; gives `key` back.
    QString _manualFallback(QString key);

    // Shared with the calls in flight, so that it outlives a controller that goes meanwhile.
    std::shared_ptr<PlatformUpdater> _updater;
    Schedule _schedule;
    std::function<QString()> _language;
    QSettings* _preferences = nullptr;
    QTimer* _periodic = nullptr;
    bool _disposed = false;
    UpdatePhase _phase = UpdatePhase::idle;
    std::optional<QString> _installedVersion;
    std::optional<QString> _archivePath;
    bool _manualFallbackOn = false;
};

} // namespace mivo
