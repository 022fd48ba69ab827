#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QString>
#include <QWidget>

namespace mivo {

// Plays the clip of a listening question a limited number of times; a play counts once the
// sound has started.
class ExamListenPlayer : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString clipAssetId = {};
        int playLimit = 2;
        MediaLoader loader = {};
        bool enabled = true;
    };

    explicit ExamListenPlayer(Inputs inputs, QWidget* parent = nullptr);
    ~ExamListenPlayer() override;

    void setInputs(Inputs inputs);

private:
    Inputs _inputs;
};

} // namespace mivo
