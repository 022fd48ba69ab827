#pragma once

#include "screens/home/book_tiles.h"
#include "screens/home/cards_pair.h"
#include "screens/home/home_hero.h"
#include "screens/home/home_tutor_card.h"
#include "services/records/app_notification.h"
#include "ui/kit/home_support.h"
#include "ui/kit/mivo_notice.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

class HomeBadges;
class HomeColumns;
class HomeGoalCard;
class NotificationsPanel;
class StudyChartCard;

// The learn tab of the home page, where a signed-in learner lands: the course to continue, the
// study chart, the tutoring and exam cards, the badges and the books being read, and at the
// side the daily goal, the next tutoring session, the latest notifications and support. From
// 980 px on in two columns; below, one column with the goal and the notifications right after
// the course. Reads the session, the feed and the navigation.
class LearnTab : public QWidget {
    Q_OBJECT

public:
    // `error`: the translated failure of the last catalogue load, if any.
    explicit LearnTab(std::optional<QString> error, QWidget* parent);

    void setError(std::optional<QString> error);

    // The parts shown now; none when the tab does not show them.
    HomeColumns* columns() const { return _columns; }
    MivoNotice* errorNotice() const { return _errorNotice; }
    // The course to continue or to start; none with an empty catalogue.
    HomeHero* hero() const { return _hero; }
    // Says the catalogue has no course; none otherwise.
    MivoNotice* emptyNotice() const { return _emptyNotice; }
    // The course the hero opens.
    const QString& heroCourseId() const { return _heroCourseId; }
    StudyChartCard* chart() const { return _chart; }
    HomeGoalCard* goalCard() const { return _goal; }
    CardsPair* pair() const { return _pair; }
    HomeBadges* badges() const;
    QWidget* reading() const { return _reading; }
    BookTiles* bookTiles() const { return _tiles; }
    HomeTutorCard* tutorCard() const { return _tutor; }
    NotificationsPanel* notificationsPanel() const { return _panel; }
    HomeSupport* support() const { return _support; }

public slots:
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Each brings one part in line with the state; a part whose inputs did not change stays.
    void _rebuildNotice();
    void _rebuildHero();
    void _rebuildPair();
    void _rebuildTutor();
    void _rebuildReading();
    // Marks the notification read (without waiting) and opens where it leads.
    void _open(const AppNotification& notification);

    std::optional<QString> _error;
    HomeColumns* _columns;
    // Made once and kept: they follow the feed by themselves and keep their own state.
    StudyChartCard* _chart;
    HomeGoalCard* _goal;
    HomeBadges* _badges;
    NotificationsPanel* _panel;
    // Made anew in another language.
    QPointer<HomeSupport> _support;
    bool _showBadges = false;
    // Made anew when what they show changes; the key says what that was.
    QPointer<MivoNotice> _errorNotice;
    QPointer<HomeHero> _hero;
    QPointer<MivoNotice> _emptyNotice;
    QString _heroCourseId;
    QString _heroKey;
    QPointer<CardsPair> _pair;
    QString _pairKey;
    QPointer<HomeTutorCard> _tutor;
    QString _tutorKey;
    QPointer<QWidget> _reading;
    QPointer<BookTiles> _tiles;
    QString _readingKey;
};

} // namespace mivo
