#pragma once

#include "services/records/app_notification.h"

#include <QList>
#include <QWidget>

namespace mivo {

class AppStrings;
class NotificationRow;

// The latest exam results of the progress tab: a heading, then a card with one notification
// row per result, each in the read look whether the learner opened it or not.
class ProgressResults : public QWidget {
    Q_OBJECT

public:
    static constexpr int shown = 3;
    static constexpr int rowGap = 6;

    // The first three exam results of the feed, in its order, each read at its creation when
    // it is unread.
    static QList<AppNotification> resultsOf(const QList<AppNotification>& items);

    // Ages are measured from `now`.
    ProgressResults(const QList<AppNotification>& results, const AppStrings& strings,
                    const QDateTime& now, QWidget* parent = nullptr);

    QList<NotificationRow*> rows() const { return _rows; }

signals:
    // The result as the feed holds it, unread or not.
    void opened(const QString& notificationId);

private:
    QList<NotificationRow*> _rows;
};

} // namespace mivo
