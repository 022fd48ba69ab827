#include "screens/home/study_insights.h"

namespace mivo {

StudyInsights::StudyInsights(QWidget* parent)
    : QWidget(parent) {}

void StudyInsights::rebuild() {}

} // namespace mivo
