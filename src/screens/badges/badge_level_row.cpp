/*
 * Lays out one badge level as a row: the medal, then a column of texts, then a check if the level
 * is earned. Everything is decided once in the constructor from the level's earned date and
 * progress, so a changed level or language needs a new row. The title is put together by a static
 * function that can be used without a row.
 */
#include "screens/badges/badge_level_row.h"

#include "l10n/app_strings.h"
#include "l10n/badge_texts.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int medalSize = 46;
constexpr int spacing = 12;
constexpr int lineGap = 2;
constexpr int barGap = 6;
constexpr int barHeight = 4;
constexpr int checkSize = 22;

// The earned mark at the row's end.
class EarnedCheck : public QWidget {
public:
    // The fixed size keeps the row's layout from stretching the mark.
    EarnedCheck() { setFixedSize(checkSize, checkSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        MivoIconPainter::paint(painter, rect(), MivoIcon::circleCheck, checkSize,
                               MivoColors::blueLight, layoutDirection());
    }
};

} // namespace

BadgeLevelRow::BadgeLevelRow(BadgeItem level, const AppStrings& strings, QWidget* parent)
    : QWidget(parent)
    , _level(std::move(level)) {
    const QString language = strings.languageCode();
    const bool earned = _level.earnedAt().has_value();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // Aligned to the top, so the medal stays beside the title when a long description wraps over
    // several lines.
    row->addWidget(new MivoBadgeMedal(
                       {.glyph = _level.glyph(),
                        .category = _level.category(),
                        .tier = _level.tier(),
                        .earned = earned,
                        .secret = false,
                        .progress = earned ? std::nullopt : std::optional<qreal>(_level.ratio())},
                       medalSize),
                   0, Qt::AlignTop);

    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title is muted until the level is earned.
    _title = new DirectedText(titleOf(strings, _level),
                              MivoText::small()
                                  .withWeight(QFont::Bold)
                                  .withColor(earned ? MivoColors::text : MivoColors::muted));
    column->addWidget(_title);
    column->addSpacing(lineGap);
    column->addWidget(new DirectedText(_level.description(language), MivoText::caption()));
    // With a threshold of 10, a level at 0 shows no bar, one at 4 shows the bar, and an earned one
    // shows the check instead.
    if (!earned && _level.progress() > 0) {
        column->addSpacing(barGap);
        _bar = new MivoProgressBar(_level.ratio(), barHeight);
        _bar->setFillColor(MivoColors::gold);
        _bar->setTrackColor(MivoColors::raised);
        _bar->setLabel(_level.name(language));
        column->addWidget(_bar);
    }
    // The texts take all the width left over, which pushes the check to the end of the row.
    row->addWidget(texts, 1);
    if (earned) {
        // Made only for an earned level; hasCheck tells the two cases apart by this pointer being
        // null or not.
        _check = new EarnedCheck;
        row->addWidget(_check, 0, Qt::AlignVCenter);
    }
}

// A name "Reader" with the tier name "Gold" gives "Reader · Gold"; an empty tier name leaves out
// the separator too.
QString BadgeLevelRow::titleOf(const AppStrings& strings, const BadgeItem& level) {
    const QString name = level.name(strings.languageCode());
    const QString tier = badgeTierName(strings, level.tier());
    return tier.isEmpty() ? name : name + QStringLiteral(" \u00B7 ") + tier;
}

} // namespace mivo
