#include "screens/exam/exam_recorder.h"

namespace mivo {

ExamRecorder::ExamRecorder(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {}

ExamRecorder::~ExamRecorder() = default;

void ExamRecorder::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
}

} // namespace mivo
