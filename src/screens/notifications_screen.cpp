#include "screens/notifications_screen.h"

#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "l10n/app_strings.h"
#include "l10n/notification_texts.h"
#include "screens/feed_row.h"
#include "services/clock.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QVBoxLayout>

#include <tuple>

namespace mivo {

namespace {

constexpr int rowGap = 8;
constexpr int groupGap = 24;
constexpr int narrowActionSize = 40;
constexpr int narrowActionGlyph = 20;

QStringList idsOf(const QList<AppNotification>& items) {
    QStringList ids;
    for (const AppNotification& item : items)
        ids << item.id();
    return ids;
}

} // namespace

NotificationsScreen::NotificationsScreen(QWidget* parent)
    : QWidget(parent) {
    _frame = new MivoScreen(new MivoLoading, MivoScreenOptions::page(std::nullopt), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    rebuild();
    // The feed loads again whenever the page opens; a load that runs already is joined. After
    // the page's making, so that a load that ends at once lands on a whole page.
    QMetaObject::invokeMethod(
        this, [this] { [[maybe_unused]] QCoro::Task<> refresh = FeedScope::read(this).refresh(); },
        Qt::QueuedConnection);
}

QList<FeedRow*> NotificationsScreen::rows() const {
    QList<FeedRow*> rows;
    for (const QPointer<FeedRow>& row : _rows) {
        if (row)
            rows << row;
    }
    return rows;
}

void NotificationsScreen::rebuild() {
    const FeedController& feed = FeedScope::of(this);
    _applyFrame(feed);
    _applyAction(feed);
    if (feed.loaded()) {
        _showList(feed, false);
    } else if (_list) {
        // The feed was cleared: wait for its next load.
        _clearList();
        _list = nullptr;
        _frame->setBody(new MivoLoading);
    }
}

void NotificationsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _frame) {
        const FeedController& feed = FeedScope::read(this);
        _applyFrame(feed);
        if (_markAll)
            _markAll->setLabel(AppStrings::of(this).text(QStringLiteral("homeMarkAllRead")));
        if (_list)
            _showList(feed, true);
    }
}

void NotificationsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The back button comes and goes with the window's width.
    if (_frame && _frame->options().showBack == mivoIsWide(this)) {
        _applyFrame(FeedScope::read(this));
        _applyAction(FeedScope::read(this));
    }
}

void NotificationsScreen::_applyFrame(const FeedController& feed) {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(std::nullopt);
    options.title = strings.text(QStringLiteral("notificationsTitle"));
    // What the service counts, not the rows' marks.
    if (feed.loaded()) {
        const int unread = feed.notifications().unreadCount();
        options.subtitle = unread < 1 ? strings.text(QStringLiteral("homeCaughtUp"))
                                      : strings.text(QStringLiteral("notifUnread"),
                                                     {{QStringLiteral("n"), unread}});
    }
    options.showBack = !mivoIsWide(this);
    // The large bar also beside the back button: only it makes room for the count under the
    // title, clear of the first day's heading.
    options.largeTitle = true;
    _frame->setOptions(options);
}

void NotificationsScreen::_applyAction(const FeedController& feed) {
    const bool wanted = feed.notifications().unreadCount() > 0;
    const bool wide = mivoIsWide(this);
    if (wanted == !_markAll.isNull() && (!_markAll || _markAllWide == wide))
        return;
    if (!wanted) {
        // The bar lets the button go once its tap is over.
        _frame->setActions({});
        _markAll = nullptr;
        return;
    }
    const QString label = AppStrings::of(this).text(QStringLiteral("homeMarkAllRead"));
    _markAllWide = wide;
    if (wide) {
        auto* button = new MivoButton(label, MivoButtonKind::ghost);
        button->setCompact(true);
        button->setIcon(MivoIcon::check);
        _markAll = button;
    } else {
        // A narrow bar keeps its room for the title: the glyph alone, the text for screen
        // readers.
        auto* button = new MivoIconButton(MivoIcon::check, label);
        button->setDiameter(narrowActionSize);
        button->setIconSize(narrowActionGlyph);
        button->setIconColor(MivoColors::blueLight);
        _markAll = button;
    }
    connect(_markAll, &MivoPressable::tapped, this, [this] { markAllReadFrom(this); });
    _frame->setActions({_markAll.data()});
}

void NotificationsScreen::_clearList() {
    if (_list) {
        QLayout* column = _list->layout();
        while (QLayoutItem* item = column->takeAt(0)) {
            // A row may be inside its own tap.
            dropLater(item->widget());
            delete item;
        }
    }
    _rows.clear();
    _today = nullptr;
    _earlier = nullptr;
    _empty = nullptr;
    _todayIds.clear();
    _earlierIds.clear();
}

void NotificationsScreen::_showList(const FeedController& feed, bool whole) {
    const AppStrings strings = AppStrings::of(this);
    // One moment for the groups and the ages of this build.
    const QDateTime now = Clock::now();
    const QList<AppNotification>& items = feed.notifications().items();
    QList<AppNotification> today;
    QList<AppNotification> earlier;
    for (const AppNotification& item : items)
        (_isToday(item.createdAt(), now) ? today : earlier).append(item);
    const QStringList todayIds = idsOf(today);
    const QStringList earlierIds = idsOf(earlier);
    const auto rowOf = [&](const AppNotification& item) {
        return std::make_tuple(describeNotification(strings, item),
                               notificationAge(strings, item.createdAt(), now),
                               _badgeFor(item, feed.badges()));
    };

    const bool sameRows = _list && !whole && todayIds == _todayIds && earlierIds == _earlierIds &&
                          items.isEmpty() == !_empty.isNull();
    if (sameRows) {
        // The same notifications: the rows take their new state in place (read at a tap, ages
        // that moved on), so that none goes from under the pointer or the focus.
        const QList<AppNotification> shown = today + earlier;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            auto [view, age, badge] = rowOf(shown.at(i));
            _rows.at(i)->setInputs(shown.at(i), std::move(view), std::move(age), std::move(badge));
        }
        return;
    }

    if (_list) {
        _clearList();
    } else {
        _list = new QWidget;
        // The page's entry: its first notification (nothing but the bar when there is none).
        mivoSetEntry(_list);
        auto* column = new QVBoxLayout(_list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        _frame->setBody(mivoScrollPage(new MivoColumn(_list, columnWidth)));
    }
    auto* column = static_cast<QVBoxLayout*>(_list->layout());
    _todayIds = todayIds;
    _earlierIds = earlierIds;

    if (items.isEmpty()) {
        auto* text = new DirectedText(strings.text(QStringLiteral("homeCaughtUp")),
                                      MivoText::body().withColor(MivoColors::muted));
        // Said as it shows: the page has nothing the keyboard lands on, which would read it.
        text->setLive(true);
        _empty = new MivoCard(text, _list);
        column->addWidget(_empty);
        column->addStretch(1);
        return;
    }

    const auto group = [&](const QList<AppNotification>& notifications, const QString& title) {
        auto* heading = new HomeSectionTitle(title, std::nullopt, _list);
        column->addWidget(heading);
        for (qsizetype i = 0; i < notifications.size(); ++i) {
            const AppNotification& item = notifications.at(i);
            auto [view, age, badge] = rowOf(item);
            auto* row = new FeedRow(item, std::move(view), std::move(age), std::move(badge), _list);
            connect(row, &MivoPressable::tapped, this, [this, row] { _open(row->notification()); });
            if (i > 0)
                column->addSpacing(rowGap);
            column->addWidget(row);
            _rows << row;
        }
        return heading;
    };
    if (!today.isEmpty())
        _today = group(today, strings.text(QStringLiteral("notifToday")));
    if (!earlier.isEmpty()) {
        if (_today)
            column->addSpacing(groupGap);
        _earlier = group(earlier, strings.text(QStringLiteral("homeEarlier")));
    }
    column->addStretch(1);
}

void NotificationsScreen::_open(const AppNotification& notification) {
    const AppNotification opened = notification; // the row may take new inputs meanwhile
    const QString route = describeNotification(AppStrings::of(this), opened).route;
    const MivoNav nav = MivoNav::read(this);
    // Read here at once (which rebuilds this page), then on the service; a read one sends
    // nothing.
    [[maybe_unused]] QCoro::Task<> marking = FeedScope::read(this).markRead(opened);
    nav.go(route);
}

bool NotificationsScreen::_isToday(const QDateTime& created, const QDateTime& now) {
    return created.toLocalTime().date() == now.toLocalTime().date();
}

std::optional<BadgeItem> NotificationsScreen::_badgeFor(const AppNotification& notification,
                                                        const BadgeCollection& badges) {
    if (notification.kind() != u"badge_earned")
        return std::nullopt;
    const QJsonValue code = notification.payload().value(QStringLiteral("code"));
    if (!code.isString())
        return std::nullopt;
    for (const BadgeItem& badge : badges.items()) {
        if (badge.code() == code.toString())
            return badge;
    }
    return std::nullopt;
}

} // namespace mivo
