#pragma once

#include "screens/feed_row.h"
#include "services/records/badge_collection.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_pressable.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class AppNotification;
class FeedController;
class MivoScreen;

// The learner's recent notifications at "/notifications", today's above the earlier ones. The
// page keeps nothing of its own: it shows the feed and asks it to refresh when it opens, to mark
// a notification read when it is opened (which then goes to the notification's page) and to
// mark everything read from the top bar's action, shown while the service counts anything
// unread. Until the feed's first load has ended it shows the loading placeholder.
class NotificationsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 760;

    explicit NotificationsScreen(QWidget* parent);

    // Follows the feed.
    void rebuild();

    MivoScreen* frame() const { return _frame; }
    // Whether the loading placeholder stands in for the list.
    bool isLoading() const { return !_list; }
    // The top bar's mark-all-read action: a compact button on wide windows, its glyph alone on
    // narrow ones; none while nothing is unread.
    MivoPressable* markAllButton() const { return _markAll; }
    // The group headings; none for a group without notifications.
    HomeSectionTitle* todayHeading() const { return _today; }
    HomeSectionTitle* earlierHeading() const { return _earlier; }
    // The card of an empty feed; none otherwise.
    MivoCard* emptyCard() const { return _empty; }
    // The rows in the order shown: today's, then the earlier ones.
    QList<FeedRow*> rows() const;

    // Whether a notification created then counts as today's at the moment `now` (local
    // calendar days; one dated later today is today's too).
    static bool _isToday(const QDateTime& created, const QDateTime& now);
    // The badge a notification tells of: for "badge_earned", the first badge of the collection
    // with the payload's "code"; none otherwise.
    static std::optional<BadgeItem> _badgeFor(const AppNotification& notification,
                                              const BadgeCollection& badges);

    // Marks the notification read (when it is not) and goes to its page.
    void _open(const AppNotification& notification);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyFrame(const FeedController& feed);
    void _applyAction(const FeedController& feed);
    void _showList(const FeedController& feed, bool whole);
    void _clearList();

    MivoScreen* _frame = nullptr;
    // The content of the list, while it is shown.
    QPointer<QWidget> _list;
    QPointer<MivoPressable> _markAll;
    bool _markAllWide = false;
    QPointer<HomeSectionTitle> _today;
    QPointer<HomeSectionTitle> _earlier;
    QPointer<MivoCard> _empty;
    QList<QPointer<FeedRow>> _rows;
    // The notifications of each group as last built.
    QStringList _todayIds;
    QStringList _earlierIds;
};

} // namespace mivo
