/*
 * Builds the tappable tile of one badge family and paints its background. The constructor takes
 * the name, the dots and the progress line from three static functions that need only the family
 * and, for the texts, the strings. Hovering does not change the colour at once: it sets the target
 * of an animated value, and painting reads whatever that value is at the moment. The content is
 * fixed once built, so new data or another language needs a new tile.
 */
#include "screens/badges/badge_tile.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int fillDuration = 140;
constexpr qreal radius = 18;
constexpr int paddingX = 10;
constexpr int paddingY = 14;
constexpr int medalGap = 10;
constexpr int nameGap = 8;
constexpr int dotsGap = 6;
constexpr int dotSize = 7;
constexpr int dotSpacing = 5;

// One small dot per level, centred; an empty line of the same height for no dots.
class LevelDots : public QWidget {
public:
    explicit LevelDots(QList<QColor> colors)
        : _colors(std::move(colors)) {
        setFixedHeight(dotSize);
        // The dots let the mouse through, so that a press on them still reaches the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (_colors.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Three dots take 3 * 7 + 2 * 5 = 31, so in a width of 100 the first one starts at 34.5.
        const qreal row = _colors.size() * dotSize + (_colors.size() - 1) * dotSpacing;
        qreal x = (width() - row) / 2;
        // Level order runs from the start side.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (qsizetype i = 0; i < _colors.size(); ++i) {
            // Drawing goes from left to right in both directions; for right-to-left the colours
            // are read from the last level back, which puts the first level at the right.
            const QColor& color = _colors.at(rtl ? _colors.size() - 1 - i : i);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(x, 0, dotSize, dotSize));
            x += dotSize + dotSpacing;
        }
    }

private:
    QList<QColor> _colors;
};

} // namespace

// The family parameter is moved into the member, so the body must use _family and not the
// parameter.
BadgeTile::BadgeTile(BadgeFamily family, const AppStrings& strings, QWidget* parent)
    : MivoPressable(parent)
    , _family(std::move(family))
    , _fill(new MivoAnimatedValue(this, QColor(MivoColors::surface), fillDuration)) {
    const BadgeItem& shown = _family.shown();
    const bool secret = _family.secret();
    const bool earned = shown.earnedAt().has_value();
    // Set before the name text below, which reads it back through label(), so the name shown and
    // the tile's label are the same.
    setLabel(nameOf(strings, _family));
    setBorderRadius(MivoCorners::all(radius));
    setPressScale(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    column->setSpacing(0);
    _medal = new MivoBadgeMedal(
        {.glyph = shown.glyph(),
         .category = shown.category(),
         .tier = shown.tier(),
         .earned = earned,
         .secret = secret,
         .progress = earned ? std::nullopt : std::optional<qreal>(shown.ratio())},
        medalSize);
    column->addWidget(_medal, 0, Qt::AlignHCenter);
    column->addSpacing(medalGap);

    // The colour goes by the whole family and not by the shown level: one earned level is enough
    // for the light text.
    _name = new DirectedText(
        label(), MivoText::small()
                     .withWeight(QFont::Bold)
                     .withColor(_family.earned() > 0 ? MivoColors::text : MivoColors::muted));
    _name->setAlignment(Qt::AlignHCenter);
    // A long name wraps to two lines and is then cut with an ellipsis.
    _name->setMaxLines(2);
    _name->setEllipsis(true);
    column->addWidget(_name);
    column->addSpacing(nameGap);
    column->addWidget(new LevelDots(dotColors(_family)));
    column->addSpacing(dotsGap);
    _progress = new DirectedText(progressText(strings, _family), MivoText::caption());
    _progress->setAlignment(Qt::AlignHCenter);
    _progress->setMaxLines(1);
    column->addWidget(_progress);
    // Takes up any spare height, so the contents stay at the top when the tile is made taller than
    // it needs.
    column->addStretch(1);
    // Heard beside the name: what the medal and the progress line show.
    QStringList heard{strings.text(earned ? QStringLiteral("badgeFilterEarned")
                                          : QStringLiteral("badgeFilterOpen"))};
    // The single space that stands for no progress is trimmed to nothing here and is not read out.
    if (const QString progress = _progress->text().trimmed(); !progress.isEmpty())
        heard << progress;
    setAccessibleDescription(spokenList(strings.locale(), heard));

    // Only the target is set here; paintContent then draws the colours on the way to it.
    connect(this, &MivoPressable::pressStateChanged, this, [this](const MivoPressState& state) {
        _fill->setTarget(state.hovered ? MivoColors::raised : MivoColors::surface);
    });
}

QString BadgeTile::nameOf(const AppStrings& strings, const BadgeFamily& family) {
    if (family.secret())
        return strings.text(QStringLiteral("badgeSecret"));
    return family.shown().name(strings.languageCode());
}

// A family with two earned levels and one open gives two tier colours followed by the divider
// colour. The list must stay in level order, as LevelDots does the mirroring itself.
QList<QColor> BadgeTile::dotColors(const BadgeFamily& family) {
    QList<QColor> colors;
    if (family.levels().size() < 2)
        return colors;
    for (const BadgeItem& level : family.levels())
        colors.append(level.earnedAt() ? MivoBadgeMedal::paletteOf(level.tier()).middle
                                       : MivoColors::divider);
    return colors;
}

// The numbers are those of the next level, which need not be the level whose medal is shown.
// Secrecy is checked as well, so that a secret family's progress is not given away.
QString BadgeTile::progressText(const AppStrings& strings, const BadgeFamily& family) {
    const std::optional<BadgeItem> next = family.next();
    if (!next || family.secret())
        return QStringLiteral(" ");
    return strings.text(
        QStringLiteral("badgeProgressOf"),
        {{QStringLiteral("n"), next->progress()}, {QStringLiteral("m"), next->threshold()}});
}

// The press state is ignored, since hovering already comes in through the animated fill.
void BadgeTile::paintContent(QPainter& painter, const MivoPressState&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);
}

} // namespace mivo
