/*
 * Fills a grid of six figure tiles and, below it, a card that splits the study time by source and
 * by course. The tiles are made once in the constructor; rebuild() reads the statistics from the
 * feed scope and rewrites their texts, then _rebuildWhere() drops the second section and makes it
 * anew. That relies on the grid staying the first item of _column. Rebuilding does nothing until a
 * feed scope is found, so a change of parent runs it again, as does a change of language. Width
 * touches the tiles alone: resizeEvent() moves them between two and three columns.
 */
#include "screens/home/study_insights.h"

#include "app/feed_scope.h"
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "l10n/direction_of.h"
#include "l10n/study_duration.h"
#include "services/records/study_stats.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace mivo {

namespace {

constexpr qreal valueSize = 26;
constexpr int tilePadding = 16;
constexpr int tileLineGap = 4;
constexpr int sectionGap = 24;
constexpr int splitToCourses = 22;
constexpr int courseGap = 14;
constexpr int courseBarGap = 8;
constexpr int splitHeight = 14;
// More than half of splitHeight; Qt caps a corner radius at half the side, here 7 vertically, so
// the ends of the bar have no straight part.
constexpr qreal splitRadius = 8;
constexpr qreal segmentGap = 3;
constexpr int legendTop = 12;
constexpr int legendSpacing = 20;
constexpr int legendLineSpacing = 8;
constexpr qreal dotSize = 10;
constexpr qreal dotGap = 8;
constexpr int courseBarHeight = 8;
// The whole split bar in weights: per thousand.
constexpr qint64 splitWhole = 1000;

// source is the name compared in lookOf(), key the translation key of the label in the legend.
struct SourceLook {
    const char* source;
    const char* key;
    QColor color;
};

// The sources the study-time tracker reports; any other source is drawn as the last.
const std::array<SourceLook, 4> sourceLooks{{
    {"lesson", "studySrc.lesson", MivoColors::progress},
    {"exam", "studySrc.exam", MivoColors::gold},
    {"reading", "studySrc.reading", MivoColors::teal},
    {"tutor", "studySrc.tutor", MivoColors::fieldError},
}};

// The match is exact and case-sensitive. An unknown source gives null, and the callers choose
// their own fallback: sourceColor() takes the last entry's colour, sourceKey() builds a key from
// the name. The pointer leads into the constant table, so nobody owns it.
const SourceLook* lookOf(const QString& source) {
    for (const SourceLook& look : sourceLooks) {
        if (source == QLatin1String(look.source))
            return &look;
    }
    return nullptr;
}

// The split bar: one segment per source in its colour, from the start side, 3 apart.
class SplitBar : public QWidget {
public:
    // The weights are computed from _sources after the argument has been moved into it, so
    // _sources must stay declared before _weights.
    explicit SplitBar(QList<StudySource> sources)
        : _sources(std::move(sources))
        , _weights(StudyInsights::sourceWeights(_sources)) {
        setFixedHeight(splitHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        qint64 sum = 0;
        for (qint64 weight : _weights)
            sum += weight;
        // The gaps come off before the width is shared out. With four sources and a width of 309,
        // three gaps take 9 and 300 remain; weights of 500, 300, 150 and 50 then give segments
        // 150, 90, 45 and 15 wide.
        const qreal room = width() - segmentGap * qreal(_weights.size() - 1);
        // No weights means nothing to divide by, and a bar narrower than its gaps has no room for
        // segments.
        if (sum <= 0 || room <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), splitRadius, splitRadius);
        // The clip rounds the outer ends of the whole bar, while the edges between segments stay
        // straight.
        painter.setClipPath(shape);
        qreal x = 0;
        for (qsizetype i = 0; i < _weights.size(); ++i) {
            // Divided by the real sum, not by splitWhole: rounding and the minimum of 1 can bring
            // the weights slightly above or below 1000.
            const qreal share = room * qreal(_weights[i]) / qreal(sum);
            const QRectF segment(x, 0, share, height());
            // x always runs from the left; mirroring the finished segment puts the first source at
            // the right in a right-to-left layout.
            painter.fillRect(mivoMirrored(segment, QRectF(rect()), layoutDirection()),
                             StudyInsights::sourceColor(_sources[i].source()));
            x += share + segmentGap;
        }
    }

private:
    QList<StudySource> _sources;
    QList<qint64> _weights;
};

// One line of the legend: the source's dot and its name with its time.
class LegendEntry : public QWidget {
public:
    LegendEntry(QString text, QColor color)
        : _text(std::move(text))
        , _color(std::move(color)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The text is painted by hand, so a screen reader learns it from here.
        setAccessibleName(_text);
    }

    QSize sizeHint() const override {
        // Rounded up, since a fraction cut off would leave the fixed-size widget too small for its
        // text.
        return {int(std::ceil(_row().naturalWidth())), int(std::ceil(_style().lineBoxHeight()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const MivoLabelRow row = _row();
        // leadRect() and paint() get the same rectangle and alignment, so the dot lands in the
        // space the row keeps before its text.
        const QRectF dot = row.leadRect(QRectF(rect()), Qt::AlignLeading);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        painter.drawEllipse(dot);
        row.paint(painter, QRectF(rect()), Qt::AlignLeading);
    }

private:
    static MivoTextStyle _style() { return MivoText::small().withColor(MivoColors::text); }
    // Built on demand, so that measuring and painting share one set-up and follow the current
    // layout direction.
    MivoLabelRow _row() const {
        MivoLabelRow row(_text, _style(), layoutDirection());
        row.setLead(dotSize, dotGap);
        return row;
    }

    QString _text;
    QColor _color;
};

// The bar and the legend walk the sources in the same order and take their colours from
// sourceColor(), which is what ties a dot to its segment. The widget comes back without a parent,
// for the caller to put in a layout.
QWidget* makeSourceSplit(const StudyStats& stats, const AppStrings& strings) {
    auto* split = new QWidget;
    auto* column = new QVBoxLayout(split);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (StudyInsights::sourceWeights(stats.bySource()).isEmpty())
        return split; // no time at all: nothing to split
    column->addWidget(new SplitBar(stats.bySource()));
    column->addSpacing(legendTop);
    auto* legend = new QWidget;
    auto* entries = new MivoWrapLayout(legend, legendSpacing, legendLineSpacing, Qt::AlignLeading);
    for (const StudySource& source : stats.bySource()) {
        entries->addWidget(new LegendEntry(strings.text(StudyInsights::sourceKey(source.source())) +
                                               QStringLiteral(" · ") +
                                               studyDuration(strings, source.seconds()),
                                           StudyInsights::sourceColor(source.source())));
    }
    column->addWidget(legend);
    return split;
}

// One course's time: its title and time over a bar measured against the first course.
QWidget* makeCourseTime(const StudyCourse& course, qint64 firstSeconds, const AppStrings& strings) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(courseBarGap);
    auto* texts = new QHBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(12);
    // The title takes the spare width and ends in an ellipsis when it is too long; the time keeps
    // its own width and is not squeezed by it.
    auto* title = new DirectedText(displayTitle(course.title(), strings),
                                   MivoText::body().withWeight(QFont::DemiBold));
    title->setMaxLines(1);
    title->setEllipsis(true);
    texts->addWidget(title, 1);
    auto* time = new DirectedText(studyDuration(strings, course.seconds()), MivoText::small());
    time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    texts->addWidget(time);
    column->addLayout(texts);
    auto* bar = new MivoProgressBar(StudyInsights::courseShare(course.seconds(), firstSeconds),
                                    courseBarHeight);
    bar->setFillColor(MivoColors::progress);
    bar->setTrackColor(MivoColors::raised);
    bar->setLabel(course.title());
    column->addWidget(bar);
    return row;
}

} // namespace

// The tiles get empty texts here, and rebuild() fills them. Calling it at the end covers a widget
// made directly under a feed scope; otherwise it returns early and the change of parent calls it
// later.
StudyInsights::StudyInsights(QWidget* parent)
    : QWidget(parent) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _grid = new QWidget;
    _gridLayout = new QGridLayout(_grid);
    _gridLayout->setContentsMargins(0, 0, 0, 0);
    _gridLayout->setSpacing(tileGap);
    for (int i = 0; i < tileCount; ++i) {
        auto* content = new QWidget;
        auto* texts = new QVBoxLayout(content);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(tileLineGap);
        Tile tile{new DirectedText(QString(), MivoText::small()),
                  new DirectedText(QString(), MivoText::body()),
                  new DirectedText(QString(), MivoText::caption())};
        texts->addWidget(tile.label);
        texts->addWidget(tile.value);
        texts->addWidget(tile.note);
        texts->addStretch(1);
        auto* card = new MivoCard(content);
        card->setPadding(QMargins(tilePadding, tilePadding, tilePadding, tilePadding));
        // Equal shares of the row, whatever the texts.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _tiles.append(card);
        _tileTexts.append(tile);
    }
    // Placed for the width known so far; resizeEvent() corrects the columns once the layout gives
    // the real one.
    _placeTiles(columnsFor(width()));
    _column->addWidget(_grid);
    rebuild();
}

int StudyInsights::columnsFor(int width) {
    return width >= threeColumnsFrom ? 3 : 2;
}

// For 3600, 1800 and 1 seconds the total is 5401, and the shares round to 667, 333 and 0. The last
// is raised to 1, so the weights add up to 1001; a user of them must divide by their sum.
QList<qint64> StudyInsights::sourceWeights(const QList<StudySource>& sources) {
    qint64 total = 0;
    for (const StudySource& source : sources)
        total += source.seconds();
    QList<qint64> weights;
    if (total <= 0)
        return weights;
    for (const StudySource& source : sources) {
        // Nearest whole number, halves away from zero.
        const qint64 share = std::llround(double(source.seconds()) * splitWhole / double(total));
        weights.append(std::max<qint64>(share, 1));
    }
    return weights;
}

// Unknown sources all share the last entry's colour, so in the bar they differ by position alone
// and in the legend by name.
QColor StudyInsights::sourceColor(const QString& source) {
    const SourceLook* look = lookOf(source);
    return look ? look->color : sourceLooks.back().color;
}

// An unknown source still gets a key of the same form: "quiz" would become "studySrc.quiz".
QString StudyInsights::sourceKey(const QString& source) {
    const SourceLook* look = lookOf(source);
    return look ? QString::fromLatin1(look->key) : QStringLiteral("studySrc.") + source;
}

// With 5400 seconds for the first course, 2700 give 0.5. A first course without time gives 0
// instead of a division by zero, and a later course longer than the first stops at a full bar.
qreal StudyInsights::courseShare(qint64 seconds, qint64 firstSeconds) {
    if (firstSeconds <= 0)
        return 0;
    return std::clamp(qreal(seconds) / qreal(firstSeconds), 0.0, 1.0);
}

// The index must lie between 0 and tileCount - 1, as QList::at() requires.
QStringList StudyInsights::tileTexts(int index) const {
    const Tile& tile = _tileTexts.at(index);
    return {tile.label->text(), tile.value->text(), tile.note->text()};
}

QList<QWidget*> StudyInsights::courseRows() const {
    QList<QWidget*> rows;
    // The rows are held by QPointer, so one already destroyed reads as null and is left out.
    for (const QPointer<QWidget>& row : _courses) {
        if (row)
            rows.append(row);
    }
    return rows;
}

void StudyInsights::rebuild() {
    // Made before it was placed under the application root: built once it is.
    if (!FeedScope::find(this))
        return;
    const StudyStats& stats = FeedScope::of(this).study();
    const AppStrings strings = AppStrings::of(this);
    // Without study days the grid is hidden, though its texts are still written below;
    // _rebuildWhere() then leaves the second section out too.
    _grid->setVisible(!stats.isEmpty());

    const QString last30 = strings.text(QStringLiteral("studyLast30"));
    const auto daysStudied = [&strings](int days) {
        return strings.text(QStringLiteral("studyDaysStudied"), {{QStringLiteral("n"), days}});
    };
    const std::optional<StudyDay> best = stats.bestDayIn();
    QString bestDate;
    if (best) {
        const QDate day = best->day().date();
        bestDate = weekdayDateText(strings, day);
    }
    // One line per tile, in the order of _tiles: label, value, note. The goal is turned from
    // minutes into seconds for studyDuration(), so 30 becomes 1800; it is widened to 64 bits
    // before the multiplication. Without a best day the value is a dot and the note stays empty.
    const std::array<std::array<QString, 3>, tileCount> texts{{
        {strings.text(QStringLiteral("studyToday")), studyDuration(strings, stats.todaySeconds()),
         strings.text(
             QStringLiteral("studyGoalOf"),
             {{QStringLiteral("goal"), studyDuration(strings, qint64(stats.goalMinutes()) * 60)}})},
        {strings.text(QStringLiteral("studyThisWeek")), studyDuration(strings, stats.secondsIn(7)),
         daysStudied(stats.activeDaysIn(7))},
        {strings.text(QStringLiteral("studyThisMonth")),
         studyDuration(strings, stats.secondsIn(30)), daysStudied(stats.activeDaysIn(30))},
        {strings.text(QStringLiteral("studyGoalDays")), strings.number(stats.goalDaysIn()), last30},
        {strings.text(QStringLiteral("studyBest")),
         best ? studyDuration(strings, best->seconds()) : QStringLiteral("·"), bestDate},
        {strings.text(QStringLiteral("studyLessonsDone")), strings.number(stats.lessonsIn()),
         last30},
    }};
    // Applied on every rebuild, replacing the plain body style the constructor gave the values.
    const MivoTextStyle valueStyle = mivoDisplay(this, valueSize);
    for (int i = 0; i < tileCount; ++i) {
        const Tile& tile = _tileTexts.at(i);
        tile.label->setText(texts[i][0]);
        tile.value->setStyle(valueStyle);
        tile.value->setText(texts[i][1]);
        tile.note->setText(texts[i][2]);
    }
    _rebuildWhere(stats);
}

void StudyInsights::_rebuildWhere(const StudyStats& stats) {
    // Item 0 is the grid and stays. Taking item 1 again and again empties the rest, as the later
    // items move up. Deleting a layout item does not delete its widget, which is why the widget is
    // handed to dropLater() separately.
    while (_column->count() > 1) {
        QLayoutItem* item = _column->takeAt(1);
        dropLater(item->widget());
        delete item;
    }
    // Cleared by hand: a QPointer turns null only when its widget is destroyed, and until then the
    // getters would return the old section.
    _whereTitle = nullptr;
    _whereCard = nullptr;
    _split = nullptr;
    _courses.clear();
    if (stats.isEmpty() || (stats.bySource().isEmpty() && stats.byCourse().isEmpty()))
        return;

    const AppStrings strings = AppStrings::of(this);
    _column->addSpacing(sectionGap);
    _whereTitle = new HomeSectionTitle(strings.text(QStringLiteral("studyWhereTitle")));
    _column->addWidget(_whereTitle);

    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (!stats.bySource().isEmpty()) {
        _split = makeSourceSplit(stats, strings);
        rows->addWidget(_split);
    }
    // The gap is needed only between the two parts; with one of them missing it would stand as
    // empty space in the card.
    if (!stats.bySource().isEmpty() && !stats.byCourse().isEmpty())
        rows->addSpacing(splitToCourses);
    const QList<StudyCourse>& courses = stats.byCourse();
    for (qsizetype i = 0; i < courses.size(); ++i) {
        if (i > 0)
            rows->addSpacing(courseGap);
        // The first course is the measure for all rows: beside its 5400 seconds, a course of 1800
        // fills a third of its bar. The order of byCourse() is taken as it comes.
        QWidget* row = makeCourseTime(courses[i], courses.first().seconds(), strings);
        rows->addWidget(row);
        _courses.append(row);
    }
    _whereCard = new MivoCard(content);
    _column->addWidget(_whereCard);
}

bool StudyInsights::event(QEvent* event) {
    // By the time ParentChange arrives the new parent is set, so rebuild() can look for the feed
    // scope through it.
    const bool handled = QWidget::event(event);
    // Placed under the root, or shown in the other language.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange)
        rebuild();
    return handled;
}

void StudyInsights::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = columnsFor(width());
    // Tiles move only when the width crosses threeColumnsFrom, not on every step of a resize.
    if (columns != _columns)
        _placeTiles(columns);
}

// Tile 4 goes to row 1, column 1 with three columns and to row 2, column 0 with two.
void StudyInsights::_placeTiles(int columns) {
    // Taken out of the layout first, or a tile would be listed in its old cell as well as the new
    // one. removeWidget() neither deletes the tile nor changes its parent.
    for (MivoCard* tile : std::as_const(_tiles))
        _gridLayout->removeWidget(tile);
    for (int i = 0; i < tileCount; ++i)
        _gridLayout->addWidget(_tiles[i], i / columns, i % columns);
    // Runs over three columns even when two are used: going from three to two, the last must lose
    // its stretch, or it would keep a share of the width while empty.
    for (int c = 0; c < 3; ++c)
        _gridLayout->setColumnStretch(c, c < columns ? 1 : 0);
    _columns = columns;
}

} // namespace mivo
