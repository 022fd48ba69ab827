#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer's allocator
#else
#include <malloc.h>
#endif

namespace mivo::test {

// The bytes the process holds on its heap now.
inline qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

// The most the heap grew above its size at construction, sampled every millisecond while the
// event loop runs (on every thread: a network thread's buffers count too).
class HeapPeak {
public:
    HeapPeak()
        : _base(heapInUse()) {
        QObject::connect(&_timer, &QTimer::timeout, [this] { sample(); });
        _timer.start(1);
    }

    void sample() { _peak = std::max(_peak, heapInUse() - _base); }
    qint64 peak() {
        sample();
        return _peak;
    }

private:
    qint64 _base;
    qint64 _peak = 0;
    QTimer _timer;
};

} // namespace mivo::test
