#pragma once

#include "app/mivo_dest.h"
#include "l10n/app_strings.h"
#include "ui/mivo_icon.h"

#include <QList>
#include <QString>

class QWidget;

#include <algorithm>
#include <optional>
#include <utility>

namespace mivo {

class AppSession;

// One entry of the side bar and the tab bar.
struct MivoDestination {
    MivoDest dest;
    MivoIcon icon;
    QString labelKey;
    QString path;
};

// The destinations listed for the session, in order: tutoring only while the tutoring plan is
// known to grant access, the plus plan only in the side bar (`withPlus`).
QList<MivoDestination> mivoDestinations(const AppSession& session, bool withPlus);

// Goes to the path of a destination chosen in `bar` (the side bar or the tab bar of a screen
// frame). The page chosen takes the keyboard: a new page as it enters; another tab of the page
// shown, which keeps the page and its bars, takes it from the bar here.
void mivoChooseDestination(QWidget* bar, const QString& path);

// Brings a bar's items in line with the destinations: while the list stays the same its items are
// kept, otherwise they are made anew with `make` (which places each); then every label is
// translated and the selected destination marked.
template <typename Item, typename Make>
void mivoSyncDestinations(QList<std::pair<MivoDest, Item*>>& items,
                          const QList<MivoDestination>& destinations, const AppStrings& strings,
                          std::optional<MivoDest> selected, Make make) {
    const bool same =
        std::equal(destinations.cbegin(), destinations.cend(), items.cbegin(), items.cend(),
                   [](const MivoDestination& wanted, const auto& shown) {
                       return wanted.dest == shown.first;
                   });
    if (!same) {
        for (const auto& [dest, item] : std::exchange(items, {}))
            delete item;
        for (const MivoDestination& destination : destinations)
            items.append({destination.dest, make(destination)});
    }
    for (qsizetype i = 0; i < destinations.size(); ++i) {
        items[i].second->setLabel(strings.text(destinations[i].labelKey));
        items[i].second->setSelected(destinations[i].dest == selected);
    }
}

} // namespace mivo
