#pragma once

#include "models/badge_family.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace mivo {

class BadgeFilterPill;
class BadgeSummary;
class BadgeTile;
class CourseGrid;
class DirectedText;
class HomeSectionTitle;
class MivoScreen;

// Every badge of the learner at "/badges": a summary of what is earned, three filters, and the
// families of each category in a grid of tiles; a tile opens its family's detail. The page shows
// the feed's badges as they stand and follows the feed; it loads nothing itself. The filter is
// its only state.
class BadgesScreen : public QWidget {
    Q_OBJECT

public:
    enum class Filter { all, earned, open };

    static constexpr int tileGap = 12;
    static constexpr int tileUnit = 128;

    explicit BadgesScreen(QWidget* parent);

    // Follows the feed.
    void rebuild();

    Filter filter() const { return _filter; }
    // Sets the filter and builds the page again, also for the filter it has.
    void setFilter(Filter filter);

    MivoScreen* frame() const { return _frame; }
    // Whether the loading placeholder stands in for the content.
    bool isLoading() const { return !_content; }
    // The parts shown now; none (or empty) while they are not.
    BadgeSummary* summary() const;
    QList<BadgeFilterPill*> pills() const;
    DirectedText* emptyText() const;
    QList<HomeSectionTitle*> sectionTitles() const;
    QList<CourseGrid*> grids() const;
    QList<BadgeTile*> tiles() const;

    // Whether the family passes the filter: every family passes `all`; `earned` wants a level
    // earned, `open` a level not earned.
    static bool _passes(const BadgeFamily& family, Filter filter);
    // The grid's columns for the width: one per 128 px, from 2 to 8.
    static int _columns(int width);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyFrame();
    void _showContent();
    void _addSection(const QString& category, const QList<BadgeFamily>& passing,
                     const QList<BadgeFamily>& all);
    void _open(const BadgeFamily& family);

    Filter _filter = Filter::all;
    MivoScreen* _frame = nullptr;
    QPointer<QWidget> _content;
    QVBoxLayout* _column = nullptr;
    QPointer<BadgeSummary> _summary;
    QList<QPointer<BadgeFilterPill>> _pills;
    QPointer<DirectedText> _empty;
    QList<QPointer<HomeSectionTitle>> _titles;
    QList<QPointer<CourseGrid>> _grids;
};

} // namespace mivo
