/*
 * Event filters on the content's widgets stamp the time of the last input, and each pulse tick
 * turns a recent enough stamp into a pending second. A flush takes a chunk off the pending seconds
 * before sending it, and a failed report puts the chunk back. The session that sends and the feed
 * that shows the statistics are looked up through the scopes around the widget; without a session
 * the seconds stay pending.
 */
#include "app/study_tracker.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "app/session_scope.h"
#include "app/study_pulse.h"
#include "services/core_api.h"

#include <QChildEvent>
#include <QCoro/QCoroTask>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

// Sends one chunk without holding up the tracker; a failure returns its seconds to the tracker
// while it still exists.
QCoro::Task<> report(QPointer<StudyTracker> tracker, CoreApi* api, QString courseId, int seconds,
                     QString source, std::function<void(StudyTracker&)> failed) {
    // Nobody awaits this task, so a failure has to be dealt with here.
    try {
        co_await api->recordStudyTime(courseId, seconds, source);
    } catch (...) {
        if (tracker)
            failed(*tracker);
    }
}

} // namespace

StudyTracker::StudyTracker(Inputs inputs, QWidget* child, QWidget* parent, StudyPulse* pulse)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _child(child) {
    if (!pulse) {
        // Ownership passes to Qt's parent link; a pulse handed in by the caller keeps its owner.
        pulse = StudyPulse::application().release();
        pulse->setParent(this);
    }
    _pulse = pulse;
    // Opening the screen counts as input, so seconds count from the first tick.
    _lastInput = pulse->now();
    connect(pulse, &StudyPulse::ticked, this, &StudyTracker::_tick);
    connect(pulse, &StudyPulse::lifecycleChanged, this, &StudyTracker::_lifecycleChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    _watch(child);
    _readScopes();
}

StudyTracker::~StudyTracker() {
    if (_pulse)
        disconnect(_pulse, nullptr, this, nullptr);
    // From here the flush uses the session found earlier and does not search the scopes again. If
    // this last report fails once the tracker has gone, its seconds are not returned.
    _leaving = true;
    _flush();
    if (FeedController* feed = _feed) {
        // The feed's timer: it goes with the feed, never outliving it.
        QTimer::singleShot(studyReloadDelay, feed, [feed] { feed->refreshStudy(); });
    }
}

// A filter sees the events of the object it is installed on, so every widget in the subtree needs
// one. Installing it again on the same widget does not make it run twice.
void StudyTracker::_watch(QObject* object) {
    object->installEventFilter(this);
    for (QWidget* widget : object->findChildren<QWidget*>())
        widget->installEventFilter(this);
}

bool StudyTracker::event(QEvent* event) {
    // A new parent can mean another feed and session.
    if (event->type() == QEvent::ParentChange)
        _readScopes();
    return QWidget::event(event);
}

void StudyTracker::_readScopes() {
    _feed = FeedScope::find(this);
    _session = SessionScope::find(this);
}

bool StudyTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::NativeGesture:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        _input();
        break;
    case QEvent::MouseMove:
    case QEvent::TabletMove:
        // A drag; a pointer merely hovering is no input.
        if (static_cast<QSinglePointEvent*>(event)->buttons() != Qt::NoButton)
            _input();
        break;
    // At ChildAdded the child may still be under construction, without its own children;
    // ChildPolished comes later and walks its subtree again.
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            _watch(child);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void StudyTracker::_input() {
    if (_pulse)
        _lastInput = _pulse->now();
}

std::chrono::seconds StudyTracker::_idle() const {
    return _inputs.source == u"reading" ? readingIdleLimit : idleLimit;
}

void StudyTracker::_tick() {
    if (!_inputs.active || !_foreground || !_pulse)
        return;
    // A second exactly at the limit still counts.
    const qint64 idle = _lastInput.msecsTo(_pulse->now());
    // With the 120 s limit, an idle time of 120000 ms counts and 120001 ms does not.
    if (idle > std::chrono::milliseconds(_idle()).count())
        return;
    ++_pendingSeconds;
    ++_countedSinceFlush;
    // The trigger is the separate counter, not the pending total: after a failed report of 30 the
    // next try comes 30 counted seconds later, with 60 pending, not at the next tick.
    if (_countedSinceFlush >= flushAfter)
        _flush();
}

void StudyTracker::_lifecycleChanged(Qt::ApplicationState state) {
    _foreground = state == Qt::ApplicationActive;
    if (!_foreground)
        _flush();
}

void StudyTracker::_flush() {
    _countedSinceFlush = 0;
    // With 1000 seconds pending, 900 go now and 100 wait for the next flush.
    const int chunk = std::clamp(_pendingSeconds, 0, largestChunk);
    if (chunk <= 0)
        return;
    if (!_session && !_leaving)
        _readScopes(); // placed under the scopes after it was made
    AppSession* session = _session;
    if (!session)
        return; // the seconds wait for a session
    // Taken off before sending, so a flush during the call cannot send the same seconds again.
    _pendingSeconds -= chunk;
    // Seconds of a failed report were added to the statistics when they were first sent.
    const int resent = std::min(chunk, _countedLocally);
    _countedLocally -= resent;
    // Example: 30 seconds were added to the feed but their report failed, and 30 more were
    // counted. The chunk is 60, resent 30 and fresh 30, so the feed gains 30. If this report fails
    // too, all 60 come back marked as already added.
    const int fresh = chunk - resent;
    int countedLocally = resent;
    if (_feed) {
        if (fresh > 0)
            _feed->addStudyLocal(fresh);
        countedLocally = chunk;
    }
    report(QPointer<StudyTracker>(this), &session->api(), _course(), chunk, _inputs.source,
           [chunk, countedLocally](StudyTracker& tracker) {
               tracker._reportFailed(chunk, countedLocally);
           });
}

void StudyTracker::_reportFailed(int seconds, int countedLocally) {
    _pendingSeconds += seconds;
    _countedLocally += countedLocally;
}

QString StudyTracker::_course() const {
    // An explicit course wins over the enrolment. When neither leads to a course, the report goes
    // out with an empty id.
    if (!_inputs.courseId.isEmpty())
        return _inputs.courseId;
    if (_inputs.enrollmentId.isEmpty() || !_session)
        return QString();
    for (const LearnerEnrollment& enrollment : _session->enrollments()) {
        if (enrollment.id() == _inputs.enrollmentId)
            return enrollment.courseId();
    }
    return QString();
}

} // namespace mivo
