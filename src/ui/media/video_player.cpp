/*
 * Holds the out-of-line destructor of the abstract video player.
 */
#include "ui/media/video_player.h"

namespace mivo {

VideoPlayer::~VideoPlayer() = default;

} // namespace mivo
