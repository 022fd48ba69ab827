/*
 * Reduces the session and the feed to four pairs of value and label, then sets each pair as a cell
 * of a grid that fills the card. Counting is kept apart from the widgets, so figures can be
 * computed and compared with those of an existing card before a new one is built. The public
 * constructor makes the grid first, because the base card needs it as its content, and the private
 * one keeps the pointer.
 */
#include "screens/home/progress_summary.h"

#include "app/app_session.h"
#include "app/feed_controller.h"
#include "l10n/app_strings.h"
#include "screens/home/course_grid.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr qreal valueSize = 48;

QWidget* figureWidget(const ProgressFigure& figure, const QWidget* context) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* value = new DirectedText(figure.value, mivoDisplay(context, valueSize));
    // The new column has no parent yet and so cannot inherit a direction; both texts take it from
    // the context.
    value->setTextDirection(context->layoutDirection());
    value->setMaxLines(1);
    layout->addWidget(value);
    auto* label = new DirectedText(figure.label, MivoText::caption());
    label->setTextDirection(context->layoutDirection());
    layout->addWidget(label);
    // Keeps the value and label at the top when a neighbouring cell is taller, for instance
    // because its label wraps.
    layout->addStretch(1);
    return column;
}

CourseGrid* gridOf(const QList<ProgressFigure>& figures, const QWidget* context) {
    // The column count follows from the width alone: 519 gives two columns and 520 gives four.
    auto* grid = new CourseGrid(ProgressSummary::gap,
                                [](int width, int) { return ProgressSummary::columnsFor(width); });
    grid->setRowGap(ProgressSummary::rowGap);
    QList<QWidget*> cells;
    for (const ProgressFigure& figure : figures)
        cells.append(figureWidget(figure, context));
    grid->setCards(cells);
    return grid;
}

} // namespace

QList<ProgressFigure> ProgressSummary::figuresOf(const AppSession& session,
                                                 const FeedController& feed,
                                                 const AppStrings& strings) {
    // Summed over all enrollments: courses with 3, 5 and 0 completed lessons give 8.
    int lessons = 0;
    for (const LearnerEnrollment& enrollment : session.enrollments())
        lessons += enrollment.completedCount();
    // Stands for a count not yet known, which differs from a loaded feed without passed exams,
    // shown as zero.
    QString exams = QStringLiteral("·");
    if (feed.roadmapsLoaded()) {
        int passed = 0;
        for (const LearnerRoadmap& roadmap : feed.roadmaps()) {
            for (const RoadmapExam& exam : roadmap.exams()) {
                // An exam that was placed counts like one that was passed. Nothing is matched
                // between roadmaps, so an exam listed in two of them would count twice.
                if (exam.state() == u"passed" || exam.state() == u"placed")
                    ++passed;
            }
        }
        exams = strings.number(passed);
    }
    const LearnerActivity& activity = feed.activity();
    return {
        {strings.number(lessons), strings.text(QStringLiteral("progressLessons"))},
        {exams, strings.text(QStringLiteral("progressExams"))},
        {strings.number(activity.currentStreak()),
         strings.text(QStringLiteral("progressStreakLabel"))},
        {strings.number(activity.longestStreak()), strings.text(QStringLiteral("progressBest"))}};
}

ProgressSummary::ProgressSummary(const QList<ProgressFigure>& figures, const QWidget* context,
                                 QWidget* parent)
    : ProgressSummary(figures, gridOf(figures, context), parent) {}

ProgressSummary::ProgressSummary(const QList<ProgressFigure>& figures, CourseGrid* grid,
                                 QWidget* parent)
    : MivoCard(grid, parent)
    , _figures(figures)
    , _grid(grid) {
    setPadding(QMargins(22, 22, 22, 22));
}

} // namespace mivo
