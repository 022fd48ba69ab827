#pragma once

// What the reader and its page renderer (mivo_pdf_renderer) say to each other over the socket
// that is the renderer's standard input and output. A renderer is started before its book is
// known; the reader then sends it one byte with the descriptor of a file holding the document's
// bytes (SCM_RIGHTS), which it maps. Then, for each request, one answer: an image `height` rows of
// `bytesPerLine` bytes in QImage::Format_RGB32 follows the answer, none when `width` is 0 (the
// page cannot be drawn). Both ends run on the same machine: the records go as they lie in memory.

#include <QtGlobal>

#include <cerrno>
#include <cstddef>

namespace mivo::pdfrender {

struct Request {
    qint32 page = 0; // from 1
    qint32 reserved = 0;
    double scale = 0; // pixels per point
    // The most the renderer's data may take while it draws (RLIMIT_DATA); 0 for no limit.
    qint64 memoryLimit = 0;
};

struct Answer {
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    qint32 reserved = 0;
};

// Moves `size` bytes from or to `data` by calls of `step(at, left)`, a read or a write of the
// system's that answers how many bytes it moved; false when a call fails or moves nothing first.
template <typename Byte, typename Step>
bool moveAll(Byte* data, std::size_t size, Step step) {
    while (size > 0) {
        const auto moved = step(data, size);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        data += moved;
        size -= std::size_t(moved);
    }
    return true;
}

} // namespace mivo::pdfrender
