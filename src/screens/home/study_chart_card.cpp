/*
 * Shows study time for a chosen range as a total, an average, a line on one bar and the bars
 * themselves. The constructor only lays out empty parts; rebuild() fills them from the feed's
 * study figures and runs again on a new parent, language, range or selection. Hovering a bar goes
 * from StudyBars through _select to rebuild() and back into the bars as inputs, so the card owns
 * the selection. The compact form has a link to the progress page in place of the range chips and
 * stays on its initial range.
 */
#include "screens/home/study_chart_card.h"

#include "app/feed_scope.h"
#include "app/mivo_nav.h"
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "l10n/study_duration.h"
#include "screens/home/study_bars.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal titleSize = 18;
constexpr qreal totalSize = 34;
constexpr int chipGap = 6;
constexpr int selectedLineHeight = 20;
constexpr int emptyHeight = 140;
constexpr int compactHeight = 150;
constexpr int fullHeight = 190;
constexpr int headerGap = 14;
constexpr int figuresGap = 10;
// Lifts the average from the bottom of the total's line towards its baseline.
constexpr int averageBelow = 6;
constexpr int lineGap = 4;
constexpr int chartGap = 10;

struct RangeLook {
    StudyRange range;
    // The days the figures cover.
    int days;
    // A bar's goal in goal minutes: one day, or a week of days.
    int goalFactor;
};

// Looked up by the enum's value in lookOf, so the rows must keep the order of StudyRange. The
// factor turns goal minutes into a bar's seconds: a goal of 30 gives 1800 for a day, and 30 * 420
// = 12600 for a week.
const std::array<RangeLook, 3> ranges{{
    {StudyRange::week, 7, 60},
    {StudyRange::month, 30, 60},
    {StudyRange::quarter, 91, 420},
}};

const RangeLook& lookOf(StudyRange range) {
    return ranges[size_t(range)];
}

QString rangeLabel(const AppStrings& strings, StudyRange range) {
    switch (range) {
    case StudyRange::week:
        return strings.text(QStringLiteral("studyRangeWeek"));
    case StudyRange::month:
        return strings.text(QStringLiteral("studyRangeMonth"));
    case StudyRange::quarter:
        break;
    }
    return strings.text(QStringLiteral("studyRangeQuarter"));
}

// One range chip: raised when chosen, half of that under the mouse, muted text otherwise.
class RangeChip : public MivoPressable {
public:
    static constexpr int chipHeight = 32;
    static constexpr qreal padding = 12;
    static constexpr qreal radius = 10;

    explicit RangeChip(StudyRange range)
        : _range(range) {
        setBorderRadius(MivoCorners::all(radius));
        setFixedHeight(chipHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Set here because setSelected(false) on a new chip returns early and would leave the mark
        // untouched.
        setSelectedMark(false);
    }

    StudyRange range() const { return _range; }

    void setSelected(bool selected) {
        if (selected == _selected)
            return;
        _selected = selected;
        setSelectedMark(selected);
        update();
    }

    void setLabel(const QString& label) override {
        MivoPressable::setLabel(label);
        // The width is fixed to the size hint, which follows the text, so the layout has to ask
        // for it again after a change of language.
        updateGeometry();
    }

    QSize sizeHint() const override {
        // Rounded up, so that a fractional text width does not lose its last pixel.
        return {int(std::ceil(_row().naturalWidth() + 2 * padding)), chipHeight};
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        if (_selected || state.hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(_selected ? MivoColors::raised : mivoFaded(MivoColors::raised, 0.5));
            painter.drawRoundedRect(rect(), radius, radius);
        }
        _row().paint(painter, QRectF(rect()).adjusted(padding, 0, -padding, 0), Qt::AlignHCenter);
    }

private:
    // Made afresh for each measuring and painting, so it cannot lag behind the label, the
    // selection or the layout direction.
    MivoLabelRow _row() const {
        return MivoLabelRow(label(),
                            MivoText::small()
                                .withWeight(QFont::DemiBold)
                                .withColor(_selected ? MivoColors::text : MivoColors::muted),
                            layoutDirection());
    }

    StudyRange _range;
    bool _selected = false;
};

} // namespace

StudyChartCard::StudyChartCard(bool compact, QWidget* parent)
    : QWidget(parent)
    , _compact(compact) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(chipGap);
    _title = new DirectedText(QString(), MivoText::heading().withSize(titleSize));
    _title->setHeading(true);
    _title->setMaxLines(1);
    _title->setEllipsis(true);
    // The stretch gives the title the spare width and pushes the link or the chips to the end of
    // the line.
    header->addWidget(_title, 1);
    if (_compact) {
        auto* link = new MivoLink(QString());
        connect(link, &MivoPressable::tapped, this,
                [this] { MivoNav::read(this).go(QStringLiteral("/progress")); });
        header->addWidget(link);
        _seeAll = link;
    } else {
        for (const RangeLook& look : ranges) {
            auto* chip = new RangeChip(look.range);
            const StudyRange range = look.range;
            connect(chip, &MivoPressable::tapped, this, [this, range] { _choose(range); });
            header->addWidget(chip);
            _chips.append(chip);
        }
    }
    column->addLayout(header);
    column->addSpacing(headerGap);

    // The average beside the total, or under it when the line is too short for both.
    auto* figures = new QWidget;
    auto* figureLine = new MivoWrapLayout(figures, figuresGap, 0, Qt::AlignLeading);
    _total = new DirectedText(QString(), MivoText::body());
    figureLine->addWidget(_total);
    auto* averageBox = new QWidget;
    auto* averageColumn = new QVBoxLayout(averageBox);
    averageColumn->setContentsMargins(0, 0, 0, averageBelow);
    averageColumn->setSpacing(0);
    // Takes up the spare height above, so the average sits low beside the taller total.
    averageColumn->addStretch(1);
    _average = new DirectedText(QString(), MivoText::small());
    _average->setMaxLines(1);
    _average->setEllipsis(true);
    averageColumn->addWidget(_average);
    figureLine->addWidget(averageBox);
    column->addWidget(figures);
    column->addSpacing(lineGap);

    _selectedLine = new DirectedText(QString(), MivoText::small());
    _selectedLine->setMaxLines(1);
    _selectedLine->setEllipsis(true);
    // Fixed, so the chart below does not shift when the line is empty.
    _selectedLine->setFixedHeight(selectedLineHeight);
    column->addWidget(_selectedLine);
    column->addSpacing(chartGap);

    _empty = new DirectedText(QString(), MivoText::small());
    _empty->setAlignment(Qt::AlignHCenter);
    _empty->setFixedHeight(emptyHeight);
    column->addWidget(_empty);
    // Starts without buckets; rebuild() shows either these bars or the empty text, never both.
    _bars = new StudyBars({.buckets = {},
                           .goalSeconds = 0,
                           .range = StudyRange::week,
                           .selected = -1,
                           .height = _compact ? compactHeight : fullHeight});
    connect(_bars, &StudyBars::barSelected, this, &StudyChartCard::_select);
    column->addWidget(_bars);

    _card = new MivoCard(content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    rebuild();
}

void StudyChartCard::rebuild() {
    // Made before it was placed under the application root: built once it is.
    if (!FeedScope::find(this))
        return;
    const StudyStats& stats = FeedScope::of(this).study();
    const AppStrings strings = AppStrings::of(this);
    const RangeLook& look = lookOf(range());

    _title->setText(strings.text(QStringLiteral("studyTitle")));
    if (_seeAll) {
        _seeAll->setLabel(strings.text(QStringLiteral("studySeeAll")));
        _seeAll->setAccessibleDescription(_title->text()); // heard alone, it says of what
    }
    for (MivoPressable* pressable : std::as_const(_chips)) {
        // Holds because the constructor puts nothing but RangeChips into the list; in the compact
        // card it stays empty.
        auto* chip = static_cast<RangeChip*>(pressable);
        chip->setLabel(rangeLabel(strings, chip->range()));
        chip->setSelected(chip->range() == range());
    }

    _total->setStyle(mivoDisplay(this, totalSize));
    _total->setText(studyDuration(strings, stats.secondsIn(look.days)));
    _average->setText(strings.text(
        QStringLiteral("studyAvg"),
        {{QStringLiteral("time"), studyDuration(strings, stats.averageSecondsIn(look.days))}}));

    QList<StudyBucket> buckets = stats.buckets(range());
    const int count = int(buckets.size());
    // The chosen bar if it still exists, otherwise the newest, and -1 without buckets. With 30
    // buckets and no choice this is 29; a choice of 12 stays 12, but with only 7 buckets it falls
    // back to 6. _selection itself is left as it was.
    _shownSelection = count == 0 ? -1 : _selection && *_selection < count ? *_selection : count - 1;
    QString line;
    if (_shownSelection >= 0) {
        const StudyBucket& bucket = buckets.at(_shownSelection);
        const QDate start = bucket.start().date();
        // A quarter's bar covers a week and is named by the date it starts on; in the other ranges
        // a bar is one day and gets its weekday and date.
        line = range() == StudyRange::quarter
                   ? strings.text(QStringLiteral("studyWeekOf"),
                                  {{QStringLiteral("date"), dayMonthText(strings, start)}})
                   : weekdayDateText(strings, start);
        line += strings.separator() + studyDuration(strings, bucket.seconds());
    }
    _selectedLine->setText(line);

    _empty->setText(strings.text(QStringLiteral("studyEmpty")));
    _empty->setVisible(stats.isEmpty());
    _bars->setVisible(!stats.isEmpty());
    // The same bars keep their list, so that a new selection alone repaints only the highlight.
    if (_bars->inputs().buckets.size() == buckets.size() && _bars->inputs().range == range() &&
        std::equal(buckets.begin(), buckets.end(), _bars->inputs().buckets.begin(),
                   [](const StudyBucket& a, const StudyBucket& b) {
                       return a.start() == b.start() && a.seconds() == b.seconds();
                   }))
        buckets = _bars->inputs().buckets;
    // Sent even while the bars are hidden, so they are up to date when the first study time makes
    // them visible.
    _bars->setInputs({.buckets = buckets,
                      .goalSeconds = qint64(stats.goalMinutes()) * look.goalFactor,
                      .range = range(),
                      .selected = _shownSelection,
                      .height = _compact ? compactHeight : fullHeight});
}

bool StudyChartCard::event(QEvent* event) {
    // The base class handles the event first, and its answer is returned whether or not the card
    // is rebuilt.
    const bool handled = QWidget::event(event);
    // Placed under the root, or shown in the other language.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange)
        rebuild();
    return handled;
}

void StudyChartCard::_choose(StudyRange range) {
    _range = range;
    // An index means another stretch of time in another range: bar 3 is a day in the week but a
    // whole week in the quarter. Without a choice, rebuild() shows the newest bar. Tapping the
    // range already chosen clears the selection too.
    _selection.reset();
    rebuild();
}

void StudyChartCard::_select(int index) {
    // The bars report every pointer move, so without this test the card would be rebuilt for each
    // pixel moved within one bar. An empty selection equals no index, so the first bar reported is
    // always taken, even if it is the newest, already shown by default.
    if (_selection == index)
        return;
    _selection = index;
    rebuild();
}

} // namespace mivo
