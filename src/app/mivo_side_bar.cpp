/*
 * Builds the side column of brand, destination entries, plus card and profile entry, and keeps it
 * in step with the session and the current page. The constructor creates the fixed widgets and
 * their layouts, then calls rebuild(), which fills in texts, visibility and selection and syncs
 * the destination entries. setDest() stores the page's destination and runs the same rebuild().
 * Taps on the entries, the card and the profile end in _go(), which hands a path to the shared
 * destination chooser.
 */
#include "app/mivo_side_bar.h"

#include "app/mivo_destination.h"
#include "app/mivo_links.h"
#include "app/mivo_profile_entry.h"
#include "app/mivo_side_bar_entry.h"
#include "app/mivo_side_bar_plus_card.h"
#include "app/profile_names.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_lockup.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

// Physical sides, the same in both directions.
constexpr QMargins padding(14, 20, 6, 14);
constexpr int lockupHeight = 36;
constexpr int lockupInset = 10;
constexpr int lockupGap = 26;
constexpr int entrySpacing = 2;
constexpr int plusGap = 10;

} // namespace

MivoSideBar::MivoSideBar(QWidget* parent)
    : QWidget(parent)
    , _lockup(new MivoLockup(QString(), lockupHeight))
    , _entryColumn(new QVBoxLayout)
    , _plusHolder(new QWidget)
    , _plusCard(new MivoSideBarPlusCard(_plusHolder))
    , _profile(new MivoProfileEntry) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding);
    // No automatic spacing: the gaps are added by hand, so a hidden part leaves no stray space
    // behind.
    column->setSpacing(0);

    auto* brand = new QHBoxLayout;
    brand->setContentsMargins(lockupInset, 0, lockupInset, 0);
    brand->addWidget(_lockup, 0, Qt::AlignLeading);
    brand->addStretch();
    column->addLayout(brand);
    column->addSpacing(lockupGap);

    _entryColumn->setContentsMargins(0, 0, 0, 0);
    _entryColumn->setSpacing(entrySpacing);
    column->addLayout(_entryColumn);
    column->addStretch();

    // The gap under the card is a margin inside the holder, so hiding the holder removes the card
    // and its gap together.
    auto* plus = new QVBoxLayout(_plusHolder);
    plus->setContentsMargins(0, 0, 0, plusGap);
    plus->addWidget(_plusCard);
    column->addWidget(_plusHolder);
    column->addWidget(_profile);

    connect(_plusCard, &MivoPressable::tapped, this, [this] { _go(MivoLinks::plus()); });
    connect(_profile, &MivoPressable::tapped, this, [this] { _go(MivoLinks::account()); });
    // Comes last because rebuild() uses every widget and the entry column set up above.
    rebuild();
}

void MivoSideBar::setDest(std::optional<MivoDest> dest) {
    // Two empty values also count as equal, so clearing a destination that is already clear does
    // no work.
    if (dest == _dest)
        return;
    _dest = dest;
    rebuild();
}

QList<MivoSideBarEntry*> MivoSideBar::entries() const {
    QList<MivoSideBarEntry*> list;
    for (const auto& [dest, entry] : _entries)
        list.append(entry);
    return list;
}

QList<QWidget*> MivoSideBar::focusParts() const {
    QList<QWidget*> parts{_lockup};
    for (MivoSideBarEntry* entry : entries())
        parts.append(entry);
    parts << _plusHolder << _profile;
    return parts;
}

void MivoSideBar::_go(const QString& path) {
    mivoChooseDestination(this, path);
}

void MivoSideBar::rebuild() {
    const AppSession& session = SessionScope::of(this);
    const AppStrings strings = AppStrings::of(this);
    _lockup->setTitle(strings.text(QStringLiteral("appName")));

    mivoSyncDestinations(_entries, mivoDestinations(session, true), strings, _dest,
                         [this](const MivoDestination& destination) {
                             auto* entry = new MivoSideBarEntry(destination.icon, QString(), this);
                             // The path is copied into the handler, which runs long after the
                             // reference to the destination has gone.
                             connect(entry, &MivoPressable::tapped, this,
                                     [this, path = destination.path] { _go(path); });
                             _entryColumn->addWidget(entry);
                             return entry;
                         });

    const std::optional<LearnerSubscription>& plus = session.plusSubscription();
    // A missing subscription hides the card too: it shows for a known plan without access, not
    // while the plan is unknown.
    _plusHolder->setVisible(plus && !plus->access());
    _plusCard->setTexts(strings.text(QStringLiteral("mivoPlus")),
                        strings.text(QStringLiteral("plusBanner")));

    const std::optional<AccountProfile>& account = session.account();
    _profile->setVisible(account.has_value());
    if (account)
        _profile->setProfile(strings.text(QStringLiteral("yourProfile")), profileInitial(*account),
                             profileName(*account), strings.number(account->phone()));
    // An empty _dest compares unequal to account, so a page without a destination leaves the
    // profile unselected.
    _profile->setSelected(_dest == MivoDest::account);
}

} // namespace mivo
