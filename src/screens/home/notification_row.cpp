/*
 * Paints a notification as a single button without child widgets. One layout function turns a
 * width into all the rectangles, and the height, the exposed rectangles and the painting go
 * through it, so that measuring and drawing agree. It works from the start side, and each user
 * mirrors the result for right-to-left. The look follows from whether the notification has a read
 * time, so a new notification must refresh the label, the unread description, the fill and the
 * geometry together, as setInputs() does.
 */
#include "screens/home/notification_row.h"

#include "screens/feed_row.h"

#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/notification_tone_color.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 12;
constexpr qreal horizontalPadding = 12;
constexpr qreal verticalPadding = 10;
constexpr qreal dotSize = 8;
constexpr qreal dotRing = 1;
constexpr qreal dotGap = 12;
constexpr qreal ageGap = 10;
constexpr qreal bodyGap = 2;
constexpr int titleLines = 2;
constexpr int bodyLines = 2;

MivoTextStyle titleStyle(bool unread) {
    return MivoText::small().withWeight(unread ? QFont::Bold : QFont::Medium);
}

} // namespace

// Rectangles written from the start side; mirrored where they are used.
struct NotificationRow::Layout {
    QRectF dot;
    QRectF title;
    QRectF body;
    // Stays a null rectangle when there is no age, which ageRect() tests for.
    QRectF age;
    // The full row height with both vertical paddings, from which heightForWidth() takes its
    // answer.
    qreal height = 0;
};

NotificationRow::NotificationRow(AppNotification notification, NotificationView view, QString age,
                                 QWidget* parent)
    : MivoPressable(parent)
    , _notification(std::move(notification))
    , _view(std::move(view))
    , _age(std::move(age))
    , _fill(new MivoAnimatedValue(this, QColor(Qt::transparent))) {
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how the title and body wrap, so the policy has to announce it for
    // layouts to ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setLabel(_view.title + QStringLiteral(". ") + _view.body);
    describeUnread(*this, isUnread());
    connect(this, &MivoPressable::pressStateChanged, this, &NotificationRow::_restyle);
    _restyle();
}

void NotificationRow::setInputs(AppNotification notification, NotificationView view, QString age) {
    _notification = std::move(notification);
    _view = std::move(view);
    _age = std::move(age);
    setLabel(_view.title + QStringLiteral(". ") + _view.body);
    describeUnread(*this, isUnread());
    _restyle();
    // New texts may wrap to another number of lines, so the parent layout is told to measure
    // again. The repaint below is asked for separately, because the size and the fill may both
    // stay as they were.
    updateGeometry();
    update();
}

void NotificationRow::changeEvent(QEvent* event) {
    // Only the unread description is renewed here. The title, body and age arrive as finished
    // texts, so the owner has to pass them again through setInputs() in the new language.
    if (event->type() == QEvent::LocaleChange)
        describeUnread(*this, isUnread());
    MivoPressable::changeEvent(event);
}

void NotificationRow::_restyle() {
    QColor fill = Qt::transparent;
    // Unread comes before hover, so an unread row keeps its full fill under the mouse. Only the
    // target is set here; paintContent() draws whatever value the animation has reached.
    if (isUnread())
        fill = MivoColors::raised;
    else if (pressState().hovered)
        fill = mivoFaded(MivoColors::raised, 0.5);
    _fill->setTarget(fill);
}

MivoTextPainter NotificationRow::_title() const {
    MivoTextPainter title(_view.title, titleStyle(isUnread()), layoutDirection());
    title.setMaxLines(titleLines);
    title.setEllipsis(true);
    return title;
}

MivoTextPainter NotificationRow::_body() const {
    MivoTextPainter body(_view.body, MivoText::caption(), layoutDirection());
    body.setMaxLines(bodyLines);
    body.setEllipsis(true);
    return body;
}

NotificationRow::Layout NotificationRow::_layout(qreal width) const {
    Layout layout;
    // Measured in the unread weight whatever the state, so that the dot and the age keep their
    // places when the row becomes read.
    const qreal titleLine = titleStyle(true).lineBoxHeight();
    // Centres the dot on the first title line: with a line box of 20 it starts (20 - 8) / 2 = 6
    // below the padding, at 16.
    layout.dot =
        QRectF(horizontalPadding, verticalPadding + (titleLine - dotSize) / 2, dotSize, dotSize);
    const qreal textStart = horizontalPadding + dotSize + dotGap;
    qreal textEnd = width - horizontalPadding;
    if (!_age.isEmpty()) {
        MivoTextPainter age(_age, MivoText::caption(), layoutDirection());
        // At most a third of the row, so that the title keeps its room.
        const qreal ageWidth = std::min(std::ceil(age.naturalWidth()), width / 3);
        layout.age = QRectF(textEnd - ageWidth, verticalPadding, ageWidth, titleLine);
        textEnd -= ageWidth + ageGap;
    }
    // A very narrow row would put the end before the start, so the width is held at 0 or more.
    const qreal textWidth = std::max<qreal>(0, textEnd - textStart);
    MivoTextPainter title = _title();
    // The title takes at least one line box, so the dot and the age, both centred on that line,
    // have room beside it even when the text is shorter.
    layout.title = QRectF(textStart, verticalPadding, textWidth,
                          std::max(titleLine, title.layout(textWidth).height()));
    MivoTextPainter body = _body();
    layout.body = QRectF(textStart, layout.title.bottom() + bodyGap, textWidth,
                         body.layout(textWidth).height());
    layout.height = layout.body.bottom() + verticalPadding;
    return layout;
}

QRectF NotificationRow::dotRect() const {
    return mivoMirrored(_layout(width()).dot, rect(), layoutDirection());
}

QRectF NotificationRow::ageRect() const {
    const QRectF age = _layout(width()).age;
    return age.isEmpty() ? QRectF() : mivoMirrored(age, rect(), layoutDirection());
}

int NotificationRow::heightForWidth(int width) const {
    // Rounded up, so that a fraction of a pixel is not cut off the bottom.
    return int(std::ceil(_layout(width).height));
}

QSize NotificationRow::sizeHint() const {
    constexpr int width = 360;
    return {width, heightForWidth(width)};
}

QSize NotificationRow::minimumSizeHint() const {
    // The width may shrink to 0, while the minimum height is the one measured at the hint's width
    // of 360.
    return {0, heightForWidth(sizeHint().width())};
}

void NotificationRow::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    const Layout layout = _layout(bounds.width());

    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(bounds, radius, radius);

    const QRectF dot = mivoMirrored(layout.dot, bounds, direction);
    if (isUnread()) {
        painter.setBrush(notificationToneColor(_view.tone));
        painter.drawEllipse(dot);
    } else {
        painter.setBrush(MivoColors::divider);
        painter.setPen(QPen(MivoColors::line, dotRing));
        // A pen is centred on its outline, so half its width is taken off each side: a dot of 8 is
        // outlined at 7 and the ring's outer edge lands on 8 again, the size of the unread dot.
        const qreal inset = dotRing / 2;
        painter.drawEllipse(dot.adjusted(inset, inset, -inset, -inset));
        painter.setPen(Qt::NoPen);
    }

    _title().paintIn(painter, mivoMirrored(layout.title, bounds, direction),
                     Qt::AlignLeading | Qt::AlignTop, direction);
    _body().paintIn(painter, mivoMirrored(layout.body, bounds, direction),
                    Qt::AlignLeading | Qt::AlignTop, direction);
    if (!_age.isEmpty()) {
        MivoTextPainter age(_age, MivoText::caption(), direction);
        age.setMaxLines(1);
        // Needed when the age is wider than the third of the row that _layout() allows it.
        age.setEllipsis(true);
        age.paintIn(painter, mivoMirrored(layout.age, bounds, direction),
                    Qt::AlignTrailing | Qt::AlignVCenter, direction);
    }
}

} // namespace mivo
