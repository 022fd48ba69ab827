#pragma once

// What the reader and its page renderer (mivo_pdf_renderer) say to each other over the socket
// that is the renderer's standard input and output. The renderer finds the document's bytes in
// the file open as descriptor `documentDescriptor` and takes the limit on its memory, in bytes,
// as its one argument. Then, for each request, one answer: an image `height` rows of
// `bytesPerLine` bytes in QImage::Format_RGB32 follows the answer, none when `width` is 0 (the
// page cannot be drawn). Both ends run on the same machine: the records go as they lie in memory.

#include <QtGlobal>

namespace mivo::pdfrender {

constexpr int documentDescriptor = 3;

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

} // namespace mivo::pdfrender
