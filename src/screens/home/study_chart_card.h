#pragma once

#include <QWidget>

namespace mivo {

// The study time card: bars per day or week against the daily goal; compact on the learn tab (the
// last 7 days and a link to the progress tab), with range chips on the progress tab.
class StudyChartCard : public QWidget {
    Q_OBJECT

public:
    StudyChartCard(bool compact, QWidget* parent = nullptr);

public slots:
    void rebuild();
};

} // namespace mivo
