#pragma once

#include "services/updates/platform_updater.h"

#include <chrono>

namespace mivo {

// The limits of one archive download. There is no limit on the whole transfer, only on silence.
struct DownloadTimeouts {
    // Until the request is sent.
    std::chrono::milliseconds connect{10'000};
    // The longest wait for the head of the reply, and then for each next piece of the body.
    std::chrono::milliseconds stall{30'000};
};

// Downloads the offer's archive into `file` (replacing what is there) over a connection of its
// own, hashing it on the way. Until it is whole and verified it is written as `file` + ".part".
// `progress` gets the share received, from 0 to 1, after each piece, only when the reply's length
// or the offer's size is known. Fails with UpdateException "network" (status other than 200,
// transfer failed or stalled, file not writable) or "mismatch" (hash differs, or the reply
// announces or brings more than the offer's size, where it stops at once); on every failure
// neither file is left.
QCoro::Task<> downloadVerified(UpdateOffer offer, QString file, PlatformUpdater::Progress progress,
                               DownloadTimeouts timeouts = {});

} // namespace mivo
