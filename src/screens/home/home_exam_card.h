#pragma once

#include "services/records/app_notification.h"
#include "ui/kit/mivo_card.h"

namespace mivo {

class AppStrings;
class Gauge;

// The latest exam result: the section, the score in large figures, whether it passed, and a
// gauge with the passing score marked. Tapped: the owner opens the progress tab.
class HomeExamCard : public MivoCard {
    Q_OBJECT

public:
    // What an "exam_result" notification's payload says; missing or mistyped values read as 0,
    // not passed and no section.
    struct Result {
        int score = 0;
        int passingScore = 0;
        bool passed = false;
        QString section{};

        static Result of(const AppNotification& notification);
    };

    HomeExamCard(const AppNotification& notification, const AppStrings& strings,
                 QWidget* parent = nullptr);

    const Result& result() const { return _result; }
    Gauge* gauge() const { return _gauge; }

private:
    Result _result;
    Gauge* _gauge = nullptr;
};

} // namespace mivo
