#include "ui/kit/mivo_modal_route.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_overlay.h"
#include "ui/kit/mivo_scale_fade_effect.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_corners.h"
#include "ui/mivo_wanted_size.h"
#include "ui/motion.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <coroutine>

namespace mivo {

namespace {

constexpr QColor barrier = mivoArgb(0x8C000000);
constexpr qreal cornerRadius = 22;
constexpr int cardMaxWidth = 440;
constexpr int cardMarginX = 20;
constexpr int cardMarginY = 24;
constexpr qreal cardMaxHeight = 0.86;
constexpr qreal sheetMaxHeight = 0.9;
constexpr qreal cardStartScale = 0.96;

// The surface under the content: the surface colour, a faint border, rounded corners.
class Card : public QWidget {
public:
    explicit Card(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }

    void setCorners(const MivoCorners& corners) {
        _corners = corners;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(MivoColors::floatingBorder, 1));
        painter.setBrush(MivoColors::surface);
        painter.drawPath(_corners.path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    }

private:
    MivoCorners _corners;
};

// The toolkit's default barrier curve.
QEasingCurve barrierCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
    return curve;
}

// Whether Tab may stop at the widget of the route.
bool isTabStop(const QWidget* route, const QWidget* widget) {
    return route->isAncestorOf(widget) && widget->isVisibleTo(route) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

// A dialog named with its title (the first heading of its content), else with the barrier label.
class MivoModalRouteAccessible : public QAccessibleWidget {
public:
    explicit MivoModalRouteAccessible(MivoModalRoute* route)
        : QAccessibleWidget(route, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QList<DirectedText*> texts = widget()->findChildren<DirectedText*>();
        for (const DirectedText* text : texts) {
            if (text->isHeading())
                return text->text();
        }
        return widget()->accessibleName();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

// The result, shared by the route and the task that awaits it, so that the task ends even when
// the route goes with its window.
struct MivoModalRoute::Outcome {
    std::optional<QVariant> value;
    bool done = false;
    std::coroutine_handle<> waiter;
    // When the route showed, on MivoFocusHighlight's clock.
    qint64 shownAt = 0;

    void complete(std::optional<QVariant> result) {
        if (done)
            return;
        value = std::move(result);
        done = true;
        if (waiter) // resumed from the event loop, never from inside a destructor
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter = waiter] { waiter.resume(); },
                Qt::QueuedConnection);
    }

    struct Awaiter {
        std::shared_ptr<Outcome> outcome;
        bool await_ready() const noexcept { return outcome->done; }
        void await_suspend(std::coroutine_handle<> handle) { outcome->waiter = handle; }
        std::optional<QVariant> await_resume() const { return outcome->value; }
    };
};

MivoModalRoute::MivoModalRoute(QWidget* content, MivoModalOptions options)
    : _options(std::move(options))
    , _card(new Card(content))
    , _content(content)
    , _progress(new QVariantAnimation(this))
    , _outcome(std::make_shared<Outcome>()) {
    _card->setParent(this);
    installAccessibleNode<MivoModalRoute, MivoModalRouteAccessible>();
    setAccessibleName(_options.barrierLabel);
    _progress->setStartValue(0.0);
    _progress->setEndValue(1.0);
    _progress->setDuration(duration);
    connect(_progress, &QVariantAnimation::valueChanged, this, &MivoModalRoute::_step);
    connect(_progress, &QVariantAnimation::finished, this, &MivoModalRoute::_finish);
    content->installEventFilter(this);
    _card->installEventFilter(this);
    // A control of the dialog turned off under the keyboard while the dialog is busy (a code
    // field while its code is checked): Qt lets the focus go to nothing. The dialog holds it
    // meanwhile, named by its title, and gives it back once the control is on again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now || !old || old == this || !isAncestorOf(old) || old->isEnabled() ||
            !old->isVisible() || !isVisible())
            return;
        if (_offWhileBusy)
            _offWhileBusy->removeEventFilter(this);
        _offWhileBusy = old;
        old->installEventFilter(this);
        setFocus(Qt::OtherFocusReason);
    });
}

MivoModalRoute::~MivoModalRoute() {
    _outcome->complete(std::nullopt);
}

QCoro::Task<std::optional<QVariant>> MivoModalRoute::open(QWidget* context, QWidget* content,
                                                          MivoModalOptions options) {
    auto* route = new MivoModalRoute(content, std::move(options));
    // The route covers the whole window but speaks the language of what opened it: the host's,
    // which it then follows through a change of language, unless the opener speaks another.
    QWidget* host = MivoOverlay::of(context).host();
    if (context->locale() != host->locale())
        route->setLocale(context->locale());
    if (context->layoutDirection() != host->layoutDirection())
        route->setLayoutDirection(context->layoutDirection());
    Outcome::Awaiter awaiter{route->_outcome};
    route->_show(host);
    co_return co_await awaiter;
}

MivoModalRoute* MivoModalRoute::of(QWidget* inside) {
    for (QWidget* widget = inside; widget; widget = widget->parentWidget()) {
        if (auto* route = qobject_cast<MivoModalRoute*>(widget))
            return route;
    }
    return nullptr;
}

void MivoModalRoute::close(QWidget* inside, std::optional<QVariant> value) {
    if (MivoModalRoute* route = of(inside))
        route->pop(std::move(value));
}

bool MivoModalRoute::isWide(const QWidget* widget) {
    return MivoOverlay::of(widget).host()->width() >= wideWidth;
}

bool MivoModalRoute::isBottomSheet() const {
    return _options.sheet && width() < wideWidth;
}

void MivoModalRoute::_show(QWidget* host) {
    _previousFocus = host->focusWidget();
    // Keys typed before the route showed (while the application was busy) still wait to be
    // delivered: they act on nothing inside it. The filter goes with the first key made later.
    _outcome->shownAt = MivoFocusHighlight::now();
    QCoreApplication::instance()->installEventFilter(this);
    MivoOverlay::of(host).insertRoute(this);
    _layout();
    // The content may have taken the focus as it showed (a search field), or given it to the
    // route itself (a dialog that opens unasked, whose buttons no key may press unseen);
    // otherwise its first control takes it, and the route itself only when it has none.
    if (QWidget* focus = window()->focusWidget(); focus != this && !isAncestorOf(focus)) {
        QWidget* first = nextInFocusChain();
        while (first != this && !isTabStop(this, first))
            first = first->nextInFocusChain();
        first->setFocus(Qt::OtherFocusReason);
    }
    _progress->start();
    _step();
    _reorderHost(); // the page behind is no longer read
}

void MivoModalRoute::_reorderHost() {
    if (QWidget* host = parentWidget()) {
        QAccessibleEvent event(host, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void MivoModalRoute::pop(std::optional<QVariant> value) {
    if (_closing)
        return;
    _closing = true;
    _outcome->complete(std::move(value));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The opener takes the focus back; it shows its ring when the keyboard closed the route.
    _reorderHost(); // the page behind is read again
    // Its opener gone, the keyboard enters the page on top (its focus scope), else the host. A
    // page that held the keyboard itself, untold while it came on top, is no opener: it is
    // entered.
    if (const MivoFocusScope* opener =
            _previousFocus ? MivoFocusScope::of(_previousFocus) : nullptr;
        opener && opener->root() == _previousFocus.data())
        _previousFocus.clear();
    MivoFocusScope* page = nullptr;
    if (parentWidget() && !(_previousFocus && _previousFocus->isVisible())) {
        for (MivoFocusScope* scope : parentWidget()->findChildren<MivoFocusScope*>()) {
            if (scope->isEntered() && scope->root()->isVisible() && !isAncestorOf(scope->root()))
                page = scope;
        }
    }
    if (_enterOnClose && _enterOnClose->isVisible()) {
        if (QWidget* entry = mivoEntryStop(_enterOnClose, this))
            entry->setFocus(Qt::OtherFocusReason);
        else
            MivoFocusScope::enterPart(_enterOnClose);
    } else if (_previousFocus && _previousFocus->isVisible() && _previousFocus->isEnabled())
        _previousFocus->setFocus(Qt::OtherFocusReason);
    else if (page)
        page->enter();
    else if (!parentWidget() || !mivoFocusEntry(parentWidget(), this)) {
        if (isAncestorOf(window()->focusWidget()))
            window()->focusWidget()->clearFocus();
    }
    if (MivoMotion::reduced())
        _card->hide();
    _progress->setDirection(QAbstractAnimation::Backward);
    if (_progress->state() != QAbstractAnimation::Running)
        _progress->start();
}

void MivoModalRoute::_finish() {
    if (_closing)
        deleteLater();
}

void MivoModalRoute::_layout() {
    const bool bottom = isBottomSheet();
    const QRect area =
        bottom ? rect() : rect().adjusted(cardMarginX, cardMarginY, -cardMarginX, -cardMarginY);
    const bool wide = width() >= wideWidth;
    const int cardWidth =
        std::max(0, !bottom && wide ? std::min(cardMaxWidth, area.width()) : area.width());
    const int natural = _content->hasHeightForWidth() ? _content->heightForWidth(cardWidth)
                                                      : mivoWantedSize(_content).height();
    const int most =
        std::min<int>(height() * (bottom ? sheetMaxHeight : cardMaxHeight), area.height());
    const int cardHeight = std::max(0, std::min(natural, most));
    if (bottom)
        _cardRect = QRect(area.left(), area.bottom() + 1 - cardHeight, cardWidth, cardHeight);
    else
        _cardRect = QRect(area.left() + (area.width() - cardWidth) / 2,
                          area.top() + (area.height() - cardHeight) / 2, cardWidth, cardHeight);
    static_cast<Card*>(_card)->setCorners(bottom ? MivoCorners{cornerRadius, cornerRadius, 0, 0}
                                                 : MivoCorners::all(cornerRadius));
    _step();
}

void MivoModalRoute::_step() {
    const qreal progress = _progress->currentValue().toReal();
    const bool still = MivoMotion::reduced();
    const qreal eased = still ? 1 : QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
    QRect placed = _cardRect;
    if (isBottomSheet()) {
        placed.translate(0, qRound((1 - eased) * height()));
        _card->setGraphicsEffect(nullptr);
        _effect = nullptr;
    } else if (eased < 1) {
        if (!_effect) {
            _effect = new MivoScaleFadeEffect;
            _card->setGraphicsEffect(_effect); // owned by the card from here
        }
        _effect->setScaleAndOpacity(cardStartScale + (1 - cardStartScale) * eased, eased);
    } else if (_effect) {
        _card->setGraphicsEffect(nullptr);
        _effect = nullptr;
    }
    _card->setGeometry(placed);
    update();
}

void MivoModalRoute::paintEvent(QPaintEvent*) {
    QColor shade = barrier;
    shade.setAlphaF(barrier.alphaF() *
                    barrierCurve().valueForProgress(_progress->currentValue().toReal()));
    QPainter(this).fillRect(rect(), shade);
}

void MivoModalRoute::resizeEvent(QResizeEvent* event) {
    _layout();
    QWidget::resizeEvent(event);
}

void MivoModalRoute::mousePressEvent(QMouseEvent* event) {
    _barrierPressed = !_card->geometry().contains(event->position().toPoint());
    event->accept();
}

void MivoModalRoute::mouseReleaseEvent(QMouseEvent* event) {
    const bool onBarrier = !_card->geometry().contains(event->position().toPoint());
    if (std::exchange(_barrierPressed, false) && onBarrier && _options.dismissible)
        pop(std::nullopt);
    event->accept();
}

void MivoModalRoute::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && _options.dismissible)
        pop(std::nullopt);
    event->accept(); // keys never reach the page under the barrier
}

bool MivoModalRoute::focusNextPrevChild(bool next) {
    // Tab and Backtab cycle through the route's own widgets only.
    QWidget* current = window()->focusWidget();
    if (!isAncestorOf(current))
        current = this;
    // A control turned off while the dialog is busy keeps the keyboard until Tab moves it on:
    // Qt would hand it on, or to nothing.
    if (current != this && current->isVisible() && !current->isEnabled() &&
        !MivoFocusHighlight::tabbing())
        return true;
    QWidget* candidate = current;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (isTabStop(this, candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != current);
    return true;
}

bool MivoModalRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _offWhileBusy.data() && event->type() == QEvent::EnabledChange &&
        _offWhileBusy->isEnabled()) {
        QWidget* control = _offWhileBusy.data();
        control->removeEventFilter(this);
        _offWhileBusy.clear();
        if (window()->focusWidget() == this && control->isVisible())
            control->setFocus(Qt::OtherFocusReason);
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        if (MivoFocusHighlight::pressedBefore(*static_cast<QKeyEvent*>(event), _outcome->shownAt))
            return true;
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // The content asks for another size (a list filtered, a message changed).
    if ((watched == _content || watched == _card) && event->type() == QEvent::LayoutRequest)
        _layout();
    return QWidget::eventFilter(watched, event);
}

} // namespace mivo
