// The reader's page renderer: draws the pages of one PDF in a process of its own, so that a page
// that would take too much memory or time costs only this process, which the reader then ends
// and replaces. It links Qt and nothing of the application. See ui/pdf/pdf_render_protocol.h.

#include "ui/pdf/pdf_page_drawing.h"
#include "ui/pdf/pdf_render_protocol.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPdfDocument>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivo;

namespace {

bool readAll(int descriptor, void* data, size_t size) {
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t read = ::read(descriptor, at, size);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        at += read;
        size -= size_t(read);
    }
    return true;
}

bool writeAll(int descriptor, const void* data, size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr,
                     "Usage: %s\nDraws the pages of the PDF open as descriptor 3 on "
                     "request; started by the reader.\n",
                     argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);

    struct stat file {};
    if (::fstat(pdfrender::documentDescriptor, &file) != 0 || file.st_size <= 0)
        return 3;
    void* mapped = ::mmap(nullptr, size_t(file.st_size), PROT_READ, MAP_PRIVATE,
                          pdfrender::documentDescriptor, 0);
    if (mapped == MAP_FAILED)
        return 3;
    ::close(pdfrender::documentDescriptor);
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
        // Every allocation of the drawing counts against the limit: one that fails ends the
        // drawing, or the process, which the reader takes for a page it cannot draw.
        memory.rlim_cur = request.memoryLimit > 0
                              ? std::min(rlim_t(request.memoryLimit), memory.rlim_max)
                              : unlimited;
        if (::setrlimit(RLIMIT_DATA, &memory) != 0)
            return 4;
        const QImage page = drawPdfPage(document, request.page, request.scale);
        pdfrender::Answer answer;
        if (!page.isNull()) {
            answer.width = page.width();
            answer.height = page.height();
            answer.bytesPerLine = int(page.bytesPerLine());
        }
        if (!writeAll(STDOUT_FILENO, &answer, sizeof answer) ||
            !writeAll(STDOUT_FILENO, page.constBits(), size_t(page.sizeInBytes())))
            return 0;
    }
    return 0;
}
