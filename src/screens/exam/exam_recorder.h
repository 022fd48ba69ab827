#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace mivo {

// Stores a finished recording on the service and answers its asset id; fails with the client's
// exceptions.
using ExamUpload = std::function<QCoro::Task<QString>(QByteArray bytes, QString fileName)>;

// The answer input of a speaking question: records the microphone up to a limit, uploads the
// recording as it ends and hands the uploaded file's id on as the answer.
class ExamRecorder : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        int secondsLimit = 60;
        bool enabled = true;
        ExamUpload upload = {};
        // None when a new recording starts; the asset id after an upload.
        std::function<void(std::optional<QString>)> onAsset = {};
        // The question already holds a spoken answer.
        bool hasAnswer = false;
    };

    explicit ExamRecorder(Inputs inputs, QWidget* parent = nullptr);
    ~ExamRecorder() override;

    // Takes new inputs (enabled, limit, hasAnswer from the page's rebuild) without losing a
    // recording under way.
    void setInputs(Inputs inputs);

private:
    Inputs _inputs;
};

} // namespace mivo
