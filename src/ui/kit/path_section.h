#pragma once

#include "services/records/learner_roadmap.h"
#include "services/records/roadmap_exam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mivo {

// One section of a roadmap as the compact section list shows it: its title, the title of its
// current lesson, the states of its lessons on the main path in roadmap order, and its exam.
class PathSection {
public:
    PathSection(QString title, QString currentTitle, QStringList states,
                std::optional<RoadmapExam> exam);

    // The sections of the roadmap's placed nodes (those with a required order), in the order of
    // their first nodes; none gives no sections.
    static QList<PathSection> of(const std::optional<LearnerRoadmap>& roadmap);

    const QString& title() const { return _title; }
    // Empty when the section has no current lesson.
    const QString& currentTitle() const { return _currentTitle; }
    const QStringList& states() const { return _states; }
    const std::optional<RoadmapExam>& exam() const { return _exam; }

    // Lessons "completed" or "placed".
    int done() const;
    bool hasCurrent() const;
    // Every lesson done, and at least one lesson; the exam does not count.
    bool isComplete() const;
    // Complete, and no required exam is left to pass.
    bool isFinished() const;
    // A lesson done or current.
    bool isStarted() const;
    // At least one lesson, and every one "locked".
    bool isAllLocked() const;
    // The exam is "passed" or "placed".
    bool examPassed() const;
    // The exam is "available".
    bool examOpen() const;

private:
    QString _title;
    QString _currentTitle;
    QStringList _states;
    std::optional<RoadmapExam> _exam;
};

} // namespace mivo
