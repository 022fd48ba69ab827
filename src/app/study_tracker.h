#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

namespace mivo {

class AppSession;
class FeedController;
class StudyPulse;

// Counts the seconds the learner actively studies on a screen and reports them to the service in
// chunks. A screen puts its whole content inside one and names the kind of study. A second counts
// while counting is on, the application is in the foreground and the learner gave input (a press,
// a drag, a wheel turn or a key) inside the content within the idle limit. Every 30 counted
// seconds the count is reported, and the rest when the application leaves the foreground and when
// the tracker goes; each report is added at once to the feed's study statistics, and the feed
// reloads them 2 s after the tracker has gone.
class StudyTracker : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        // "lesson", "exam", "reading" or "tutor": sent with every chunk; decides the idle limit.
        QString source;
        // The course the time is booked to; when empty, that of the enrolment below.
        QString courseId{};
        QString enrollmentId{};
        // Seconds count only while set; read at every tick.
        bool active = true;
    };

    static constexpr std::chrono::seconds readingIdleLimit{300};
    static constexpr std::chrono::seconds idleLimit{120};
    static constexpr int flushAfter = 30;    // counted seconds
    static constexpr int largestChunk = 900; // seconds
    static constexpr std::chrono::seconds studyReloadDelay{2};

    // Shows `child` unchanged. Without a pulse the tracker makes the application's.
    StudyTracker(Inputs inputs, QWidget* child, QWidget* parent = nullptr,
                 StudyPulse* pulse = nullptr);
    // Reports what is left.
    ~StudyTracker() override;

    const Inputs& inputs() const { return _inputs; }
    // Takes effect at the next tick or report.
    void setInputs(Inputs inputs) { _inputs = std::move(inputs); }
    QWidget* child() const { return _child; }

    // Counted seconds not yet reported; those of a failed report are among them again.
    int pendingSeconds() const { return _pendingSeconds; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _watch(QObject* object);
    void _readScopes();
    void _input();
    void _tick();
    void _lifecycleChanged(Qt::ApplicationState state);
    void _flush();
    // The seconds of a report that failed, to go with a later one.
    void _reportFailed(int seconds, int countedLocally);
    QString _course() const;
    std::chrono::seconds _idle() const;

    Inputs _inputs;
    QWidget* _child;
    QPointer<StudyPulse> _pulse;
    QDateTime _lastInput;
    bool _foreground = true;
    bool _leaving = false;
    int _pendingSeconds = 0;
    int _countedSinceFlush = 0;
    // Of the pending seconds, those already added to the feed's statistics by a report that
    // failed: they are sent again but not added again.
    int _countedLocally = 0;
    QPointer<FeedController> _feed;
    QPointer<AppSession> _session;
};

} // namespace mivo
