#pragma once

#include "ui/kit/mivo_card.h"

#include <QList>
#include <QString>

namespace mivo {

class AppSession;
class AppStrings;
class CourseGrid;
class FeedController;

// One figure of the progress summary: the value as shown and what it counts.
struct ProgressFigure {
    QString value;
    QString label;

    bool operator==(const ProgressFigure&) const = default;
};

// The four figures of the progress tab in a card: lessons completed, section exams passed,
// the current streak and the longest one; four to a row from 520 px inside the card, else two.
class ProgressSummary : public MivoCard {
    Q_OBJECT

public:
    static constexpr int fourFrom = 520;
    static constexpr int gap = 16;
    static constexpr int rowGap = 22;

    // The exams figure is "·" until the feed has loaded the roadmaps; a roadmap that failed to
    // load counts no exams.
    static QList<ProgressFigure> figuresOf(const AppSession& session, const FeedController& feed,
                                           const AppStrings& strings);
    static int columnsFor(int width) { return width >= fourFrom ? 4 : 2; }

    // `context` gives the display face of the interface language.
    ProgressSummary(const QList<ProgressFigure>& figures, const QWidget* context,
                    QWidget* parent = nullptr);

    const QList<ProgressFigure>& figures() const { return _figures; }
    CourseGrid* grid() const { return _grid; }

private:
    ProgressSummary(const QList<ProgressFigure>& figures, CourseGrid* grid, QWidget* parent);

    QList<ProgressFigure> _figures;
    CourseGrid* _grid;
};

} // namespace mivo
