#pragma once

#include "services/updates/release_entry.h"
#include "ui/kit/mivo_card.h"

namespace mivo {

class AppStrings;

// The card of one release on the about page: the version as a heading and a dotted line per
// note. The newest release has the large card, with a display heading and body text.
class ReleaseCard : public MivoCard {
    Q_OBJECT

public:
    ReleaseCard(const AppStrings& strings, ReleaseEntry entry, bool large,
                QWidget* parent = nullptr);

    const ReleaseEntry& entry() const { return _entry; }
    bool isLarge() const { return _large; }
    // The heading as shown.
    const QString& heading() const { return _heading; }

private:
    ReleaseEntry _entry;
    bool _large;
    QString _heading;
};

} // namespace mivo
