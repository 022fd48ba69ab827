#pragma once

#include <cstddef>
#include <thread>

namespace mivo {

// The memory the start's first frame fills, made ready ahead on a thread of its own. A page of
// memory new to the process costs a fault when it is first touched, some 15 µs each on a virtual
// machine such as the shared one, and the first frame touches about 1,500 of them on the
// interface's thread: the heap as the window is built, then the window's backing store (3.8 MB
// at 1200 by 800), which alone took as long as the rest of the frame's painting.
//
// Grows the heap by `bytes` (less than 16 MB) and leaves that room free, with large blocks (up to
// 16 MB) taken from the heap rather than mapped apart and the heap's free top kept up to 32 MB,
// which is where glibc's own adjustment settles once such a block has been freed; the thread
// returned maps the room's pages in and writes each once, a slice at a time, and the heap gives
// nothing back to the system until it is done. Where the C library is not glibc on Linux, or the
// allocator is a sanitizer's, does nothing and returns a thread that never ran.
std::jthread prepareStartHeap(std::size_t bytes);

} // namespace mivo
