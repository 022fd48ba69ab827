#pragma once

#include <QJsonObject>

namespace mivo::dev {

class DevRouter;
struct DevCall;

// The tutoring overview, booking and cancelling sessions, practice submissions and escalations,
// and (for development) the tutor's review of a submission.
class TutoringOperations {
public:
    static constexpr int sessionMinutes = 30;

    void addTo(DevRouter& router);

private:
    static QJsonObject _book(DevCall& call);
    static QJsonObject _cancel(DevCall& call);
    static QJsonObject _submit(DevCall& call);
    static QJsonObject _review(DevCall& call);
};

} // namespace mivo::dev
