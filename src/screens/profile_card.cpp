/*
 * Paints a live preview of a profile and provides the panel, the field pairs and the sign-out line
 * that stand around a form. StudentCard is drawn by hand: its _layout walks down the card and
 * serves both to measure, with no painter, and to paint, so the height and the drawing come from
 * the same steps. New inputs pass through setInputs, which moves the animated values and refreshes
 * the accessible name. CardField wraps a full-size card, forwards inputs to it and rewrites its
 * greeting when the first name changes.
 */
#include "screens/profile_card.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_lockup.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/motion.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace mivo::profile {

namespace {

constexpr int segmentMs = 300;
constexpr int nameFadeMs = 200;
constexpr int greetingFadeMs = 300;

// The first character as a reader sees it (a base letter with its marks), upper-cased.
QString initialOf(const QString& name) {
    // No first name gives an empty string, which _layout takes as the sign to draw the user icon
    // instead of a letter.
    if (name.isEmpty())
        return {};
    // Cutting at one QChar would part a letter from its combining mark or split a surrogate pair.
    // An e followed by U+0301 has its boundary at 2, so both units are kept; without a boundary
    // one unit is taken.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

} // namespace

// --- FormPair ---

FormPair::FormPair(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent)
    , _layout(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(16);
    // Equal stretch gives both fields the same share of the width. Aligning to the top keeps them
    // level when only one grows, for example by an error under it.
    _layout->addWidget(first, 1, Qt::AlignTop);
    _layout->addWidget(second, 1, Qt::AlignTop);
}

void FormPair::setStacked(bool stacked) {
    _stacked = stacked;
    // Left to right follows the layout direction: the first field stands at the start side.
    _layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _layout->setSpacing(stacked ? 20 : 16);
}

// --- StudentCard ---

struct StudentCard::Metrics {
    qreal padding;
    qreal avatar;
    qreal name;
    qreal facts;
};

// _inputs is declared before the animated values, so it is filled by the time they read it. Both
// start at the value the inputs call for, with the name at 0 or 1.
StudentCard::StudentCard(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _segments(new MivoAnimatedValue(this, qreal(_inputs.done), segmentMs))
    , _nameShown(new MivoAnimatedValue(this, nameText().isEmpty() ? 0.0 : 1.0, nameFadeMs)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _describe();
}

// Equal inputs end at once, which matters because the form sends its whole state after each edit.
// The comparison for the geometry has to come before _inputs is overwritten. The done and total
// counts are left out of it, since the segments have a fixed height and the progress text stays on
// one line.
void StudentCard::setInputs(const Inputs& inputs) {
    if (inputs == _inputs)
        return;
    const bool resized = inputs.compact != _inputs.compact ||
                         inputs.firstName != _inputs.firstName ||
                         inputs.lastName != _inputs.lastName || inputs.city != _inputs.city ||
                         inputs.occupation != _inputs.occupation || inputs.age != _inputs.age;
    _inputs = inputs;
    _segments->setTarget(qreal(_inputs.done));
    _nameShown->setTarget(nameText().isEmpty() ? 0.0 : 1.0);
    if (resized)
        updateGeometry();
    _describe();
    update();
}

StudentCard::Metrics StudentCard::_metrics() const {
    if (_inputs.compact)
        return {18, 44, 30, 13};
    return {24, 60, 46, 15};
}

// Empty parts are skipped before joining, so a last name alone carries no leading space.
QString StudentCard::nameText() const {
    QStringList parts;
    for (const QString& part : {_inputs.firstName, _inputs.lastName})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(u' ');
}

// The order is fixed: city, occupation, age. A missing fact still gives a chip, with its label and
// true, so the list never has fewer than three.
QList<std::pair<QString, bool>> StudentCard::chips() const {
    const AppStrings strings = AppStrings::of(this);
    const auto fact = [](const QString& value, const QString& label) {
        return value.isEmpty() ? std::pair(label, true) : std::pair(value, false);
    };
    return {fact(_inputs.city, strings.text(QStringLiteral("city"))),
            fact(_inputs.occupation, strings.text(QStringLiteral("occupation"))),
            _inputs.age ? std::pair(strings.text(QStringLiteral("profileCardAge"),
                                                 {{QStringLiteral("n"), *_inputs.age}}),
                                    false)
                        : std::pair(strings.text(QStringLiteral("dateOfBirth")), true)};
}

QString StudentCard::progressText() const {
    const AppStrings strings = AppStrings::of(this);
    if (showsCheck())
        return strings.text(QStringLiteral("profileReady"));
    return strings.text(
        QStringLiteral("profileProgress"),
        {{QStringLiteral("done"), _inputs.done}, {QStringLiteral("total"), _inputs.total}});
}

// Builds what a screen reader says, since the painted text is out of its reach. A missing name is
// spoken as its placeholder, while missing facts are dropped. Call it after each change of inputs
// or language, or the spoken text falls behind the painted one.
void StudentCard::_describe() {
    const AppStrings strings = AppStrings::of(this);
    const QString name = nameText();
    QStringList parts{strings.text(QStringLiteral("profileCardTitle")),
                      name.isEmpty() ? strings.text(QStringLiteral("profileCardName")) : name};
    for (const auto& [text, missing] : chips())
        if (!missing)
            parts.append(text);
    parts.append(progressText());
    setAccessibleName(spokenList(strings.locale(), parts));
}

int StudentCard::heightForWidth(int width) const {
    return int(std::ceil(_layout(width, nullptr)));
}

QSize StudentCard::sizeHint() const {
    const int width = _inputs.compact ? 360 : 420;
    return {width, heightForWidth(width)};
}

// The height belongs to the present width, because narrower cards wrap to more lines. Below 200
// the height is worked out as for 200.
QSize StudentCard::minimumSizeHint() const {
    return {200, heightForWidth(std::max(width(), 200))};
}

void StudentCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        _describe();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void StudentCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::surface);
    const qreal radius = _inputs.compact ? 20 : 24;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    _layout(width(), &painter);
}

// Works in left-to-right coordinates from top to bottom, with y as the running edge, and mirrors
// each box just before painting it. Steps that move y must run with and without a painter, or the
// measured height and the drawing drift apart.
qreal StudentCard::_layout(qreal width, QPainter* painter) const {
    const Metrics m = _metrics();
    const AppStrings strings = AppStrings::of(this);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRectF bounds(0, 0, width, 1e6);
    // Keeps the text width positive in a very narrow card: 40 wide with a padding of 18 would
    // leave 4, so 10 is used.
    const qreal inner = std::max<qreal>(width - 2 * m.padding, 10);
    qreal y = m.padding;

    // The avatar, the title and the check of a complete profile.
    const QRectF avatar(m.padding, y, m.avatar, m.avatar);
    const QRectF check(width - m.padding - 26, y + (m.avatar - 26) / 2, 26, 26);
    MivoTextPainter title(
        strings.text(QStringLiteral("profileCardTitle")),
        MivoText::small().withWeight(QFont::DemiBold).withColor(MivoColors::muted), direction);
    title.setMaxLines(1);
    title.setEllipsis(true);
    const qreal titleStart = m.padding + m.avatar + 14;
    // The place of the check is kept free even while it is not shown, so the title does not shift
    // when the profile is complete. In a compact card 360 wide the check starts at 316, the title
    // at 76, and the title gets 230.
    const qreal titleWidth = std::max<qreal>(check.left() - 10 - titleStart, 10);
    title.layout(titleWidth);
    if (painter) {
        const QRectF circle = mivoMirrored(avatar, bounds, direction);
        const QString initial = initialOf(_inputs.firstName);
        painter->setPen(Qt::NoPen);
        if (initial.isEmpty()) {
            painter->setBrush(mivoFaded(MivoColors::text, 0.08));
            painter->drawEllipse(circle);
            MivoIconPainter::paint(*painter, circle, MivoIcon::user, m.avatar * 0.5,
                                   MivoColors::muted);
        } else {
            painter->setBrush(MivoColors::blue);
            painter->drawEllipse(circle);
            MivoTextPainter letter(initial, mivoDisplay(this, m.avatar * 0.42, MivoColors::white),
                                   Qt::LeftToRight);
            letter.setMaxLines(1);
            letter.layout(m.avatar);
            letter.paintIn(*painter, circle, Qt::AlignCenter, Qt::LeftToRight);
        }
        const QRectF titleBox(titleStart, y, titleWidth, m.avatar);
        title.paintIn(*painter, mivoMirrored(titleBox, bounds, direction),
                      Qt::AlignLeading | Qt::AlignVCenter, direction);
        if (showsCheck())
            MivoIconPainter::paint(*painter, mivoMirrored(check, bounds, direction),
                                   MivoIcon::circleCheck, 26, MivoColors::blueLight);
    }
    y += m.avatar + 16;

    // The name, or its placeholder; the two cross-fade.
    const QString name = nameText();
    const auto namePainter = [&](bool placeholder) {
        MivoTextPainter text = MivoTextPainter::directed(
            placeholder ? strings.text(QStringLiteral("profileCardName")) : name,
            mivoDisplay(this, m.name,
                        placeholder ? mivoFaded(MivoColors::text, 0.35) : MivoColors::text));
        text.setMaxLines(2);
        text.setEllipsis(true);
        text.layout(inner);
        return text;
    };
    MivoTextPainter shownName = namePainter(name.isEmpty());
    // Measured from the text that is to stay, not from the fade, so the card's height holds still
    // while the two texts change places.
    const qreal nameHeight = shownName.size().height();
    if (painter) {
        const QRectF box = mivoMirrored(QRectF(m.padding, y, inner, nameHeight), bounds, direction);
        // The value runs to 1 when a name is there. With a name just typed and the value at 0.25,
        // the placeholder is drawn at 0.75 and the name at 0.25.
        const qreal shown = _nameShown->value<qreal>();
        const qreal fading = name.isEmpty() ? shown : 1 - shown;
        if (fading > 0.01) {
            // The text that leaves, under the one that comes.
            MivoTextPainter leaving = namePainter(!name.isEmpty());
            painter->setOpacity(fading);
            leaving.paintIn(*painter, box, Qt::AlignLeading | Qt::AlignTop, direction);
        }
        painter->setOpacity(1 - fading);
        shownName.paintIn(*painter, box, Qt::AlignLeading | Qt::AlignTop, direction);
        // The painter keeps its opacity, so without this the chips and segments would fade too.
        painter->setOpacity(1);
    }
    y += nameHeight + 14;

    // The facts, wrapping from the start side.
    const qreal chipPadX = _inputs.compact ? 10 : 12;
    const qreal chipPadY = _inputs.compact ? 5 : 6;
    const qreal chipGap = 8;
    qreal x = m.padding;
    qreal rowHeight = 0;
    for (const auto& [text, missing] : chips()) {
        MivoTextPainter chip = MivoTextPainter::directed(
            text, MivoText::small().withSize(m.facts).withColor(
                      missing ? mivoFaded(MivoColors::text, 0.4) : MivoColors::text));
        chip.setMaxLines(1);
        chip.setEllipsis(true);
        const QSizeF size = chip.layout(inner - 2 * chipPadX);
        const QSizeF box(size.width() + 2 * chipPadX, size.height() + 2 * chipPadY);
        // A chip that starts a row is never moved on, however wide. In a compact card 360 wide the
        // row ends at 342: after chips of 150 and 100 the next would start at 284, so one of 80
        // would reach 364 and goes to a new row.
        if (x > m.padding && x + box.width() > m.padding + inner) {
            x = m.padding;
            y += rowHeight + chipGap;
            rowHeight = 0;
        }
        if (painter) {
            const QRectF place = mivoMirrored(QRectF(QPointF(x, y), box), bounds, direction);
            painter->setPen(missing ? QPen(mivoFaded(MivoColors::text, 0.16), 1) : Qt::NoPen);
            painter->setBrush(missing ? QColor(Qt::transparent) : mivoFaded(MivoColors::text, 0.1));
            const qreal radius = box.height() / 2;
            painter->drawRoundedRect(place.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            chip.paintIn(*painter, place.adjusted(chipPadX, chipPadY, -chipPadX, -chipPadY),
                         Qt::AlignCenter, direction);
        }
        x += box.width() + chipGap;
        rowHeight = std::max(rowHeight, box.height());
    }
    y += rowHeight + 20;

    // The eight segments, filled from the start side.
    const qreal segmentGap = 6;
    const qreal segmentHeight = 6;
    // At least one segment, so the width below never divides by zero. With an inner width of 324
    // and 8 segments, the seven gaps take 42 and each segment is 35.25 wide.
    const int total = std::max(_inputs.total, 1);
    const qreal segmentWidth = (inner - segmentGap * (total - 1)) / total;
    if (painter) {
        const qreal filled = _segments->value<qreal>();
        painter->setPen(Qt::NoPen);
        for (int i = 0; i < total; ++i) {
            const QRectF segment(m.padding + i * (segmentWidth + segmentGap), y, segmentWidth,
                                 segmentHeight);
            // While the count moves from 2 to 3 and stands at 2.5, segments 0 and 1 are full,
            // segment 2 is half mixed and the rest stay empty.
            const qreal share = std::clamp(filled - i, 0.0, 1.0);
            painter->setBrush(mivoMix(mivoMix(MivoColors::surface, MivoColors::text, 0.12),
                                      MivoColors::blueLight, share));
            painter->drawRoundedRect(mivoMirrored(segment, bounds, direction), 3, 3);
        }
    }
    y += segmentHeight + 12;

    // The progress line.
    MivoTextPainter progress(
        progressText(),
        showsCheck() ? MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::blueLight)
                     : MivoText::small().withColor(MivoColors::muted),
        direction);
    progress.setMaxLines(1);
    progress.setEllipsis(true);
    const QSizeF progressSize = progress.layout(inner);
    if (painter)
        progress.paintIn(
            *painter,
            mivoMirrored(QRectF(m.padding, y, inner, progressSize.height()), bounds, direction),
            Qt::AlignLeading | Qt::AlignTop, direction);
    y += progressSize.height() + m.padding;
    return y;
}

// --- CardField ---

CardField::CardField(const QString& appName, StudentCard::Inputs card, QWidget* parent)
    : QWidget(parent)
    , _firstName(card.firstName)
    , _lockup(new MivoLockup(appName, 40))
    , _greeting(new DirectedText(QString(), mivoDisplay(this, 44, MivoColors::white)))
    , _note(new DirectedText(QString(),
                             MivoText::body().withColor(mivoFaded(MivoColors::white, 0.78))))
    , _card(new StudentCard(std::move(card))) {
    _greeting->setMaxLines(3);
    _greeting->setEllipsis(true);
    _greeting->setHeading(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 32, 40, 32);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(_lockup, 0, Qt::AlignLeading);
    // _fit finds this gap and the one before the card by position, 2 and 6, with the first stretch
    // as item 0. An item added above either of them shifts those numbers.
    column->addSpacing(48);
    column->addWidget(_greeting);
    column->addSpacing(16);
    column->addWidget(_note);
    column->addSpacing(32);
    column->addWidget(_card);
    column->addStretch(1);
    _retext();
}

void CardField::setInputs(const StudentCard::Inputs& card) {
    _card->setInputs(card);
    if (card.firstName != _firstName) {
        _firstName = card.firstName;
        _retext();
    }
}

void CardField::_retext() {
    const AppStrings strings = AppStrings::of(this);
    // The property holds whether the last greeting was the one without a name. Only a switch
    // between the two fades: typing the first letter does, adding a second does not. The first
    // call from the constructor finds no text and sets it at once.
    const bool wasEmpty = _greeting->property("mivoEmpty").toBool();
    if (!_greeting->text().isEmpty() && wasEmpty != _firstName.isEmpty() &&
        !MivoMotion::reduced()) {
        // The new greeting fades in where the old one stood.
        auto* effect = new QGraphicsOpacityEffect(_greeting);
        effect->setOpacity(0);
        _greeting->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", _greeting);
        fade->setDuration(greetingFadeMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Clearing the effect deletes it and lets the label paint directly again.
        connect(fade, &QPropertyAnimation::finished, _greeting,
                [greeting = _greeting] { greeting->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    _greeting->setProperty("mivoEmpty", _firstName.isEmpty());
    _greeting->setText(_firstName.isEmpty() ? strings.text(QStringLiteral("profileHelloEmpty"))
                                            : strings.text(QStringLiteral("profileHello"),
                                                           {{QStringLiteral("name"), _firstName}}));
    _note->setText(strings.text(QStringLiteral("profileCardNote")));
    _lockup->setTitle(strings.text(QStringLiteral("appName")));
}

// _roomy starts as true, so _fitted is what makes the first pass set the style and gaps even in a
// tall panel. Afterwards only crossing the limit changes them: 699 is compact, 700 is roomy.
void CardField::_fit() {
    const bool roomy = contentsRect().height() >= roomyFrom;
    _note->setVisible(roomy);
    if (roomy == _roomy && _fitted)
        return;
    _roomy = roomy;
    _fitted = true;
    _greeting->setStyle(mivoDisplay(this, roomy ? 44 : 30, MivoColors::white));
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The gaps after the lockup and before the card.
    column->itemAt(2)->spacerItem()->changeSize(0, roomy ? 48 : 20);
    column->itemAt(6)->spacerItem()->changeSize(0, roomy ? 32 : 20);
    // A spacer resized inside a layout has no effect until the layout is invalidated.
    column->invalidate();
}

void CardField::resizeEvent(QResizeEvent* event) {
    _fit();
    QWidget::resizeEvent(event);
}

void CardField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        _retext();
    QWidget::changeEvent(event);
}

void CardField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::blue);
    painter.drawRoundedRect(rect(), 28, 28);
}

// --- SignedInAs ---

SignedInAs::SignedInAs(const QString& phone, QWidget* parent)
    : QWidget(parent) {
    // The texts are set only here. ProfileCompletionScreen builds a new line with the form when
    // the language changes.
    const AppStrings strings = AppStrings::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QString shown = shownPhone(phone);
    // The phone keeps its own order inside the sentence.
    _text = new DirectedText(
        strings.text(QStringLiteral("signedInWith"),
                     {{QStringLiteral("phone"), QStringLiteral("\u2066") + strings.number(shown) +
                                                    QStringLiteral("\u2069")}}),
        MivoText::small().withColor(MivoColors::muted), this);
    _text->setAlignment(Qt::AlignHCenter);
    _text->setVisible(!shown.isEmpty());
    column->addWidget(_text);
    _link = new MivoLink(strings.text(QStringLiteral("signOutUseAnother")), MivoIcon::logout, this);
    column->addWidget(_link, 0, Qt::AlignHCenter);
    connect(_link, &MivoLink::tapped, this, &SignedInAs::signOutRequested);
}

void SignedInAs::setBusy(bool busy) {
    _link->setEnabled(!busy);
}

// Dropping three characters and adding the zero turns "+98912" into "0912"; other numbers pass
// unchanged.
QString SignedInAs::shownPhone(const QString& phone) {
    if (phone.startsWith(QStringLiteral("+98")))
        return u'0' + phone.mid(3);
    return phone;
}

} // namespace mivo::profile
