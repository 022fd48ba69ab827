/*
 * Draws one notification as a pressable row and keeps its height, its places and its medal in
 * agreement. setInputs is the one way new content comes in: it stores the parts, updates the
 * screen reader texts, makes, reuses or removes the medal, and then asks for a new fill, size and
 * paint. All geometry comes from _layout, which measures the texts for a width and works from the
 * start side; heightForWidth, the place getters and paintContent share it, and the users of its
 * rectangles mirror them for right-to-left rows.
 */
#include "screens/feed_row.h"

#include "app/feed_controller.h"
#include "app/feed_scope.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/notification_tone_color.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 16;
constexpr qreal padding = 14;
constexpr qreal circleSize = 44;
constexpr qreal glyphSize = 22;
constexpr qreal markGap = 14;
constexpr qreal ageGap = 10;
constexpr qreal bodyGap = 2;
constexpr qreal dotSize = 8;
constexpr qreal dotGap = 12;

MivoTextStyle titleStyle(bool unread) {
    return unread ? MivoText::body().withWeight(QFont::Bold).withColor(MivoColors::text)
                  : MivoText::body().withWeight(QFont::Medium).withColor(MivoColors::muted);
}

MivoTextStyle bodyStyle() {
    return MivoText::small().withColor(MivoColors::muted);
}

} // namespace

void markAllReadFrom(QWidget* context) {
    // The toast answers a result of false. The second callback takes the exception and does
    // nothing with it, so that case shows no toast.
    runFor(
        context, FeedScope::read(context).markAllRead(),
        [](QWidget& shown, bool taken) {
            if (!taken)
                showMivoToast(&shown,
                              AppStrings::of(&shown).text(QStringLiteral("markAllReadFailed")));
        },
        [](QWidget&, std::exception_ptr) {});
}

void describeUnread(MivoPressable& row, bool unread) {
    row.setAccessibleDescription(
        unread ? AppStrings::of(&row).text(QStringLiteral("notifRowUnread")) : QString());
}

// Rectangles written from the start side; mirrored where they are used.
struct FeedRow::Layout {
    QRectF mark;
    QRectF title;
    QRectF age;
    QRectF body;
    QRectF dot;
    // Includes the padding below the lowest part.
    qreal height = 0;
};

FeedRow::FeedRow(AppNotification notification, NotificationView view, QString age,
                 std::optional<BadgeItem> badge, QWidget* parent)
    : MivoPressable(parent)
    , _notification(std::move(notification))
    , _view(std::move(view))
    , _age(std::move(age))
    , _fill(new MivoAnimatedValue(this, QColor(MivoColors::surface))) {
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The texts wrap, so the height depends on the width; without this flag a layout would not ask
    // heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &MivoPressable::pressStateChanged, this, &FeedRow::_restyle);
    // The members go in as copies, so setInputs can move its parameters back into them. The badge
    // has not been stored yet and is moved straight in.
    setInputs(_notification, _view, _age, std::move(badge));
}

void FeedRow::setInputs(AppNotification notification, NotificationView view, QString age,
                        std::optional<BadgeItem> badge) {
    _notification = std::move(notification);
    _view = std::move(view);
    _age = std::move(age);
    _badge = std::move(badge);
    // The title and body are read as one label, with a full stop between them for a pause.
    setLabel(_view.title + QStringLiteral(". ") + _view.body);
    describeUnread(*this, isUnread());
    if (_badge) {
        MivoBadgeMedal::Inputs inputs{.glyph = _badge->glyph(),
                                      .category = _badge->category(),
                                      .tier = _badge->tier(),
                                      .earned = true,
                                      .secret = false,
                                      .progress = std::nullopt};
        // An existing medal takes the new badge in place; only a row that had none makes a widget.
        if (_medal) {
            _medal->setInputs(std::move(inputs));
        } else {
            _medal = new MivoBadgeMedal(std::move(inputs), medalSize, this);
            // Taps go to the row.
            _medal->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent that is already visible stays hidden until shown, which
            // happens when a later setInputs brings the first badge.
            _medal->show();
        }
    } else if (_medal) {
        // _medal is a QPointer and becomes null with the deletion, so _placeMedal skips it and
        // paintContent draws the tone circle again.
        delete _medal;
    }
    _placeMedal();
    _restyle();
    // New texts or a new age can change the wrapped height, so the surrounding layout has to ask
    // for it again.
    updateGeometry();
    update();
}

MivoIcon FeedRow::toneGlyph(NotificationTone tone) {
    switch (tone) {
    case NotificationTone::good:
        return MivoIcon::circleCheck;
    case NotificationTone::warn:
    case NotificationTone::bad:
        return MivoIcon::alertCircle;
    case NotificationTone::info:
        break;
    }
    return MivoIcon::infoCircle;
}

void FeedRow::_restyle() {
    // Unread comes first: an unread row keeps the raised fill whether hovered or not, and only a
    // read row lightens, six tenths of the way to raised.
    if (isUnread())
        _fill->setTarget(MivoColors::raised);
    else
        _fill->setTarget(pressState().hovered
                             ? mivoMix(MivoColors::surface, MivoColors::raised, 0.6)
                             : MivoColors::surface);
}

MivoTextPainter FeedRow::_title() const {
    return MivoTextPainter(_view.title, titleStyle(isUnread()), layoutDirection());
}

MivoTextPainter FeedRow::_body() const {
    return MivoTextPainter(_view.body, bodyStyle(), layoutDirection());
}

// Places run inward from both ends. At width 480 the mark spans 14 to 66, the texts start at 80,
// the dot at 458, and the texts end at 446. Without an age the title is 366 wide; an age 60 wide
// sits at 386 and leaves the title 296, while the body keeps 366.
FeedRow::Layout FeedRow::_layout(qreal width) const {
    Layout layout;
    layout.mark = QRectF(padding, padding, medalSize, medalSize);
    const qreal textStart = layout.mark.right() + markGap;
    // The end dot keeps its room once read, so that a row does not reflow as it is read.
    const qreal dotStart = width - padding - dotSize;
    qreal textEnd = dotStart - dotGap;

    // The bold unread style gives the line height in both states, so the age's box does not change
    // when the row is read.
    const qreal titleLine = titleStyle(true).lineBoxHeight();
    if (!_age.isEmpty()) {
        MivoTextPainter age(_age, MivoText::caption(), layoutDirection());
        // At most a third of the row, so that the title keeps its room.
        const qreal ageWidth = std::min(std::ceil(age.naturalWidth()), width / 3);
        layout.age = QRectF(textEnd - ageWidth, padding, ageWidth, titleLine);
        textEnd -= ageWidth + ageGap;
    }
    // A very narrow row could make this negative, so it stops at zero; the body's width does the
    // same.
    const qreal titleWidth = std::max<qreal>(0, textEnd - textStart);
    MivoTextPainter title = _title();
    layout.title = QRectF(textStart, padding, titleWidth,
                          std::max(titleLine, title.layout(titleWidth).height()));
    // The body runs under the age as well.
    const qreal bodyWidth = std::max<qreal>(0, dotStart - dotGap - textStart);
    MivoTextPainter body = _body();
    layout.body = QRectF(textStart, layout.title.bottom() + bodyGap, bodyWidth,
                         body.layout(bodyWidth).height());
    // The mark sets the least height: its bottom at 66 plus 14 gives 80, however short the texts
    // are.
    layout.height = std::max(layout.mark.bottom(), layout.body.bottom()) + padding;
    layout.dot = QRectF(dotStart, (layout.height - dotSize) / 2, dotSize, dotSize);
    return layout;
}

QRectF FeedRow::markRect() const {
    return mivoMirrored(_layout(width()).mark, rect(), layoutDirection());
}

QRectF FeedRow::titleRect() const {
    return mivoMirrored(_layout(width()).title, rect(), layoutDirection());
}

QRectF FeedRow::dotRect() const {
    if (!isUnread())
        return {};
    return mivoMirrored(_layout(width()).dot, rect(), layoutDirection());
}

int FeedRow::heightForWidth(int width) const {
    return int(std::ceil(_layout(width).height));
}

QSize FeedRow::sizeHint() const {
    // Only a preferred width to measure at; the real height follows from heightForWidth once the
    // row has its width.
    constexpr int width = 480;
    return {width, heightForWidth(width)};
}

QSize FeedRow::minimumSizeHint() const {
    return {0, heightForWidth(sizeHint().width())};
}

void FeedRow::_placeMedal() {
    // The medal is a child widget and not painted by the row, so it must be moved whenever the
    // width, the direction or the medal itself changes.
    if (_medal)
        _medal->setGeometry(markRect().toAlignedRect());
}

void FeedRow::resizeEvent(QResizeEvent* event) {
    _placeMedal();
    MivoPressable::resizeEvent(event);
}

void FeedRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _placeMedal();
    // The description is the only text this row looks up itself; title, body and age arrive ready
    // made through setInputs.
    if (event->type() == QEvent::LocaleChange)
        describeUnread(*this, isUnread());
    MivoPressable::changeEvent(event);
}

void FeedRow::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    const Layout layout = _layout(bounds.width());
    const bool unread = isUnread();
    const QColor tone = notificationToneColor(_view.tone);

    painter.setPen(Qt::NoPen);
    // The current value of _fill, not its target, so the background can be part way between two
    // colours.
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(bounds, radius, radius);

    // A medal covers this place itself. The circle is 44 px, centred in the 52 px mark, so the
    // texts start at the same point with either mark.
    if (!_medal) {
        const QRectF mark = mivoMirrored(layout.mark, bounds, direction);
        const QRectF circle =
            mivoPlaced(mark, QSizeF(circleSize, circleSize), Qt::AlignCenter, direction);
        painter.setBrush(mivoFaded(tone, unread ? 0.2 : 0.1));
        painter.drawEllipse(circle);
        MivoIconPainter::paint(painter, circle, toneGlyph(_view.tone), glyphSize,
                               unread ? tone : mivoFaded(tone, 0.7), direction);
    }

    _title().paintIn(painter, mivoMirrored(layout.title, bounds, direction),
                     Qt::AlignLeading | Qt::AlignTop, direction);
    if (!_age.isEmpty()) {
        MivoTextPainter age(_age, MivoText::caption(), direction);
        // _layout may have cut the age to a third of the row; what does not fit on its one line
        // ends in an ellipsis.
        age.setMaxLines(1);
        age.setEllipsis(true);
        age.paintIn(painter, mivoMirrored(layout.age, bounds, direction),
                    Qt::AlignTrailing | Qt::AlignVCenter, direction);
    }
    _body().paintIn(painter, mivoMirrored(layout.body, bounds, direction),
                    Qt::AlignLeading | Qt::AlignTop, direction);

    if (unread) {
        // The pen is still off from the background, so the dot is a plain disc without an outline.
        painter.setBrush(tone);
        painter.drawEllipse(mivoMirrored(layout.dot, bounds, direction));
    }
}

} // namespace mivo
