/*
 * Plays one video inside the lesson, starting from a tap. With no controller yet, toggle runs a
 * chain: _start asks for the link, _prepare makes a player and holds it in _pending, and _prepared
 * moves it to _controller and plays it. A failed link, a refused address and a failing player all
 * end in _startFailed, which lets the players go. _refresh derives the box shape, badge, label and
 * note from the flags and the player's state, so it has to follow a change of either.
 */
#include "screens/lesson/lesson_video.h"

#include "l10n/app_strings.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_video_tap.h"
#include "ui/kit/drop_later.h"
#include "ui/media/media_backend.h"
#include "ui/media/video_player.h"
#include "ui/media/video_progress_bar.h"
#include "ui/media/video_surface.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int spaceAboveBar = 12;

// The rounded box of the video, as wide as the element and as high as its shape asks; its
// children fill it, except the progress bar, which runs along its bottom edge.
class VideoBox : public QWidget {
public:
    explicit VideoBox(QWidget* parent)
        : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    qreal ratio() const { return _ratio; }
    void setRatio(qreal ratio) {
        // _refresh sets the ratio on every change of the player, so an equal one must not cost a
        // new layout.
        if (qFuzzyCompare(ratio, _ratio))
            return;
        _ratio = ratio;
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    // At 16:9 a width of 320 gives a height of 180. The ratio must be above 0, which _refresh sees
    // to.
    int heightForWidth(int width) const override { return qMax(1, qRound(width / _ratio)); }
    QSize sizeHint() const override { return {640, heightForWidth(640)}; }

    // Runs on a resize, and has to be called by hand after a child is added, since that does not
    // resize the box.
    void placeChildren() {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), LessonVideo::cornerRadius,
                               LessonVideo::cornerRadius);
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child)
                continue;
            if (auto* bar = qobject_cast<VideoProgressBar*>(child)) {
                const int height = bar->sizeHint().height();
                bar->setGeometry(0, this->height() - height, width(), height);
                // The path is in the box's coordinates and is moved into the bar's own, so the bar
                // follows the rounded bottom corners. In a box 180 high with a bar 20 high, the
                // bar's y is 160 and the path moves up by 160.
                bar->setClipPath(rounded.translated(0, -bar->y()));
            } else {
                child->setGeometry(rect());
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeChildren(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::surface);
        painter.drawRoundedRect(QRectF(rect()), LessonVideo::cornerRadius,
                                LessonVideo::cornerRadius);
    }

private:
    qreal _ratio = LessonVideo::defaultAspectRatio;
};

// The header knows the box only as a QWidget, because its class is local to this file. The cast
// holds as long as the constructor makes a VideoBox.
VideoBox* boxOf(QWidget* box) {
    return static_cast<VideoBox*>(box);
}

// The host is required too, so an address with a web scheme but no host is refused.
bool playable(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

// _box must stay declared before _surface and _tap, which take it as their parent. The tap area is
// made after the surface and so lies above it, where it receives the taps.
LessonVideo::LessonVideo(QString assetId, QString caption, VideoLinker linkVideo, QWidget* parent)
    : QWidget(parent)
    , _assetId(std::move(assetId))
    , _caption(std::move(caption))
    , _linkVideo(std::move(linkVideo))
    , _box(new VideoBox(this))
    , _surface(new VideoSurface(_box))
    , _tap(new LessonVideoTap(_box))
    , _note(new AutoDirectionText(QString(), MivoText::small(), std::nullopt, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_box);
    layout->addWidget(_note);
    _note->setContentsMargins(0, 8, 0, 0);
    _surface->setCornerRadius(cornerRadius);
    _surface->hide();
    _tap->setBorderRadius(MivoCorners::all(cornerRadius));
    connect(_tap, &MivoPressable::tapped, this, &LessonVideo::toggle);
    _refresh();
}

LessonVideo::~LessonVideo() {
    // The players go while this element is still whole, and tell it nothing more.
    for (VideoPlayer* player : {_controller.data(), _pending.data()}) {
        if (player) {
            player->disconnect(this);
            delete player;
        }
    }
}

qreal LessonVideo::aspectRatio() const {
    return boxOf(_box)->ratio();
}

void LessonVideo::toggle() {
    if (!isEnabledForPlay())
        return;
    // No controller means not started, still starting or failed; _start itself ignores a tap
    // during a start.
    if (!_controller) {
        _start();
        return;
    }
    const VideoState state = _controller->state();
    if (state.playing) {
        _controller->pause();
    } else {
        // Without the duration check, a state with duration 0 and position 0 would count as played
        // to the end.
        if (state.duration > 0 && state.position >= state.duration)
            _controller->seek(0); // played to the end: again from the start
        _controller->play();
    }
    _refresh();
}

void LessonVideo::_start() {
    if (!_linkVideo || _starting)
        return;
    // Stays set until _prepared is done or _startFailed runs, which keeps a second tap from asking
    // for another link.
    _starting = true;
    _failed = false;
    _refresh();
    QCoro::Task<QUrl> link;
    // Covers a linker that throws before it returns a task; later errors come through the handler
    // below.
    try {
        link = _linkVideo(_assetId);
    } catch (...) {
        _startFailed();
        return;
    }
    runFor(
        this, std::move(link), [](LessonVideo& video, QUrl address) { video._prepare(address); },
        [](LessonVideo& video, std::exception_ptr) { video._startFailed(); });
}

void LessonVideo::_prepare(const QUrl& address) {
    // The address comes from the service: only the web's own schemes reach the player.
    if (!playable(address)) {
        _startFailed();
        return;
    }
    _pending = MediaBackend::current().createVideoPlayer(address, this);
    connect(_pending, &VideoPlayer::prepared, this, &LessonVideo::_prepared);
    connect(_pending, &VideoPlayer::failed, this, &LessonVideo::_startFailed);
    // Called after the connections are made, so that a signal sent from inside this call is not
    // lost.
    _pending->prepare();
}

void LessonVideo::_prepared() {
    if (!_pending)
        return;
    _controller = _pending;
    _pending = nullptr;
    // Ends the connections of the preparing stage; otherwise failed would be connected twice after
    // the lines below.
    _controller->disconnect(this);
    connect(_controller, &VideoPlayer::changed, this, &LessonVideo::_refresh);
    connect(_controller, &VideoPlayer::failed, this, &LessonVideo::_startFailed);
    _surface->setPlayer(_controller);
    _progress = new VideoProgressBar(_controller,
                                     {.played = MivoColors::gold,
                                      .buffered = MivoColors::line,
                                      .background = MivoColors::divider},
                                     spaceAboveBar, true, _box);
    // A child added to a parent that is already visible stays hidden until it is shown.
    _progress->show();
    boxOf(_box)->placeChildren();
    // The tap area fills the whole box, so the bar has to lie above it to get its own presses and
    // drags.
    _progress->raise();
    _controller->play();
    // _startFailed may have run inside play(). It has then emptied _controller and set the flags,
    // which must not be touched again here.
    if (!_controller) // playing failed at once
        return;
    _starting = false;
    _refresh();
}

void LessonVideo::_startFailed() {
    // Comes first, so that _refresh finds no controller, hides the surface and returns the box to
    // its default shape.
    _release();
    _starting = false;
    _failed = true;
    _refresh();
}

void LessonVideo::_release() {
    // A player that failed is not kept: the next tap starts over from the link. It may be
    // inside its own signal, so it goes once that is over.
    for (QPointer<VideoPlayer>* slot : {&_controller, &_pending}) {
        if (VideoPlayer* player = slot->data()) {
            // A player lives on until the event loop deletes it, so it is cut off now and cannot
            // report into a new start.
            player->disconnect(this);
            player->deleteLater();
        }
        *slot = nullptr;
    }
    // The surface lets go of the player before its delayed deletion takes place.
    _surface->setPlayer(nullptr);
    if (_progress) {
        dropLater(_progress); // it may be inside its own drag
        _progress = nullptr;
    }
}

void LessonVideo::_refresh() {
    const AppStrings& strings = AppStrings::of(this);
    const bool enabled = isEnabledForPlay();
    const VideoState state = _controller ? _controller->state() : VideoState{};
    // Only a prepared player with a positive ratio shapes the box, since the height is the width
    // divided by it.
    boxOf(_box)->setRatio(state.prepared && state.aspectRatio > 0 ? state.aspectRatio
                                                                  : defaultAspectRatio);
    _surface->setVisible(_controller != nullptr);
    // Dimmed also when there is no linker or no asset id, so such a video looks unavailable before
    // any tap.
    _tap->setBadge(_starting, _failed || !enabled);
    _tap->setPlaying(state.playing);
    _tap->setLabel(state.playing ? strings.text("pauseVideo") : strings.text("playVideo"));
    _tap->setEnabled(enabled);
    if (_failed)
        _note->setText(strings.text("videoUnavailable"));
    else
        _note->setText(_caption);
    // A hidden note takes no room in the layout, so its top margin of 8 leaves no gap below the
    // box.
    _note->setVisible(!_note->text().isEmpty());
}

void LessonVideo::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The label and the unavailable text are looked up again in _refresh, which is all a change of
    // language needs.
    if (event->type() == QEvent::LocaleChange)
        _refresh();
}

} // namespace mivo
