#pragma once

#include "app/update_phase.h"
#include "services/updates/release_entry.h"
#include "services/updates/update_offer.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace mivo {

// The self-updater's state holder. This system has no platform updater yet: the controller never
// checks, offers or installs anything and has no release notes to show.
class UpdateController : public QObject {
    Q_OBJECT

public:
    explicit UpdateController(QObject* parent = nullptr);

    UpdatePhase phase() const { return _phase; }
    // The newest offer found; the top bar shows its version.
    const std::optional<UpdateOffer>& offer() const { return _offer; }
    // Without one nothing is checked, installed or shown after an update.
    bool hasPlatformUpdater() const { return false; }

    // Schedules the checks; `language` gives the interface language code at each check.
    void start(std::function<QString()> language);
    // Installs the offer; gives the translation key of a failure to show, or none.
    QCoro::Task<std::optional<QString>> install();
    // The release notes to show once after an update, in the language.
    QCoro::Task<std::optional<ReleaseEntry>> takeWhatsNew(QString language);

signals:
    void changed();

protected:
    // Stores the phase and notifies.
    void _set(UpdatePhase phase);

    std::optional<UpdateOffer> _offer;

private:
    UpdatePhase _phase = UpdatePhase::idle;
};

} // namespace mivo
