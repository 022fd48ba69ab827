#pragma once

#include "services/records/course_summary.h"

#include <QWidget>

#include <QList>
#include <QStringList>

namespace mivo {

class DirectedText;

// The card about a course beside its roadmap: the language's tile, the skill, the description,
// figures (sections, lessons, bonus tasks, time studied) and, for a learner without the plus
// plan, how many lessons are free; all of it in a card.
class CourseAboutCard : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        CourseSummary course;
        int sectionCount = 0;
        int lessonCount = 0;
        qint64 studiedSeconds = 0;
        bool freeNote = false;
    };

    // Texts in the language of the context.
    CourseAboutCard(const Inputs& inputs, const QWidget* context, QWidget* parent = nullptr);

    // The fact rows shown, each as its label and value.
    const QList<QStringList>& facts() const { return _facts; }
    // None without the free note.
    DirectedText* freeNote() const { return _freeNote; }

private:
    QList<QStringList> _facts;
    DirectedText* _freeNote = nullptr;
};

} // namespace mivo
