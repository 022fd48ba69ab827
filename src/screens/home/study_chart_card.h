#pragma once

#include "services/records/study_range.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace mivo {

class DirectedText;
class MivoCard;
class MivoPressable;
class StudyBars;

// The study time card: bars per day or week against the daily goal; compact on the learn tab (the
// last 7 days and a link to the progress tab), with range chips on the progress tab.
class StudyChartCard : public QWidget {
    Q_OBJECT

public:
    StudyChartCard(bool compact, QWidget* parent = nullptr);

    bool isCompact() const { return _compact; }
    // The range shown: always the week while compact.
    StudyRange range() const { return _compact ? StudyRange::week : _range; }
    // The bar whose day the selected line tells; -1 without bars.
    int selectedIndex() const { return _shownSelection; }

    MivoCard* card() const { return _card; }
    DirectedText* titleText() const { return _title; }
    // The link to the progress tab; none unless compact.
    MivoPressable* seeAllLink() const { return _seeAll; }
    // Week, month and quarter; none while compact.
    const QList<MivoPressable*>& rangeChips() const { return _chips; }
    DirectedText* totalText() const { return _total; }
    DirectedText* averageText() const { return _average; }
    DirectedText* selectedLine() const { return _selectedLine; }
    // Shown in the chart's place while there are no study days.
    DirectedText* emptyText() const { return _empty; }
    StudyBars* bars() const { return _bars; }

public slots:
    void rebuild();

protected:
    bool event(QEvent* event) override;

private:
    void _choose(StudyRange range);
    void _select(int index);

    bool _compact;
    StudyRange _range = StudyRange::week;
    // The bar the learner pointed at last; dropped when the range changes.
    std::optional<int> _selection;
    int _shownSelection = -1;

    MivoCard* _card = nullptr;
    DirectedText* _title = nullptr;
    MivoPressable* _seeAll = nullptr;
    QList<MivoPressable*> _chips;
    DirectedText* _total = nullptr;
    DirectedText* _average = nullptr;
    DirectedText* _selectedLine = nullptr;
    DirectedText* _empty = nullptr;
    StudyBars* _bars = nullptr;
};

} // namespace mivo
