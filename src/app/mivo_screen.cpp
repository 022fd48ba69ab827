#include "app/mivo_screen.h"

#include "app/bar_inset_scope.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_side_bar.h"
#include "app/mivo_tab_bar.h"
#include "app/mivo_top_bar.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_focus_scope.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_upsell.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace mivo {

namespace {

constexpr int panelInset = 8;
constexpr qreal panelRadius = 20;
// Black at 40 %: the window's own material shows around the panel.
constexpr QColor rowShade = mivoArgb(0x66000000);
// The side-bar material: a warm dark grey that, under the shade, is clearly lighter than the
// panel. In a translucent window the desktop shows faintly through it.
constexpr QColor materialStandIn = mivoArgb(0xFF34312D);
constexpr qreal translucentMaterialOpacity = 0.86;
constexpr int upsellWidth = 696;
constexpr int upsellSides = 12;
constexpr int upsellTop = 8;

// Holds the top bar and the body; on wide windows a rounded card that clips them.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

    void setRounded(bool rounded) {
        _rounded = rounded;
        _clip();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!_rounded)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::ink);
        painter.drawRoundedRect(rect(), panelRadius, panelRadius);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        _clip();
    }

private:
    void _clip() {
        if (!_rounded) {
            clearMask();
            return;
        }
        QPainterPath shape;
        shape.addRoundedRect(rect(), panelRadius, panelRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }

    bool _rounded = false;
};

} // namespace

MivoScreen::MivoScreen(QWidget* body, MivoScreenOptions options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _panel(new Panel(this))
    , _body(body)
    , _topBar(new MivoTopBar(_panel))
    , _sideBar(new MivoSideBar(this))
    , _upsell(new MivoUpsell(QString(), this))
    , _tabBar(new MivoTabBar(this))
    , _barInset(new MivoBarInset(this)) {
    BarInsetScope::provide(_panel, _barInset);
    _holdWhileLoading();
    _body->setParent(_panel);
    _body->show();
    _topBar->raise();
    connect(_upsell, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::plus()); });
    rebuild();
}

void MivoScreen::_holdWhileLoading() {
    // A page waiting for its data waits with the keyboard on its spinner, heard as busy, rather
    // than on its top bar's Back or bell, which a screen reader would speak on the way.
    if (auto* loading = qobject_cast<MivoLoading*>(_body.data()))
        loading->holdKeyboard();
}

void MivoScreen::setOptions(MivoScreenOptions options) {
    _options = std::move(options);
    rebuild();
}

namespace {

// The error notices shown in the body.
QList<MivoNotice*> errorsShownIn(const QWidget* body) {
    QList<MivoNotice*> errors = body->findChildren<MivoNotice*>();
    errors.removeIf([body](const MivoNotice* notice) {
        return !notice->isError() || !notice->isVisibleTo(body);
    });
    return errors;
}

} // namespace

// An error notice of the new body that the old one did not show (a failure just reported) is
// brought into sight, wherever the page was scrolled.
void MivoScreen::setBody(QWidget* body) {
    // A focus inside the old body stays in the page: the page's focus scope takes it to the same
    // control in the new body, else to its entry.
    QWidget* focus = window()->focusWidget();
    // A page that waits for its data (a spinner) gives the keyboard to its top bar as it shows,
    // or has it still on its way from a control that went with the body the spinner replaced:
    // the body that takes the spinner's place takes it on. Under a dialog that opened meanwhile
    // (a badge celebrated), it does so when the dialog closes.
    const MivoFocusScope* scope = MivoFocusScope::of(this);
    MivoModalRoute* dialog = focus ? MivoModalRoute::of(focus) : nullptr;
    const QWidget* place = dialog ? dialog->opener() : focus;
    const bool onItsWay = !focus && scope && scope->isRecovering();
    // Or its spinner held the keyboard while it waited.
    const bool onSpinner = qobject_cast<const MivoLoading*>(place) &&
                           (place == _body.data() || _body->isAncestorOf(place));
    const bool bodyAwaited = ((place && _topBar->isAncestorOf(place)) || onItsWay || onSpinner) &&
                             (onSpinner || mivoTabStops(_body).isEmpty());
    // A page built again keeps the failures it showed where they are; a new one is seen, not
    // only heard, even when it stands above the part of the page in sight.
    QStringList shownErrors;
    for (const MivoNotice* notice : errorsShownIn(_body))
        shownErrors << notice->text();
    // Later: the old body may be inside one of its own signals (a retry link).
    _body->hide();
    _body->deleteLater();
    _body = body;
    _holdWhileLoading();
    _body->setParent(_panel);
    _body->show();
    _topBar->raise();
    _place();
    if (bodyAwaited && dialog)
        dialog->enterOnClose(_body);
    else if (bodyAwaited)
        MivoFocusScope::enterPart(_body);

    for (MivoNotice* notice : errorsShownIn(_body)) {
        if (!shownErrors.contains(notice->text()))
            notice->reveal();
    }
}

void MivoScreen::setActions(const QList<QWidget*>& actions) {
    _topBar->setActions(actions);
}

int MivoScreen::_barHeight(bool wide, int width) const {
    return mivoBarHeight(wide, _topBar->isLargeTitle(), _options.subtitle.has_value()) +
           _topBar->subtitleRise(width);
}

void MivoScreen::rebuild() {
    const AppSession& session = SessionScope::of(this);
    _wide = mivoIsWide(this);
    const std::optional<LearnerSubscription>& plus = session.plusSubscription();
    _upsellShown = !_wide && _options.showTabs && !_options.bare && plus && !plus->access() &&
                   _options.dest != MivoDest::plus;
    _upsell->setLabel(AppStrings::of(this).text(QStringLiteral("plusBanner")));
    _sideBar->setDest(_options.dest);
    _tabBar->setDest(_options.dest);
    _topBar->setOptions(_options);
    _place();
    update();
}

void MivoScreen::_place() {
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect all = rect();
    const QMargins safe = mivoSafeInsets(this);
    const bool bars = !_options.bare;

    _sideBar->setVisible(_wide && bars);
    _tabBar->setVisible(!_wide && bars && _options.showTabs);
    _upsell->setVisible(_upsellShown);
    static_cast<Panel*>(_panel)->setRounded(_wide && bars);

    if (_wide) {
        // The side bar at the start side, clear of the window's insets but on the right.
        QRect side = mivoMirrored(QRectF(0, 0, MivoSideBar::barWidth, height()), all, direction)
                         .toRect()
                         .adjusted(0, safe.top(), 0, -safe.bottom());
        side.setLeft(std::max(side.left(), safe.left()));
        _sideBar->setGeometry(side);
        // Without bars the page takes the window below its own buttons.
        QRect panel = all.adjusted(0, safe.top(), 0, -safe.bottom());
        if (bars) {
            const QRectF logical(MivoSideBar::barWidth, panelInset,
                                 width() - MivoSideBar::barWidth - panelInset,
                                 height() - 2 * panelInset);
            panel = mivoMirrored(logical, all, direction).toRect();
        }
        panel.setRight(std::min(panel.right(), all.right() - safe.right()));
        _panel->setGeometry(panel);
    } else {
        int bottom = height();
        if (_tabBar->isVisibleTo(this)) {
            const int tabHeight = MivoTabBar::barHeight + safe.bottom();
            _tabBar->setGeometry(0, bottom - tabHeight, width(), tabHeight);
            bottom -= tabHeight;
        }
        if (_upsellShown) {
            const int upsell = std::min(upsellWidth, width() - 2 * upsellSides);
            const int upsellHeight = _upsell->sizeHint().height();
            _upsell->setGeometry((width() - upsell) / 2, bottom - upsellHeight, upsell,
                                 upsellHeight);
            bottom -= upsellHeight + upsellTop;
        }
        _panel->setGeometry(safe.left(), safe.top(), width() - safe.left() - safe.right(),
                            bottom - safe.top());
    }
    _placeStack(_wide);
}

void MivoScreen::_placeStack(bool wide) {
    const QRect inside = _panel->rect();
    const int bar = _barHeight(wide, inside.width());
    // Outside a floating bar the content keeps clear of a normal bar, as anywhere else.
    _barInset->setHeight(_options.floatingBar ? bar : mivoBarHeight(wide, false, false));
    _topBar->setVisible(_options.floatingBar || !_options.bare);
    if (_options.floatingBar) {
        _body->setGeometry(inside);
        _topBar->setGeometry(0, 0, inside.width(), bar);
        _topBar->setBackdrop(_body);
    } else {
        const int top = _options.bare ? 0 : bar;
        _topBar->setGeometry(0, 0, inside.width(), bar);
        _topBar->setBackdrop(nullptr);
        _body->setGeometry(0, top, inside.width(), inside.height() - top);
    }
}

QList<QWidget*> MivoScreen::focusParts() const {
    if (_wide)
        return {_sideBar, _topBar, _body};
    return {_topBar, _body, _upsell, _tabBar};
}

QList<QWidget*> MivoScreen::entryParts() const {
    // The top bar only while the body has nothing to take the keyboard.
    if (_body && mivoTabStops(_body).isEmpty())
        return {_topBar, _body};
    return {_body};
}

QList<QWidget*> MivoScreen::elsewhereParts() const {
    return {_sideBar, _tabBar, _upsell};
}

bool MivoScreen::focusNextPrevChild(bool next) {
    // A control that went keeps the keyboard in the page; Tab goes round the page's stops.
    if (MivoFocusScope::catchFallback(this))
        return true;
    return mivoFocusNextStop(this, next) || QWidget::focusNextPrevChild(next);
}

void MivoScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (_wide && !_options.bare) {
        QColor material = mivoMix(materialStandIn, Qt::black, rowShade.alphaF());
        if (window()->testAttribute(Qt::WA_TranslucentBackground)) {
            // In place of the root's opaque colour beneath, not over it.
            material.setAlphaF(translucentMaterialOpacity);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        }
        painter.fillRect(rect(), material);
    } else {
        painter.fillRect(rect(), MivoColors::ink);
    }
}

void MivoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mivoIsWide(this) != _wide)
        rebuild();
    else
        _place();
}

void MivoScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
}

} // namespace mivo
