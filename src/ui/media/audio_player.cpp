/*
 * Compiles the abstract player's destructor here; the header only declares it.
 */
#include "ui/media/audio_player.h"

namespace mivo {

AudioPlayer::~AudioPlayer() = default;

} // namespace mivo
