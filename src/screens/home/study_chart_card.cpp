#include "screens/home/study_chart_card.h"

namespace mivo {

StudyChartCard::StudyChartCard(bool compact, QWidget* parent)
    : QWidget(parent) {
    (void)compact;
}

void StudyChartCard::rebuild() {}

} // namespace mivo
