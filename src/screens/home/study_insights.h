#pragma once

#include <QWidget>

namespace mivo {

// The study figures of the progress tab (today, week, month, goal days, best day, lessons) and
// where the time went; nothing without study days.
class StudyInsights : public QWidget {
    Q_OBJECT

public:
    explicit StudyInsights(QWidget* parent = nullptr);

public slots:
    void rebuild();
};

} // namespace mivo
