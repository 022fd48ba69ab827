#include "screens/exam/exam_listen_player.h"

namespace mivo {

ExamListenPlayer::ExamListenPlayer(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {}

ExamListenPlayer::~ExamListenPlayer() = default;

void ExamListenPlayer::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
}

} // namespace mivo
