#pragma once

#include <QJsonObject>

namespace mivo::dev {

class DevRouter;
struct DevCall;

// Roadmaps, lessons with exercise checks and submissions, section exams and the placement test.
class LearningOperations {
public:
    static constexpr int lessonPassScore = 60;

    void addTo(DevRouter& router);

private:
    // The lesson of the node named by the second path value, when the learner may open it.
    static QJsonObject _lesson(const DevCall& call, bool* viewOnly = nullptr);
    static QJsonObject _submitLesson(DevCall& call);
    static QJsonObject _submitSectionExam(DevCall& call);
    static QJsonObject _reviewSectionExam(DevCall& call);
    static QJsonObject _submitPlacement(DevCall& call);
};

} // namespace mivo::dev
