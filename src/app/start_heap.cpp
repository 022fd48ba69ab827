#include "app/start_heap.h"

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#define MIVO_START_HEAP 1
#endif

namespace mivo {

#if defined(MIVO_START_HEAP) && defined(MADV_POPULATE_WRITE)
namespace {

void touchPage(unsigned char* byte) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("lock orb $0, %0" : "+m"(*byte));
#else
    (void)byte;
#endif
}

} // namespace
#endif

std::jthread prepareStartHeap(std::size_t bytes) {
#if defined(MIVO_START_HEAP) && defined(MADV_POPULATE_WRITE)
    constexpr int largestFromHeap = 16 << 20;
    constexpr int keptFree = 32 << 20;
    // In slices, so that the interface's thread, which maps libraries and memory meanwhile, never
    // waits long for the address space.
    static constexpr std::size_t slice = 256 << 10;
    // No part of the heap's top is given back to the system until the room is touched, so that no
    // page of it goes away under the thread.
    if (bytes >= std::size_t(largestFromHeap) || mallopt(M_MMAP_THRESHOLD, largestFromHeap) != 1 ||
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max()) != 1)
        return {};
    // Taken from the top of the heap and given back at once: the room stays the heap's free top,
    // which the next blocks are cut from.
    void* room = std::malloc(bytes);
    if (!room) {
        mallopt(M_TRIM_THRESHOLD, keptFree);
        return {};
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(room) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(room) + bytes) & ~(page - 1);
    std::free(room);
    return std::jthread([from, to, page] {
        for (std::uintptr_t at = from; at < to; at += slice) {
            const std::uintptr_t end = std::min(at + slice, to);
            // Mapping a page in changes nothing of what it holds: blocks the interface's thread
            // cuts from the room meanwhile keep their contents. A system without the call
            // refuses the first slice and the room is left to be touched as used.
            if (madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE) != 0)
                break;
            // A page mapped in is still slow at its first write on a virtual machine such as the
            // shared one (the window's first fill of its backing store took about 10 ms more than
            // in memory already written), so one byte of each page is written, with a locked
            // operation that adds nothing: it leaves the byte as it is even when the interface's
            // thread writes it at the same moment.
            for (std::uintptr_t pageAt = at; pageAt < end; pageAt += page)
                touchPage(reinterpret_cast<unsigned char*>(pageAt));
        }
        mallopt(M_TRIM_THRESHOLD, keptFree);
    });
#else
    (void)bytes;
    return {};
#endif
}

} // namespace mivo
