/*
 * Lays out and paints the page's top bar from the options the page sets. setOptions() and
 * rebuild() set texts, icons and visibility, then _place() computes the geometry: _parts() lists
 * the row, _box() gives the area it stands in and the title takes what is left. _parts() reads the
 * visibility that rebuild() has set, so that order matters. subtitleRise() measures with the same
 * helpers, so the height it reports agrees with the placement. Over a backdrop, paintEvent() draws
 * a blurred, tinted copy of what lies behind the bar.
 */
#include "app/mivo_top_bar.h"

#include "app/feed_scope.h"
#include "app/mivo_avatar_button.h"
#include "app/mivo_layout.h"
#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "app/mivo_window_frame.h"
#include "app/profile_names.h"
#include "app/session_scope.h"
#include "app/update_scope.h"
#include "l10n/app_strings.h"
#include "ui/bell_button.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/mivo_wanted_size.h"
#include "ui/update_badge.h"

#include <QDebug>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr int backDiameter = 44;
constexpr int backIcon = 22;
// Clear of the back button's focus ring, which reaches 5 px out.
constexpr int backGap = 8;
constexpr int avatarGap = 8;
// Between the bell and the page's actions: the bell's count stands in its top end corner, and an
// action's hover fill and focus ring reach out to its edge.
constexpr int actionsGap = 8;
const QColor stripTint = mivoFaded(MivoColors::ink, 0.72);
// The backdrop is shrunk by this factor and stretched back: a cheap blur of about 24 px.
constexpr int blurScale = 12;

// Used by rebuild() to style the title and by _place() to find its line height; both must pass the
// same flags, or the title does not fit its slot.
MivoTextStyle titleStyle(const QWidget* context, bool wide, bool large) {
    if (large)
        return mivoDisplay(context, wide ? 34 : 28)
            .withLineHeight(1.25)
            .withWeight(QFont::DemiBold);
    return MivoText::heading().withSize(wide ? 26 : 22);
}

} // namespace

MivoTopBar::MivoTopBar(QWidget* parent)
    : QWidget(parent)
    , _back(new MivoIconButton(MivoIcon::arrowLeft, QString(), this))
    , _title(new DirectedText(QString(), MivoText::heading(), this))
    , _subtitle(new DirectedText(QString(), MivoText::small(), this))
    , _bell(new BellButton(0, QString(), this))
    , _update(new UpdateBadge(QString(), this))
    , _avatar(new MivoAvatarButton(this)) {
    _back->setDiameter(backDiameter);
    _back->setIconSize(backIcon);
    _back->setIconColor(MivoColors::text);
    // The title keeps to one line; the subtitle wraps, the bar growing with it.
    _title->setMaxLines(1);
    _title->setEllipsis(true);
    _title->setHeading(true);
    connect(_back, &MivoPressable::tapped, this, &MivoTopBar::_goBack);
    connect(_bell, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::notifications()); });
    // The returned task is dropped: a QCoro coroutine starts at once and runs on without its task
    // object.
    connect(_update, &MivoPressable::tapped, this, [this] { _install(); });
    connect(_avatar, &MivoPressable::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::account()); });
}

void MivoTopBar::setOptions(const MivoScreenOptions& options) {
    _options = options;
    rebuild();
}

void MivoTopBar::setActions(const QList<QWidget*>& actions) {
    // An action may be inside its own tap.
    for (const QPointer<QWidget>& action : std::exchange(_actions, {}))
        dropLater(action);
    for (QWidget* action : actions) {
        action->setParent(this);
        // setParent() hides a widget, so each action has to be shown again.
        action->show();
        // Kept as a guarded pointer: an action deleted elsewhere turns null, and focusParts() and
        // _parts() skip it.
        _actions.append(action);
    }
    _place();
}

QList<QWidget*> MivoTopBar::focusParts() const {
    QList<QWidget*> parts{_back, _title, _subtitle, _bell, _update};
    for (const QPointer<QWidget>& action : _actions) {
        if (action)
            parts.append(action);
    }
    parts.append(_avatar);
    return parts;
}

void MivoTopBar::setBackdrop(QWidget* backdrop) {
    _backdrop = backdrop;
    update();
}

bool MivoTopBar::isLargeTitle() const {
    // A title without a back button is large; with one it is large if largeTitle is set; without a
    // title the answer is false.
    return _options.title && (!_options.showBack || _options.largeTitle);
}

void MivoTopBar::rebuild() {
    const AppStrings strings = AppStrings::of(this);
    const bool wide = mivoIsWide(this);

    _back->setVisible(_options.showBack);
    // The arrow points back towards the start side, so it is swapped right to left. That is why a
    // change of direction needs a full rebuild.
    _back->setIcon(layoutDirection() == Qt::RightToLeft ? MivoIcon::arrowRight
                                                        : MivoIcon::arrowLeft);
    _back->setLabel(strings.text(QStringLiteral("back")));

    _title->setVisible(_options.title.has_value());
    _title->setText(_options.title.value_or(QString()));
    _title->setStyle(titleStyle(this, wide, isLargeTitle()));
    _subtitle->setVisible(_options.subtitle.has_value());
    _subtitle->setText(_options.subtitle.value_or(QString()));

    _bell->setVisible(_options.showBell);
    if (_options.showBell) {
        _bell->setCount(FeedScope::of(this).notifications().unreadCount());
        _bell->setLabel(strings.text(QStringLiteral("notificationsTitle")));
    }

    const UpdateController& updates = UpdateScope::of(this);
    _update->setVisible(updates.offer().has_value());
    if (updates.offer()) {
        _update->setLabel(strings.text(QStringLiteral("updateAvailable"),
                                       {{QStringLiteral("version"), updates.offer()->version()}}));
        // No taps while the updater is busy.
        _update->setEnabled(!isBusy(updates.phase()));
    }

    // Wide windows have the learner's entry in the side bar instead.
    const bool avatar = !wide && _options.showTabs;
    _avatar->setVisible(avatar);
    if (avatar) {
        const std::optional<AccountProfile>& account = SessionScope::of(this).account();
        _avatar->setInitial(account ? profileInitial(*account) : std::nullopt);
        _avatar->setLabel(strings.text(QStringLiteral("yourProfile")));
    }
    // Last, because the row depends on the visibility set above and on the sizes the widgets want
    // with their new content.
    _place();
}

QList<MivoTopBar::Part> MivoTopBar::_parts() const {
    // From the start side. A part without a widget is a gap; the title block takes the room the
    // others leave.
    QList<Part> parts;
    if (_options.showBack)
        parts << Part{_back, backDiameter} << Part{nullptr, backGap};
    // Zero is a placeholder: _titleWidth() adds up the other parts, and _place() then gives the
    // title the remainder.
    parts << Part{_title, 0};
    if (_options.showBell)
        parts << Part{_bell, BellButton::side};
    // isVisibleTo() tells whether the badge would show once the bar does. isVisible() would be
    // false while the bar itself is hidden, and the badge would lose its place.
    if (_update->isVisibleTo(this))
        parts << Part{nullptr, UpdateBadge::sideSpace} << Part{_update, UpdateBadge::diameter}
              << Part{nullptr, UpdateBadge::sideSpace};
    // Right after the bell, the first action keeps a gap (the update badge has its own).
    bool besideBell = _options.showBell && !_update->isVisibleTo(this);
    for (const QPointer<QWidget>& action : std::as_const(_actions)) {
        if (!action)
            continue;
        // Reads the flag and clears it in one step, so the gap goes before the first live action
        // alone. Deleted actions are skipped above and do not use it up.
        if (std::exchange(besideBell, false))
            parts << Part{nullptr, actionsGap};
        parts << Part{action, qreal(mivoWantedSize(action).width())};
    }
    if (_avatar->isVisibleTo(this))
        parts << Part{nullptr, avatarGap} << Part{_avatar, MivoAvatarButton::diameter};
    return parts;
}

QRectF MivoTopBar::_box(QSize size) const {
    const bool wide = mivoIsWide(this);
    const bool large = isLargeTitle();
    const int gutter = mivoGutter(this);
    // The column is the page's width plus a gutter on each side, limited to the bar. With a gutter
    // of 24, a maximum of 720 and a bar of 1000 it is 768 wide and starts at 116.
    const int columnWidth = std::min(size.width(), _options.maxWidth + 2 * gutter);
    const QRectF column((size.width() - columnWidth) / 2.0, 0, columnWidth, size.height());
    // The 22 px arrow has (44 - 22) / 2 = 11 px of button around it. Starting 11 early puts the
    // arrow itself, not the button's edge, on the gutter.
    const int start = _options.showBack ? gutter - 11 : gutter;
    const int end = gutter - 8;
    const int topInset = wide ? (large ? 30 : 24) : (large ? 12 : 10);
    const int bottomInset = large ? 18 : 6;
    // Insets are worked out left to right, then mirrored within the column, so right to left the
    // start inset falls on the right.
    return mivoMirrored(column.adjusted(start, topInset, -end, -bottomInset), column,
                        layoutDirection());
}

qreal MivoTopBar::_titleWidth(const QList<Part>& parts, const QRectF& box) {
    qreal taken = 0;
    for (const Part& part : parts)
        taken += part.width;
    // Never negative: when the fixed parts alone overfill the box, the title gets no width.
    return std::max(0.0, box.width() - taken);
}

qreal MivoTopBar::_subtitleHeight(qreal width) const {
    if (!_options.subtitle)
        return 0;
    // Measured in the subtitle's own text direction, which may differ from the bar's.
    MivoTextPainter text(*_options.subtitle, MivoText::small(), _subtitle->textDirection());
    // An empty subtitle still takes one line, so the rise worked out from this height does not go
    // below zero.
    return std::max(text.layout(width).height(), MivoText::small().lineBoxHeight());
}

int MivoTopBar::subtitleRise(int width) const {
    // A bar not laid out yet has no room to measure in.
    if (!_options.subtitle || width <= 0)
        return 0;
    // The height does not matter here, since just the box's width is read.
    const QRectF box = _box(QSize(width, 0));
    // With a line of 20, a subtitle that wraps to three lines is 60 high and the rise is 40; on
    // one line it is 0. Rounded up so the last line is not cut.
    return int(
        std::ceil(_subtitleHeight(_titleWidth(_parts(), box)) - MivoText::small().lineBoxHeight()));
}

void MivoTopBar::_place() {
    const Qt::LayoutDirection direction = layoutDirection();
    const bool wide = mivoIsWide(this);
    const bool large = isLargeTitle();
    const QRectF box = _box(size());
    const QList<Part> parts = _parts();
    const qreal titleWidth = _titleWidth(parts, box);

    MivoRow row;
    // Runs parallel to parts and maps each to its place in the row. Gaps get -1, as they have no
    // widget to place, and must be skipped before places is read.
    QList<int> indexes;
    for (const Part& part : parts) {
        if (part.widget == _title) {
            indexes.append(row.addShrinking(titleWidth));
        } else if (part.widget) {
            indexes.append(row.add(part.width));
        } else {
            row.addGap(part.width);
            indexes.append(-1);
        }
    }
    const QList<QRectF> places = row.place(box, Qt::AlignLeading, direction);

    // At the top of the box under a large title, centred on it otherwise.
    const auto top = [&](qreal height) {
        // With the box's centre at 40, a part 44 high starts at 18. Under a large title it starts
        // at the box's top whatever its height.
        return large ? box.top() : box.center().y() - height / 2;
    };
    QRectF titleSlot;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].widget == _title)
            titleSlot = places[indexes[i]];
        // The title is left for later: its height goes together with the subtitle's, and gaps have
        // nothing to place.
        if (parts[i].widget == _title || !parts[i].widget)
            continue;
        const QRectF place = places[indexes[i]];
        const int height = mivoWantedSize(parts[i].widget).height();
        parts[i].widget->setGeometry(
            QRectF(place.left(), top(height), place.width(), height).toRect());
    }

    const qreal titleHeight = titleStyle(this, wide, large).lineBoxHeight();
    const qreal subtitleHeight = _subtitleHeight(titleSlot.width());
    // Title and subtitle are positioned as one block. With a title of 30, a subtitle of 20 and the
    // centre at 40, the block starts at 15 and the subtitle at 45.
    const qreal blockTop = top(titleHeight + subtitleHeight);
    _title->setGeometry(
        QRectF(titleSlot.left(), blockTop, titleSlot.width(), titleHeight).toRect());
    _subtitle->setGeometry(
        QRectF(titleSlot.left(), blockTop + titleHeight, titleSlot.width(), subtitleHeight)
            .toRect());
}

void MivoTopBar::_goBack() {
    // A page's own handler replaces the navigation step; it does not run in addition to it.
    if (_options.onBack)
        _options.onBack();
    else
        MivoNav::read(this).back();
}

QCoro::Task<> MivoTopBar::_install() {
    // The bar may be deleted while the install is awaited, so after that point it is reached
    // through this guarded pointer, not through this.
    const QPointer<MivoTopBar> self(this);
    std::optional<QString> key;
    try {
        // If the install throws, key stays empty: the failure is logged and no toast appears.
        key = co_await UpdateScope::read(this).install();
    } catch (const std::exception& failure) {
        qDebug().noquote() << "The update could not be installed:" << failure.what();
    }
    // Shown only while the bar is still on screen.
    if (self && key)
        showMivoToast(self, AppStrings::of(self).text(*key));
}

QImage MivoTopBar::_shrunkBackdrop() const {
    QImage behind(size(), QImage::Format_ARGB32_Premultiplied);
    // The backdrop is rendered without its window background, so places its content leaves
    // unpainted show this colour.
    behind.fill(MivoColors::ink);
    // The bar's position is given in its parent's coordinates, and mapFrom() needs that parent to
    // be an ancestor of the backdrop. The bar must not be inside the backdrop, or rendering it
    // would paint the bar again.
    const QPoint origin = _backdrop->mapFrom(parentWidget(), pos());
    _backdrop->render(&behind, QPoint(), QRegion(QRect(origin, size())), QWidget::DrawChildren);
    // A bar of 600 by 64 shrinks to 50 by 5. The lower limit of one pixel keeps a very low or
    // narrow bar from giving an empty image.
    const QSize shrunk = (size() / blurScale).expandedTo(QSize(1, 1));
    return behind.scaled(shrunk, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool MivoTopBar::event(QEvent* event) {
    // The window frame gets each event first; one it takes does not reach the bar's own handlers.
    return MivoWindowFrame::titleAreaEvent(this, event) || QWidget::event(event);
}

void MivoTopBar::paintEvent(QPaintEvent*) {
    // Also the case once the backdrop has been deleted, as the pointer then turns null.
    if (!_backdrop)
        return;
    QPainter painter(this);
    // Stretched back as it is drawn: an image of the bar's size, scaled smoothly, took most of
    // the time of a frame that scrolls the page under the bar.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), _shrunkBackdrop());
    // The tint goes over the blurred image; drawn first, it would be covered.
    painter.fillRect(rect(), stripTint);
}

void MivoTopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void MivoTopBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Placing alone is not enough here, since the back arrow's icon is chosen in rebuild().
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

} // namespace mivo
