/*
 * Paints a rounded blue card and places its texts, optional bar and button by hand, without a
 * QLayout. One vertical pass, _arrange, serves both measuring and placing, so heightForWidth and
 * the real geometry agree. Compact or wide goes by the width of the window, not of the card.
 * _restyle has to run before _arrange, because the title's size and the line limit change the
 * heights; resize, show and a change of direction or locale keep that order.
 */
#include "screens/home/home_hero.h"

#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace mivo {

namespace {

constexpr qreal radius = 28;
constexpr int compactPadding = 22;
constexpr int widePadding = 32;
constexpr int compactImage = 168;
constexpr int wideImage = 300;
constexpr int compactTitle = 28;
constexpr int wideTitle = 36;
constexpr int compactMinHeight = 230;
constexpr int wideMinHeight = 262;
// Wide: the content keeps this much clear of the image, within these bounds.
constexpr int wideImageRoom = 270;
constexpr int wideLeast = 260;
constexpr int wideMost = 460;
// Compact: the texts keep this much clear of the image.
constexpr int compactImageRoom = 100;
constexpr int barHeight = 8;

constexpr int afterEyebrow = 8;
constexpr int afterTitle = 10;
constexpr int beforeProgress = 18;
constexpr int afterBar = 8;
constexpr int beforeButton = 22;

const QImage& heroImage() {
    static const QImage image(QStringLiteral(":/assets/brand/icon/icon-fg.png"));
    return image;
}

QColor onBlue(qreal opacity) {
    return mivoFaded(MivoColors::text, opacity);
}

int heightOf(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                       : widget->sizeHint().height();
}

} // namespace

// _inputs is declared ahead of the child widgets in the class and so is filled before their
// initialisers read it; that order must stay. The title's wide size is only a start, as _restyle
// at the end sets the fitting one.
HomeHero::HomeHero(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _eyebrow(new DirectedText(_inputs.eyebrow, MivoText::small().withColor(onBlue(0.82)), this))
    , _title(new DirectedText(_inputs.title, mivoDisplay(this, wideTitle), this))
    , _button(new HeroButton(_inputs.buttonLabel, std::nullopt, this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _eyebrow->setMaxLines(2);
    _eyebrow->setEllipsis(true);
    _title->setMaxLines(3);
    _title->setEllipsis(true);
    if (_inputs.line) {
        _line = new DirectedText(*_inputs.line, MivoText::body().withColor(MivoColors::text), this);
        _line->setEllipsis(true);
    }
    if (_inputs.progress) {
        _bar = new MivoProgressBar(*_inputs.progress, barHeight, this);
        _bar->setFillColor(MivoColors::text);
        _bar->setTrackColor(onBlue(0.24));
        // Made with the bar even when there is no count text: _arrange places _count whenever _bar
        // exists, without a check of its own.
        _count = new DirectedText(_inputs.count.value_or(QString()),
                                  MivoText::caption().withColor(onBlue(0.82)), this);
        // Heard by the count under it, as the course page's bar is; by the course without one.
        _bar->setLabel(_count->text().isEmpty() ? _inputs.title : _count->text());
    }
    _button->setExpand(true);
    connect(_button, &HeroButton::tapped, this, &HomeHero::tapped);
    // Home's entry: the learner's next step.
    mivoSetEntry(_button);
    _restyle();
}

// window() is the card itself while it has no parent, so the answer can change once the card
// stands in a page. That is why show and resize compare it with _compactStyled.
bool HomeHero::isCompact() const {
    return window()->width() < compactBelow;
}

qreal HomeHero::titleSize() const {
    return isCompact() ? compactTitle : wideTitle;
}

int HomeHero::imageWidth() const {
    return isCompact() ? compactImage : wideImage;
}

QRect HomeHero::imageRect() const {
    const QImage& image = heroImage();
    const int width = imageWidth();
    // Keeps the image's proportions in whole pixels: an image of 200 by 100 drawn 300 wide becomes
    // 150 high. Without an image the place is a square, and nothing is divided by zero.
    const int height = image.isNull() ? width : width * image.height() / std::max(1, image.width());
    // Written for left to right: the image leans past the end edge, and past the top (compact)
    // or the bottom (wide), where the card's edge cuts it.
    const QRect logical =
        isCompact()
            ? QRect(this->width() - width + 28, -height / 3, width, height)
            : QRect(this->width() - width + 36, this->height() - height * 3 / 4, width, height);
    // Right to left moves the rectangle to the other side. In a compact card 600 px wide x is 600
    // - 168 + 28 = 460, so 28 px hang over the right edge; mirrored, x is -28.
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

void HomeHero::_restyle() {
    const bool compact = isCompact();
    _compactStyled = compact;
    _title->setStyle(mivoDisplay(this, compact ? compactTitle : wideTitle));
    if (_line)
        _line->setMaxLines(compact ? 6 : 4);
    // The height for the same width may be another one now, so the parent layout has to ask again.
    updateGeometry();
}

int HomeHero::_arrange(int width, bool place) const {
    const bool compact = isCompact();
    const int padding = compact ? compactPadding : widePadding;
    const int inner = std::max(1, width - 2 * padding);
    // Wide in 900 px: inner is 900 - 64 = 836, less 270 is 566, held to 460. Compact in 360 px:
    // inner is 316, which the bar and the button use in full, while the texts get 216.
    const int content = compact ? inner : std::clamp(inner - wideImageRoom, wideLeast, wideMost);
    const int texts = compact ? std::max(1, inner - compactImageRoom) : content;
    const int least = compact ? compactMinHeight : wideMinHeight;

    int y = padding;
    // Moves y on whether or not it places, so that measuring passes through the same steps and
    // leaves the widgets untouched.
    const auto put = [&](QWidget* widget, int w, int gapAfter) {
        const int h = heightOf(widget, w);
        if (place)
            widget->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, height()),
                                                   QRect(padding, y, w, h)));
        y += h + gapAfter;
    };
    put(_eyebrow, texts, afterEyebrow);
    put(_title, texts, _line ? afterTitle : 0);
    if (_line)
        put(_line, texts, 0);
    if (_bar) {
        y += beforeProgress;
        put(_bar, content, afterBar);
        put(_count, content, 0);
    }
    y += beforeButton;
    const int buttonHeight = _button->sizeHint().height();
    // The button stands at the foot of the content when the texts leave room.
    y = std::max(y, padding + least - buttonHeight);
    if (place)
        _button->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, height()),
                                                QRect(padding, y, content, buttonHeight)));
    return y + buttonHeight + padding;
}

QSize HomeHero::sizeHint() const {
    const int width = 640;
    return {width, heightForWidth(width)};
}

int HomeHero::heightForWidth(int width) const {
    return _arrange(width, false);
}

void HomeHero::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(card, MivoColors::blue);
    // Set before the image is drawn: the clip cuts it along the rounded corners, where the
    // widget's own bounds would cut it square.
    painter.setClipPath(card);
    const QImage& image = heroImage();
    if (!image.isNull()) {
        // A mark of the brand: placed by the direction, never drawn mirrored.
        painter.drawImage(imageRect(), image);
    }
}

void HomeHero::resizeEvent(QResizeEvent*) {
    if (_compactStyled != isCompact())
        _restyle();
    _arrange(width(), true);
}

void HomeHero::showEvent(QShowEvent*) {
    if (_compactStyled != isCompact())
        _restyle();
    _arrange(width(), true);
}

void HomeHero::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LocaleChange) {
        _restyle();
        _arrange(width(), true);
        // The image is painted and is no child widget, so its mirrored place shows only after a
        // repaint.
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace mivo
