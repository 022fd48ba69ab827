/*
 * Picks exam results out of a feed and lists them in a card of notification rows. The selection is
 * a separate static step: the constructor neither filters nor limits, so it shows whatever list it
 * is given. Because resultsOf() may alter the read time, a tap reports just the id and leaves
 * finding the feed's own record to the receiver.
 */
#include "screens/home/progress_results.h"

#include "l10n/app_strings.h"
#include "l10n/notification_texts.h"
#include "screens/home/notification_row.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"

#include <QVBoxLayout>

namespace mivo {

QList<AppNotification> ProgressResults::resultsOf(const QList<AppNotification>& items) {
    QList<AppNotification> results;
    for (const AppNotification& item : items) {
        // Tested before each append, so the walk ends once three are found; a feed with fewer
        // gives a shorter list.
        if (results.size() == shown)
            break;
        if (item.kind() != u"exam_result")
            continue;
        // A row looks unread exactly when its read time is missing, so an unread result is copied
        // with its creation time in that place. One already read keeps its own time, and the
        // feed's items stay unchanged.
        results.append(AppNotification(item.id(), item.kind(), item.payload(), item.createdAt(),
                                       item.readAt().value_or(item.createdAt())));
    }
    return results;
}

ProgressResults::ProgressResults(const QList<AppNotification>& results, const AppStrings& strings,
                                 const QDateTime& now, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("progressResults"))));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    for (const AppNotification& result : results) {
        auto* row = new NotificationRow(result, describeNotification(strings, result),
                                        notificationAge(strings, result.createdAt(), now));
        // Copied for the lambda, since the reference points into the caller's list, which may be
        // gone by the time of a tap.
        const QString id = result.id();
        connect(row, &MivoPressable::tapped, this, [this, id] { emit opened(id); });
        column->addWidget(row);
        _rows.append(row);
    }
    auto* card = new MivoCard(content);
    card->setPadding(QMargins(8, 8, 8, 8));
    layout->addWidget(card);
}

} // namespace mivo
