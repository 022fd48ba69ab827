/*
 * Shows the first items of a feed and decides on each setFeed() how much has to be replaced. The
 * heading is rebuilt when its link must come or go, the card when the shown ids, their order or
 * the need for the full-page link change; otherwise the existing rows take new inputs. A language
 * change rebuilds both. Replaced widgets go through dropLater(), since the tap that led to the
 * change may still be running inside them, and the guarded pointers turn null once their widget is
 * destroyed.
 */
#include "screens/home/notifications_panel.h"

#include "l10n/app_strings.h"
#include "l10n/notification_texts.h"
#include "screens/home/notification_row.h"
#include "services/clock.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr int cardPadding = 8;
constexpr int emptyPadding = 20;
constexpr int rowGap = 2;
constexpr int linkTop = 6;
constexpr qreal linkPadding = 4;

// The link to the whole page: its label in periwinkle, at the start side, without shrinking
// under the finger.
class ViewAllLink : public MivoPressable {
public:
    explicit ViewAllLink(const QString& label) {
        setLabel(label);
        setBorderRadius(MivoCorners::all(8));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // Uses the same row and padding as paintContent(), so the label fits exactly: a label 80
        // wide asks for 80 + 2 * 4 = 88.
        return QSize(int(std::ceil(_row().naturalWidth() + 2 * linkPadding)),
                     int(std::ceil(_style().lineBoxHeight())));
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState&) override {
        _row().paint(painter, QRectF(rect()).adjusted(linkPadding, 0, -linkPadding, 0),
                     Qt::AlignLeading);
    }

private:
    static MivoTextStyle _style() { return MivoText::small().withColor(MivoColors::blueLight); }
    // Built anew on every call, so that measuring and painting both follow the present label and
    // direction.
    MivoLabelRow _row() const { return MivoLabelRow(label(), _style(), layoutDirection()); }
};

QStringList idsOf(const QList<AppNotification>& items) {
    QStringList ids;
    for (const AppNotification& item : items)
        ids << item.id();
    return ids;
}

} // namespace

NotificationsPanel::NotificationsPanel(NotificationFeed feed, QWidget* parent)
    : QWidget(parent)
    , _feed(std::move(feed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _content = new QWidget;
    auto* rows = new QVBoxLayout(_content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowGap);
    _card = new MivoCard(_content, this);
    _card->setFill(MivoColors::surface);
    column->addWidget(_card);
    // Comes last because _rebuildHeading() inserts into this column and _rebuildCard() fills the
    // content's layout, so both must exist by now.
    _rebuild(true);
}

void NotificationsPanel::setFeed(NotificationFeed feed) {
    _feed = std::move(feed);
    _rebuild(false);
}

MivoPressable* NotificationsPanel::markAllLink() const {
    return _heading ? _heading->action() : nullptr;
}

QList<NotificationRow*> NotificationsPanel::rows() const {
    QList<NotificationRow*> rows;
    for (const QPointer<NotificationRow>& row : _rows) {
        // A row destroyed in the meantime is passed over, so the result can be shorter than the
        // stored list.
        if (row)
            rows << row;
    }
    return rows;
}

// The heading and link get their texts when they are built, so a new language takes the whole path
// even if the notifications are the same. The test of the card holds this back until the
// constructor has made it.
void NotificationsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Every text follows the interface language.
    if (event->type() == QEvent::LocaleChange && _card)
        _rebuild(true);
}

void NotificationsPanel::_rebuild(bool whole) {
    const bool markable = _feed.unreadCount() >= 1;
    // An unread count going from 3 to 2 keeps the heading and its link; going from 1 to 0 replaces
    // it with one that has no link.
    if (whole || !_heading || markable != _headingHasAction)
        _rebuildHeading();

    const QList<AppNotification> shown = _feed.items().mid(0, shownRows);
    QStringList shownIds;
    // A destroyed row still adds an entry, with a null id, so that positions in this list match
    // those of the stored rows.
    for (const QPointer<NotificationRow>& row : std::as_const(_rows))
        shownIds << (row ? row->notification().id() : QString());
    // Ids are compared in order, which lets the loop below pair row i with item i. The link counts
    // too: when a feed grows from 5 to 6 items with the same first five, the ids match but the
    // link is missing, so the card is rebuilt. An empty feed always takes the rebuild.
    const bool sameRows = !whole && !shown.isEmpty() && shownIds == idsOf(shown) &&
                          (_feed.items().size() > shownRows) == !_viewAll.isNull();
    if (!sameRows) {
        _rebuildCard();
        return;
    }
    // The same notifications: the rows take their new state in place (a row read meanwhile,
    // ages that moved on), so that none goes from under the pointer or the focus.
    const AppStrings strings = AppStrings::of(this);
    const QDateTime now = Clock::now();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const AppNotification& item = shown.at(i);
        _rows.at(i)->setInputs(item, describeNotification(strings, item),
                               notificationAge(strings, item.createdAt(), now));
    }
}

void NotificationsPanel::_rebuildHeading() {
    const AppStrings strings = AppStrings::of(this);
    _headingHasAction = _feed.unreadCount() >= 1;
    auto* heading = new HomeSectionTitle(
        strings.text(QStringLiteral("homeNotifications")),
        _headingHasAction ? std::optional<QString>(strings.text(QStringLiteral("homeMarkAllRead")))
                          : std::nullopt);
    connect(heading, &HomeSectionTitle::actionTapped, this, &NotificationsPanel::markAllReadTapped);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (_heading) {
        // Taken out of the column at once, so that the old heading holds no place beside its
        // successor.
        column->removeWidget(_heading);
        // The link may be inside its own tap.
        dropLater(_heading);
    }
    _heading = heading;
    // Index 0 keeps the heading above the card, which the constructor added first.
    column->insertWidget(0, _heading);
}

void NotificationsPanel::_rebuildCard() {
    auto* rows = static_cast<QVBoxLayout*>(_content->layout());
    while (QLayoutItem* item = rows->takeAt(0)) {
        // A row or the link may be inside its own tap.
        dropLater(item->widget());
        // takeAt() hands over the layout item, which has to be deleted here; deleting it does not
        // delete the widget it held.
        delete item;
    }
    // Dropped widgets may outlive this call, and guarded pointers turn null only on destruction,
    // so they are cleared by hand. Otherwise rows() and the next comparison could still see the
    // old ones.
    _rows.clear();
    _caughtUp = nullptr;
    _viewAll = nullptr;

    const AppStrings strings = AppStrings::of(this);
    const int padding = _feed.items().isEmpty() ? emptyPadding : cardPadding;
    _card->setPadding(QMargins(padding, padding, padding, padding));
    if (_feed.items().isEmpty()) {
        _caughtUp = new DirectedText(strings.text(QStringLiteral("homeCaughtUp")),
                                     MivoText::small(), _content);
        rows->addWidget(_caughtUp);
        return;
    }

    // One moment for every age of this build.
    const QDateTime now = Clock::now();
    for (const AppNotification& item : _feed.items().mid(0, shownRows)) {
        auto* row = new NotificationRow(item, describeNotification(strings, item),
                                        notificationAge(strings, item.createdAt(), now), _content);
        // The notification is read from the row at the moment of the tap, not captured now,
        // because setInputs() may have given the row a newer state since it was built.
        connect(row, &MivoPressable::tapped, this,
                [this, row] { emit opened(row->notification()); });
        rows->addWidget(row);
        _rows << row;
    }
    // Exactly five items fit the rows and give no link; the sixth brings it.
    if (_feed.items().size() > shownRows) {
        auto* link = new ViewAllLink(strings.text(QStringLiteral("homeViewAll")));
        link->setAccessibleDescription(strings.text(QStringLiteral("homeNotifications")));
        link->setParent(_content);
        connect(link, &MivoPressable::tapped, this, &NotificationsPanel::viewAllTapped);
        rows->addSpacing(linkTop);
        rows->addWidget(link, 0, Qt::AlignLeading);
        _viewAll = link;
    }
}

} // namespace mivo
