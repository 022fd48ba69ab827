// The reader's page renderer: draws the pages of one PDF in a process of its own, so that a page
// that would take too much memory or time costs only this process, which the reader then ends
// and replaces. It links Qt and nothing of the application. See ui/pdf/pdf_render_protocol.h.

#include "ui/pdf/pdf_page_drawing.h"
#include "ui/pdf/pdf_render_protocol.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

using namespace mivo;

namespace {

bool readAll(int descriptor, void* data, size_t size) {
    return pdfrender::moveAll(static_cast<char*>(data), size, [descriptor](char* at, size_t left) {
        return ::read(descriptor, at, left);
    });
}

// Has the system give memory to every page of a range ahead of its use. Mapping them all in one
// call comes first, as it is the cheaper part: on the shared machine (a container) a fault per page
// cost 13 to 50 us. That call alone is not enough there: the first write to each page still cost
// about 7 us, so a drawn page of 4 MiB copied into memory made ready that way took 6 to 13 ms
// instead of 0.3. Each page is therefore written once as well; with the call ahead the writes
// take about half as long as alone (24 MiB: about 40 ms, against 75 to 100 ms).
void touchAll(void* at, size_t size) {
#ifdef MADV_POPULATE_WRITE
    const auto page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(at) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(at) + size) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
    auto* bytes = static_cast<volatile char*>(at);
    for (size_t offset = 0; offset < size; offset += 4096)
        bytes[offset] = 0;
}

// Whether the reader has sent something (the book, a request) that waits to be read.
bool readerHasSent() {
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    return ::poll(&input, 1, 0) > 0;
}

// Touches a range made ready while the renderer waits for its book, 2 MiB at a time: once the
// book has come, the rest is left to the drawing, which touches only what it uses.
void touchUntilBook(char* at, size_t size) {
    constexpr size_t slice = size_t(2) << 20;
    for (size_t done = 0; done < size && !readerHasSent(); done += slice)
        touchAll(at + done, std::min(slice, size - done));
}

// The document's descriptor, sent by the reader; -1 when it goes first.
int receiveDocument() {
    char mark = 0;
    int descriptor = -1;
    ssize_t received = 0;
    do {
        received = pdfrender::receiveWith(STDIN_FILENO, &mark, 1, descriptor);
    } while (received < 0 && errno == EINTR);
    return descriptor;
}

// The pages' pixels go through one file in memory that the reader keeps mapped: each drawn page is
// copied into it, and the reader copies it out before it asks for the next. Memory new to a
// process costs a fault per page at its first touch, which on a busy machine costs more than
// drawing the page: a file of its own for each page, or one drawn into where it was just mapped,
// cost that on both sides every time. The first one is made and touched while the renderer waits
// for its book; a larger one replaces it when a page needs more.
class Canvas {
public:
    // About a page at one and a half pixels per point.
    static constexpr size_t firstSize = size_t(8) << 20;

    ~Canvas() {
        if (_at)
            ::munmap(_at, _size);
        if (_descriptor >= 0)
            ::close(_descriptor);
    }

    // Holds the page; false when no file can hold it.
    bool take(const QImage& page) {
        const size_t size = size_t(page.sizeInBytes());
        if (!_reach(size))
            return false;
        std::memcpy(_at, page.constBits(), size);
        return true;
    }

    // Holds the boxes and, after them, the text, from `from` on (rounded up to the boxes'
    // alignment): where they start, or nothing when no file can hold them. When the rest of the
    // file is too small they go to the start of a new one, so that what the reader may still be
    // copying out of the old one stays as it is.
    std::optional<size_t> take(const QList<QRectF>& boxes, const QString& text, size_t from) {
        const size_t boxBytes = size_t(boxes.size()) * sizeof(QRectF);
        const size_t textBytes = size_t(text.size()) * sizeof(QChar);
        size_t at = (from + alignof(QRectF) - 1) & ~(alignof(QRectF) - 1);
        if (at + boxBytes + textBytes > _size) {
            if (!_make(std::max(boxBytes + textBytes, std::max(_size, firstSize)), true))
                return std::nullopt;
            at = 0;
        }
        if (boxBytes > 0)
            std::memcpy(_at + at, boxes.constData(), boxBytes);
        if (textBytes > 0)
            std::memcpy(_at + at + boxBytes, text.constData(), textBytes);
        return at;
    }

    // The file's descriptor the first time it is asked for after it was made; -1 otherwise.
    int fresh() { return std::exchange(_fresh, false) ? _descriptor : -1; }

    // The first file, made while the renderer waits for its book.
    bool make() {
        if (!_make(firstSize, false))
            return false;
        touchUntilBook(_at, _size);
        return true;
    }

private:
    // Whether the file holds `size` bytes, made larger when it did not.
    bool _reach(size_t size) { return size <= _size || _make(std::max(size, firstSize), true); }

    bool _make(size_t size, bool touched) {
        if (_at)
            ::munmap(std::exchange(_at, nullptr), _size);
        if (_descriptor >= 0)
            ::close(std::exchange(_descriptor, -1));
        _size = 0;
        _descriptor = ::memfd_create("mivo-rendered-pages", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (_descriptor < 0)
            return false;
        // Sealed at its size: the reader relies on reading all of it.
        void* at = ::ftruncate(_descriptor, off_t(size)) == 0 &&
                           ::fcntl(_descriptor, F_ADD_SEALS,
                                   F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0
                       ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, _descriptor, 0)
                       : MAP_FAILED;
        if (at == MAP_FAILED) {
            ::close(std::exchange(_descriptor, -1));
            return false;
        }
        _at = static_cast<char*>(at);
        _size = size;
        _fresh = true;
        if (touched)
            touchAll(_at, size);
        return true;
    }

    int _descriptor = -1;
    char* _at = nullptr;
    size_t _size = 0;
    bool _fresh = false;
};

// How much of the heap is touched before the book comes: about what drawing a page at the
// reader's usual scales asks for.
constexpr size_t warmHeap = size_t(24) << 20;

// Memory new to the process costs a fault per page at its first touch, which on a busy machine
// costs as much as drawing the page itself. The heap keeps what is given back to it rather than
// returning it to the system, and takes the drawings' images itself rather than mapping each
// anew; and its first megabytes are touched here, while the renderer waits for its book.
void warmHeapUp() {
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    auto* ahead = static_cast<char*>(std::malloc(warmHeap));
    if (!ahead)
        return;
    touchUntilBook(ahead, warmHeap);
    std::free(ahead);
}

// The scale the reader draws most pages at (its largest fit to the width of its view).
constexpr qreal usualScale = 1.5;

// Draws pages of text, so that the engine has set itself up and found its fonts before the
// first page of a book is asked for: a small one, and then, unless the book is already there, a
// full page of lines at the reader's usual scale. A book's first page drawn in a process that has
// drawn only the small one took twice the time of the same page drawn again (the engine's paths
// for a whole page of glyphs, and memory first touched, cost as much as the drawing).
void warmUp(Canvas& canvas) {
    warmHeapUp();
    canvas.make();
    QByteArray bytes("%PDF-1.4\n");
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.append(bytes.size());
        bytes += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const auto stream = [&](const QByteArray& content) {
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
    };
    QByteArray lines("BT /F1 11 Tf 14 TL 50 780 Td");
    for (int line = 0; line < 52; ++line)
        lines += " (Sphinx of black quartz, judge my vow: 0123456789 THE FIVE BOXING WIZARDS) '";
    lines += " ET";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Count 2 /Kids [3 0 R 4 0 R] >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 60 60] /Contents 5 0 R "
           "/Resources << /Font << /F1 7 0 R >> >> >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R "
           "/Resources << /Font << /F1 7 0 R >> >> >>");
    stream("BT /F1 12 Tf 10 40 Td (Aa) Tj ET");
    stream(lines);
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const qsizetype table = bytes.size();
    bytes += "xref\n0 8\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    bytes +=
        "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    drawPdfPage(document, 1, 1);
    if (!readerHasSent())
        drawPdfPage(document, 2, usualScale);
}

QList<QRectF> boxesOf(const QPdfSelection& selection) {
    QList<QRectF> boxes;
    for (const QPolygonF& polygon : selection.bounds())
        boxes.append(polygon.boundingRect());
    return boxes;
}

// Puts the boxes and the text in the canvas from `from` on and tells the answer where, or that
// they could not be held.
void hold(const QList<QRectF>& boxes, const QString& text, size_t from, Canvas& canvas,
          pdfrender::Answer& answer) {
    if (const std::optional<size_t> at = canvas.take(boxes, text, from)) {
        answer.textAt = qint64(*at);
        answer.textLength = int(text.size());
        answer.boxCount = int(boxes.size());
    } else {
        answer.textLength = -1;
    }
}

// Answers a request for the texts of several pages, each page as soon as it is read: the reader
// keeps the pages answered when a later one runs past a limit and ends this process. Whatever the
// reader sends meanwhile (`enough`) ends the request after the page in hand. False when the
// reader has gone.
bool answerTexts(QPdfDocument& document, const pdfrender::Request& request, Canvas& canvas) {
    const int pageCount = document.pageCount();
    const int last =
        int(std::min<qint64>(qint64(request.page) + std::max(request.length, 1) - 1, pageCount));
    size_t from = 0;
    for (int page = request.page;; ++page) {
        pdfrender::Answer answer;
        answer.pageCount = pageCount;
        answer.page = page;
        if (page >= 1 && page <= pageCount) {
            const QSizeF points = document.pagePointSize(page - 1);
            answer.pageWidth = points.width();
            answer.pageHeight = points.height();
            // Read under the same limits as a drawing: a page whose text inflates past them ends
            // this process.
            const QPdfSelection selection = document.getAllText(page - 1);
            hold(boxesOf(selection), selection.text(), from, canvas, answer);
            if (answer.textLength >= 0) {
                from = size_t(answer.textAt) + size_t(answer.boxCount) * sizeof(QRectF) +
                       size_t(answer.textLength) * sizeof(QChar);
            }
        }
        answer.more = page < last && !readerHasSent() ? 1 : 0;
        if (!pdfrender::sendWith(STDOUT_FILENO, &answer, sizeof answer, canvas.fresh()))
            return false;
        if (!answer.more)
            return true;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr,
                     "Usage: %s\nDraws the pages of the PDF the reader sends on request; "
                     "started by the reader.\n",
                     argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    // A renderer is started ahead of the book it is to draw: it gets the engine ready while it
    // waits for the book.
    Canvas canvas;
    warmUp(canvas);

    const int descriptor = receiveDocument();
    if (descriptor < 0)
        return 0; // the reader went without a book for it
    struct stat file {};
    if (::fstat(descriptor, &file) != 0 || file.st_size <= 0)
        return 3;
    void* mapped = ::mmap(nullptr, size_t(file.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapped == MAP_FAILED)
        return 3;
    ::close(descriptor);
    QByteArray bytes =
        QByteArray::fromRawData(static_cast<const char*>(mapped), qsizetype(file.st_size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return 3;

    rlimit memory{};
    ::getrlimit(RLIMIT_DATA, &memory);
    const rlim_t unlimited = memory.rlim_cur;
    pdfrender::Request request;
    while (readAll(STDIN_FILENO, &request, sizeof request)) {
        // The texts it would have ended were read to their end.
        if (request.ask == pdfrender::Ask::enough)
            continue;
        // Every allocation of the drawing counts against the limit: one that fails ends the
        // drawing, or the process, which the reader takes for a page it cannot draw.
        memory.rlim_cur = request.memoryLimit > 0
                              ? std::min(rlim_t(request.memoryLimit), memory.rlim_max)
                              : unlimited;
        if (::setrlimit(RLIMIT_DATA, &memory) != 0)
            return 4;
        pdfrender::Answer answer;
        answer.pageCount = document.pageCount();
        if (request.page >= 1 && request.page <= answer.pageCount) {
            const QSizeF points = document.pagePointSize(request.page - 1);
            answer.pageWidth = points.width();
            answer.pageHeight = points.height();
        }
        answer.page = request.page;
        if (request.ask == pdfrender::Ask::drawing) {
            const QImage page =
                request.scale == 0 ? QImage() : drawPdfPage(document, request.page, request.scale);
            if (!page.isNull() && canvas.take(page)) {
                answer.width = page.width();
                answer.height = page.height();
                answer.bytesPerLine = int(page.bytesPerLine());
            }
        } else if (request.ask == pdfrender::Ask::texts) {
            if (!answerTexts(document, request, canvas))
                return 0;
            continue;
        } else if (request.page >= 1 && request.page <= answer.pageCount) {
            const QPdfSelection selection =
                document.getSelectionAtIndex(request.page - 1, request.start, request.length);
            hold(boxesOf(selection), QString(), 0, canvas, answer);
        }
        if (!pdfrender::sendWith(STDOUT_FILENO, &answer, sizeof answer, canvas.fresh()))
            return 0;
    }
    return 0;
}
