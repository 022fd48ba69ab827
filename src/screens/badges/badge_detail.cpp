/*
 * Builds the content of a badge family's detail and opens it in a sheet. The constructor and a
 * later change of language both go through the same build, which makes a whole new view from the
 * kept family instead of editing the old texts. Which parts appear depends on whether the family
 * is secret, whether its shown level is earned and how many levels it has. The size functions
 * measure the inner column, so they need a build to have run, which the constructor sees to.
 */
#include "screens/badges/badge_detail.h"

#include "l10n/app_strings.h"
#include "l10n/badge_texts.h"
#include "screens/badges/badge_level_row.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr int padding = 24;
constexpr qreal titleSize = 28;
constexpr int medalGap = 16;
constexpr int textGap = 8;
constexpr int sectionGap = 22;
constexpr int headingGap = 12;
constexpr int rowGap = 14;
constexpr int barHeight = 8;

// The label has no parent yet; the layout it is added to gives it one.
DirectedText* centred(const QString& text, const MivoTextStyle& style) {
    auto* label = new DirectedText(text, style);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// The strings serve the first build only and are not kept; later builds look them up from the
// widget itself.
BadgeDetail::BadgeDetail(BadgeFamily family, const AppStrings& strings, QWidget* parent)
    : QWidget(parent)
    , _family(std::move(family)) {
    // The locale is left to the host, so that an open detail follows the interface's language.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _build(strings);
}

// A locale change that leaves the language code as it was keeps the built content, since its texts
// would come out in the same language.
void BadgeDetail::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // An open detail follows a change of the interface's language.
    // The constructor's own change of locale comes before the first build.
    if (event->type() == QEvent::LocaleChange && _view &&
        AppStrings::of(this).languageCode() != _language)
        _build(AppStrings::of(this));
}

void BadgeDetail::_build(const AppStrings& strings) {
    const QString language = strings.languageCode();
    _language = language;
    if (_view)
        dropLater(_view);
    // The parts below belong to the view just dropped. The rows must be cleared before the loop
    // that appends to them, or a second build would list the old rows beside the new ones and give
    // the first new row the wrong gap.
    _earnedDate = nullptr;
    _levelsHeading = nullptr;
    _rows.clear();
    _bar = nullptr;
    _progress = nullptr;
    const BadgeItem& shown = _family.shown();
    const bool secret = _family.secret();
    const bool earned = shown.earnedAt().has_value();

    _column = new QWidget;
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // An earned medal is given no progress at all; an unearned one gets the shown level's ratio.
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

    // For a secret family both the name here and the description below are swapped for fixed
    // texts, so neither is given away.
    _title = centred(secret ? strings.text(QStringLiteral("badgeSecret")) : shown.name(language),
                     mivoDisplay(this, titleSize));
    _title->setHeading(true);
    column->addWidget(_title);
    column->addSpacing(textGap);
    _text = centred(secret ? strings.text(QStringLiteral("badgeSecretBody"))
                           : shown.description(language),
                    MivoText::body().withColor(MivoColors::muted));
    column->addWidget(_text);

    if (earned) {
        column->addSpacing(textGap);
        _earnedDate = centred(
            strings.text(QStringLiteral("badgeEarnedOn"),
                         {{QStringLiteral("date"), badgeEarnedDate(strings, *shown.earnedAt())}}),
            MivoText::small().withColor(MivoColors::gold));
        column->addWidget(_earnedDate);
    }

    // Several levels get a heading and a row each; a single unearned level gets a bar and a count
    // instead. A single level already earned, or a secret family, gets neither.
    if (!secret && _family.levels().size() > 1) {
        column->addSpacing(sectionGap);
        _levelsHeading =
            new DirectedText(strings.text(QStringLiteral("badgeLevels")), MivoText::bodyStrong());
        _levelsHeading->setHeading(true);
        column->addWidget(_levelsHeading);
        for (const BadgeItem& level : _family.levels()) {
            // The first row stands 12 below the heading, the later ones 14 below the row before.
            column->addSpacing(_rows.isEmpty() ? headingGap : rowGap);
            auto* row = new BadgeLevelRow(level, strings);
            column->addWidget(row);
            _rows.append(row);
        }
    } else if (!secret && !earned) {
        column->addSpacing(sectionGap);
        _bar = new MivoProgressBar(shown.ratio(), barHeight);
        _bar->setFillColor(MivoColors::gold);
        _bar->setTrackColor(MivoColors::raised);
        _bar->setLabel(shown.name(language));
        column->addWidget(_bar);
        column->addSpacing(textGap);
        // The bar above takes the ratio, this line the raw numbers, such as 3 and 10 for a level
        // at 3 of its threshold of 10.
        _progress = centred(strings.text(QStringLiteral("badgeProgressOf"),
                                         {{QStringLiteral("n"), shown.progress()},
                                          {QStringLiteral("m"), shown.threshold()}}),
                            MivoText::caption());
        column->addWidget(_progress);
    }

    auto* view = new MivoScrollView(_column);
    // The padding lies outside the column, so heightForWidth has to count it as well.
    view->setPadding(QMargins(padding, padding, padding, padding));
    // A click on the text gives the view the focus (for the scrolling keys): named by the badge.
    view->setAccessibleName(_title->text());
    _view = view;
    layout()->addWidget(_view);
    // Texts of another language can wrap to another height, so the parent layout is told to ask
    // for the size again.
    updateGeometry();
}

// At the preferred width of 440 the column is measured at 392, and 48 is added to its height.
QSize BadgeDetail::sizeHint() const {
    constexpr int width = 440;
    return {width, heightForWidth(width)};
}

// Takes the side padding off the width, asks the column for its height and adds the top and bottom
// padding. A width under 48 would turn negative, so it is held at 0.
int BadgeDetail::heightForWidth(int width) const {
    return _column->heightForWidth(std::max(0, width - 2 * padding)) + 2 * padding;
}

// The family comes by value, so the caller's own object may go away while the sheet is still open.
QCoro::Task<> showBadgeDetail(QWidget* context, BadgeFamily family) {
    auto* detail = new BadgeDetail(std::move(family), AppStrings::of(context));
    co_await showMivoSheet(context, detail);
}

} // namespace mivo
