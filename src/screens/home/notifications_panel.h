#pragma once

#include "screens/home/notification_row.h"
#include "services/records/notification_feed.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_pressable.h"

#include <QPointer>
#include <QWidget>

namespace mivo {

class MivoCard;

// The notifications card of the Learn tab: the heading with a mark-all-read link while the
// service counts anything unread, then a card with the five latest notifications (or a line
// saying there is nothing new) and, when the feed holds more, a link to the full page. It keeps
// nothing of its own: the owner hands it the feed and acts on its signals.
class NotificationsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownRows = 5;

    explicit NotificationsPanel(NotificationFeed feed, QWidget* parent = nullptr);

    const NotificationFeed& feed() const { return _feed; }
    void setFeed(NotificationFeed feed);

    HomeSectionTitle* heading() const { return _heading; }
    // The heading's mark-all-read link; none while nothing is unread.
    MivoPressable* markAllLink() const;
    QList<NotificationRow*> rows() const;
    // The line shown for an empty feed; none otherwise.
    DirectedText* caughtUpText() const { return _caughtUp; }
    // The link to the full page; none unless the feed holds more than the rows show.
    MivoPressable* viewAllLink() const { return _viewAll; }

signals:
    void opened(const AppNotification& notification);
    void markAllReadTapped();
    void viewAllTapped();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _rebuild(bool whole);
    void _rebuildHeading();
    void _rebuildCard();

    NotificationFeed _feed;
    QPointer<HomeSectionTitle> _heading;
    bool _headingHasAction = false;
    MivoCard* _card = nullptr;
    QWidget* _content = nullptr;
    QList<QPointer<NotificationRow>> _rows;
    QPointer<DirectedText> _caughtUp;
    QPointer<MivoPressable> _viewAll;
};

} // namespace mivo
