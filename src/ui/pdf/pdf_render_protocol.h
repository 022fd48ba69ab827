#pragma once

// What the reader and its page renderer (mivo_pdf_renderer) say to each other over the socket
// that is the renderer's standard input and output. A renderer is started before its book is
// known; the reader then sends it one byte with the descriptor of a file holding the document's
// bytes (SCM_RIGHTS), which it maps. Then, for each request, one answer. The drawn pages come
// through one file in memory that both keep mapped: the first answer carries its descriptor, and
// so does any answer whose page needed a larger one. A drawn page lies at the file's start,
// `height` rows of `bytesPerLine` bytes in QImage::Format_RGB32, until the next request; `width`
// is 0 when the page cannot be drawn. A page's text comes through the same file: `boxCount` boxes
// (QRectF, in points) at `textAt`, then `textLength` UTF-16 units of text. The texts of several
// pages are asked for in one request and answered page by page, each as soon as it is read, one
// after the other in the file, or at the start of a new one when the rest is too small (which
// comes with that answer); the last answer of the request says so. While the renderer reads
// them, the reader may send `enough` (which is not answered): the renderer then ends the request
// after the page in hand. Both ends run on the same machine: the records go as they lie in
// memory. Every answer also tells the book's page count and the page's size in points; a drawing
// with a scale of 0 asks for only these.

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace mivo::pdfrender {

enum class Ask : qint32 {
    // The page drawn at `scale`.
    drawing,
    // The full texts with the boxes of their glyph runs, in reading order, of the pages from
    // `page` on, `length` of them at most, up to the book's last page.
    texts,
    // The boxes the text from `start` for `length` characters covers, one per line or glyph run.
    boxes,
    // Ends the texts being read after the page in hand; nothing answers it.
    enough,
};

struct Request {
    qint32 page = 0; // from 1
    Ask ask = Ask::drawing;
    double scale = 0; // pixels per point; 0 to draw nothing
    // The most the renderer's data may take while it answers (RLIMIT_DATA); 0 for no limit.
    qint64 memoryLimit = 0;
    qint32 start = 0;
    qint32 length = 0;
};

struct Answer {
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    qint32 pageCount = 0;
    // The page's size in points; 0 for a page the book does not have.
    double pageWidth = 0;
    double pageHeight = 0;
    // A text's length and how many boxes come before it; -1 for a text that could not be held.
    qint32 textLength = 0;
    qint32 boxCount = 0;
    // Where in the file the boxes start, in bytes.
    qint64 textAt = 0;
    // The page this answer is about, and whether another answer of the same request follows.
    qint32 page = 0;
    qint32 more = 0;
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

#ifdef Q_OS_LINUX

// Sends `size` bytes (at least one) over the socket with `descriptor` attached, when it is not -1.
// A peer that went makes it fail instead of raising SIGPIPE.
inline bool sendWith(int socket, const void* data, std::size_t size, int descriptor) {
    const auto* bytes = static_cast<const char*>(data);
    iovec part{.iov_base = const_cast<char*>(bytes), .iov_len = size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (descriptor >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    }
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent <= 0)
        return false;
    return moveAll(bytes + sent, size - std::size_t(sent),
                   [socket](const char* at, std::size_t left) {
                       return ::send(socket, at, left, MSG_NOSIGNAL);
                   });
}

// Receives at most `size` bytes in one call, as recv() does; a descriptor that comes with them is
// put in `descriptor` (a second one is closed).
inline ssize_t receiveWith(int socket, void* data, std::size_t size, int& descriptor) {
    iovec part{.iov_base = data, .iov_len = size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    const cmsghdr* header = received > 0 ? CMSG_FIRSTHDR(&message) : nullptr;
    if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
        int attached = -1;
        std::memcpy(&attached, CMSG_DATA(header), sizeof attached);
        if (descriptor < 0)
            descriptor = attached;
        else
            ::close(attached);
    }
    return received;
}

#endif

} // namespace mivo::pdfrender
