/*
 * Compiles the abstract recorder's destructor here; the header only declares it.
 */
#include "ui/media/microphone_recorder.h"

namespace mivo {

MicrophoneRecorder::~MicrophoneRecorder() = default;

} // namespace mivo
