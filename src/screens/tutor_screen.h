#pragma once

#include "services/records/tutoring_overview.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

namespace mivo {

class CoreApi;

class AppStrings;
class BrowserLauncher;
class MivoButton;
class MivoCard;
class MivoScreen;

// The learner's tutoring at "/tutor". From the tutoring overview it shows either the plan's
// pitch or the dashboard: the next session (join, cancel) and the later ones, the reviews of the
// learner's practice, the recent sessions, the time left and the tutor. It books a session in
// one of the tutor's open times and cancels one. It loads on opening and again whenever the
// session's data goes stale (a practice answer sent, a purchase).
class TutorScreen : public QWidget {
    Q_OBJECT

public:
    // From this width of the content on, the dashboard stands in two columns.
    static constexpr int twoColumnWidth = 860;
    // A session takes at least this much of the balance.
    static constexpr int sessionMinutes = 15;

    explicit TutorScreen(QWidget* parent);

    // Follows the session: loads again when its revision moved on.
    void rebuild();

    MivoScreen* frame() const { return _frame; }
    const std::optional<TutoringOverview>& overview() const { return _overview; }
    bool isBusy() const { return _busy; }
    // The dashboard's content, while it is shown.
    QWidget* dashboard() const { return _dashboard; }
    bool twoColumns() const;
    // Every "bookSession" button shown (the next-session card's and the hours card's).
    QList<MivoButton*> bookButtons() const;
    // Every "cancelSession" action shown, the next session's first.
    QList<MivoButton*> cancelButtons() const;
    // The review rows in the order shown.
    QList<MivoCard*> reviewRows() const;

    // Fetches the overview.
    void _load();
    // Picks an open time and books it.
    QCoro::Task<> _book();
    // Cancels the session after asking.
    QCoro::Task<> _cancel(TutorSession session);
    // After a booking or a cancellation: the overview loaded again, then `toast`, then idle.
    static QCoro::Task<> _reloadAfterChange(QPointer<TutorScreen> self, CoreApi* api,
                                            QString toast);
    // Opens the session's meeting in the browser, when its address is a web address (http or
    // https); gives whether it was opened.
    static bool _join(const TutorSession& session, BrowserLauncher& launcher);
    // Whether cancelling at `now` gives the session's time back.
    static bool _returnsTime(const QDateTime& startsAt, int noticeHours, const QDateTime& now);
    // The text of a session's state, with "time returned" where it applies.
    static QString _sessionStatus(const AppStrings& strings, const TutorSession& session);

    void _setBusy(bool busy);
    void _showOverview(TutoringOverview overview);
    void _showFailure(std::exception_ptr failure);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _build();
    QWidget* _pitch(const TutoringOverview& overview);
    QWidget* _content(const TutoringOverview& overview);
    QWidget* _sessionsBlock(const TutoringOverview& overview);
    QWidget* _reviewsBlock(const TutoringOverview& overview);
    QWidget* _recentBlock(const TutoringOverview& overview);
    QWidget* _hoursCard(const TutoringOverview& overview);
    QWidget* _tutorCard(const TutoringOverview& overview);
    MivoButton* _bookButton(const TutoringOverview& overview, bool compact);
    void _joinSession(const TutorSession& session);
    void _cancelSession(const TutorSession& session);

    MivoScreen* _frame = nullptr;
    std::optional<TutoringOverview> _overview;
    std::exception_ptr _failure;
    bool _busy = false;
    int _revision = -1;
    QPointer<QWidget> _dashboard;
    QList<QPointer<MivoButton>> _bookButtons;
    QList<QPointer<MivoButton>> _cancelButtons;
    QList<QPointer<MivoCard>> _reviewRows;
};

} // namespace mivo
