#include "app/start_heap.h"

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#define MIVO_START_HEAP 1
#endif

namespace mivo {

std::jthread prepareStartHeap(std::size_t bytes) {
#if defined(MIVO_START_HEAP) && defined(MADV_POPULATE_WRITE)
    constexpr int largestFromHeap = 16 << 20;
    constexpr int keptFree = 32 << 20;
    // In slices, so that the interface's thread, which maps libraries and memory meanwhile, never
    // waits long for the address space.
    static constexpr std::size_t slice = 256 << 10;
    if (bytes >= std::size_t(largestFromHeap) || mallopt(M_MMAP_THRESHOLD, largestFromHeap) != 1 ||
        mallopt(M_TRIM_THRESHOLD, keptFree) != 1)
        return {};
    // Taken from the top of the heap and given back at once: the room stays the heap's free top,
    // which the next blocks are cut from.
    void* room = std::malloc(bytes);
    if (!room)
        return {};
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(room) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(room) + bytes) & ~(page - 1);
    std::free(room);
    return std::jthread([from, to] {
        // Mapping a page in changes nothing of what it holds: blocks the interface's thread cuts
        // from the room meanwhile keep their contents. A system without the call refuses the
        // first slice and the room is left to be touched as used.
        for (std::uintptr_t at = from; at < to; at += slice) {
            if (madvise(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(slice, to - at),
                        MADV_POPULATE_WRITE) != 0)
                return;
        }
    });
#else
    (void)bytes;
    return {};
#endif
}

} // namespace mivo
