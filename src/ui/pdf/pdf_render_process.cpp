#include "ui/pdf/pdf_render_process.h"

#include "ui/pdf/pdf_page_drawing.h"
#include "ui/pdf/pdf_render_protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace mivo {

#ifdef Q_OS_LINUX

namespace {

using Clock = std::chrono::steady_clock;

// How often a drawing's wait looks at the limits and at `stopping`.
constexpr std::chrono::milliseconds watchEvery{10};

const QString& rendererProgram() {
    static const QString program = [] {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/mivo_pdf_renderer");
        if (QFileInfo(beside).isExecutable())
            return beside;
#ifdef MIVO_PDF_RENDERER_BUILD_PATH
        const QString built = QStringLiteral(MIVO_PDF_RENDERER_BUILD_PATH);
        if (QFileInfo(built).isExecutable())
            return built;
#endif
        return QString();
    }();
    return program;
}

struct Renderer {
    pid_t pid = -1;
    int socket = -1;
};

// Starts a renderer; its end of a socket becomes its standard input and output, and nothing
// else of this process reaches it.
std::optional<Renderer> spawnRenderer() {
    if (rendererProgram().isEmpty())
        return std::nullopt;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const QByteArray program = QFile::encodeName(rendererProgram());
    char* arguments[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = -1;
    const int failure =
        ::posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failure != 0) {
        qWarning().noquote() << "The PDF page renderer could not start:"
                             << qt_error_string(failure);
        ::close(ends[0]);
        return std::nullopt;
    }
    return Renderer{pid, ends[0]};
}

// Whether the renderer still runs; one that went is reaped.
bool runs(const Renderer& renderer) {
    return ::waitpid(renderer.pid, nullptr, WNOHANG) == 0;
}

void endRenderer(const Renderer& renderer, bool reaped = false) {
    if (!reaped) {
        ::kill(renderer.pid, SIGKILL);
        while (::waitpid(renderer.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(renderer.socket);
}

// The renderer started ahead of the next book.
std::mutex spareMutex;
std::optional<Renderer> spare;

} // namespace

void PdfRenderProcess::prepare() {
    std::lock_guard lock(spareMutex);
    if (spare && runs(*spare))
        return;
    if (spare)
        endRenderer(*spare, true);
    spare = spawnRenderer();
}

PdfRenderProcess::BookFile::BookFile(int file)
    : _descriptor(file >= 0 ? ::fcntl(file, F_DUPFD_CLOEXEC, 0) : -1) {}

PdfRenderProcess::BookFile::~BookFile() {
    if (_descriptor >= 0)
        ::close(_descriptor);
}

PdfRenderProcess::PdfRenderProcess(const QByteArray& bytes, int file) {
    if (rendererProgram().isEmpty()) {
        qWarning("The PDF page renderer is missing: pages are drawn without limits");
        return;
    }
    // The file the book was read from spares a copy of the whole book, which the first page waits
    // for (on the shared machine, about 2 ms for the 4 MB of a book of 1,000 pages), and the
    // memory it takes. A file that cannot be the book's (of another size) is not taken.
    struct stat given {};
    if (file >= 0 && ::fstat(file, &given) == 0 && S_ISREG(given.st_mode) &&
        given.st_size == bytes.size()) {
        _document = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
        if (_document >= 0) {
            _available = true;
            return;
        }
    }
    _document = ::memfd_create("mivo-pdf", MFD_CLOEXEC);
    if (_document < 0)
        return;
    const bool written = pdfrender::moveAll(
        bytes.constData(), size_t(bytes.size()),
        [this](const char* at, size_t left) { return ::write(_document, at, left); });
    if (!written) {
        ::close(std::exchange(_document, -1));
        return;
    }
    _available = true;
}

PdfRenderProcess::~PdfRenderProcess() {
    _end();
    if (_document >= 0)
        ::close(_document);
}

void PdfRenderProcess::start() {
    // One that went while it waited for a page is replaced before it is given one.
    if (_renderer > 0 && !runs(Renderer{pid_t(_renderer), _socket})) {
        endRenderer(Renderer{pid_t(_renderer), _socket}, true);
        _renderer = -1;
        _socket = -1;
    }
    if (!_available || _renderer > 0)
        return;
    std::optional<Renderer> taken;
    {
        std::lock_guard lock(spareMutex);
        if (spare && runs(*spare))
            taken = spare;
        else if (spare)
            endRenderer(*spare, true);
        spare.reset();
    }
    if (!taken)
        taken = spawnRenderer();
    if (!taken) {
        _available = false;
        return;
    }
    _renderer = taken->pid;
    _socket = taken->socket;
    // The book goes over as the descriptor of its file (or of its copy in memory), with one byte.
    const char mark = 'D';
    const bool sent = pdfrender::sendWith(_socket, &mark, 1, _document);
    // A renderer that cannot take it fails its first drawing.
    if (!sent)
        qWarning("The PDF page renderer did not take the book");
    _replaceSpare = true;
}

void PdfRenderProcess::_end() {
    _dropCanvas();
    if (_renderer > 0)
        endRenderer(Renderer{pid_t(_renderer), _socket});
    _renderer = -1;
    _socket = -1;
}

PdfRenderProcess::Outcome
PdfRenderProcess::_receive(void* data, size_t size, int& descriptor, Clock::time_point started,
                           const std::function<std::chrono::milliseconds()>& timeLimit,
                           const std::function<bool()>& stopping) {
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        if (stopping())
            return Outcome::stopped;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            started + timeLimit() - Clock::now());
        if (left.count() <= 0)
            return Outcome::failed;
        pollfd watched{.fd = _socket, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&watched, 1, int(std::min(left, watchEvery).count()) + 1);
        if (ready < 0 && errno != EINTR)
            return Outcome::failed;
        if (ready <= 0)
            continue;
        const ssize_t read = pdfrender::receiveWith(_socket, at, size, descriptor);
        if (read < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (read <= 0)
            return Outcome::failed; // the renderer went
        at += read;
        size -= size_t(read);
    }
    return Outcome::drawn;
}

void PdfRenderProcess::_adoptCanvas(int descriptor) {
    _dropCanvas();
    // Only a file that cannot shrink under the mapping: reading past its end would end this
    // process.
    struct stat file {};
    if ((::fcntl(descriptor, F_GET_SEALS) & F_SEAL_SHRINK) == 0 ||
        ::fstat(descriptor, &file) != 0 || file.st_size <= 0)
        return;
    void* at = ::mmap(nullptr, size_t(file.st_size), PROT_READ, MAP_SHARED, descriptor, 0);
    if (at == MAP_FAILED)
        return;
    _canvas = at;
    _canvasSize = size_t(file.st_size);
    _canvasTouched = 0;
}

void PdfRenderProcess::_dropCanvas() {
    if (_canvas)
        ::munmap(std::exchange(_canvas, nullptr), _canvasSize);
    _canvasSize = 0;
}

void PdfRenderProcess::_touchCanvas(qreal scale) {
    if (!_canvas)
        return;
    // As far as a page of the size last told reaches at this scale (the page shown first was
    // measured just before): on the shared machine, touching all 8 MiB of the first canvas took
    // about 6 ms beside the drawing of the first page, which it slowed by a third, where that page
    // needs 2 to 4 MiB. Without a size told yet, all of it.
    size_t reach = _canvasSize;
    if (!_toldSize.isEmpty()) {
        const qreal bytes = std::max(1.0, std::round(_toldSize.width() * scale)) *
                            std::max(1.0, std::round(_toldSize.height() * scale)) * 4;
        reach = bytes < qreal(_canvasSize) ? size_t(bytes) : _canvasSize;
    }
    constexpr size_t page = 4096;
    const size_t from = _canvasTouched & ~(page - 1);
    const size_t to = std::min(_canvasSize, (reach + page - 1) & ~(page - 1));
    if (to <= from)
        return;
    _canvasTouched = to;
    auto* at = static_cast<char*>(_canvas);
#ifdef MADV_POPULATE_READ
    // All its pages mapped in one call first (touched one by one, each costs a fault, which took
    // 7 to 10 ms for the first canvas on the shared machine, against about 1 ms), then each read
    // once: the call alone left the first read of each page still slow there (copying out a page
    // of 4 MiB took 2.5 to 4 ms, against 0.4). All of it while the renderer draws; a later page
    // that reaches further touches the rest.
    ::madvise(at + from, to - from, MADV_POPULATE_READ);
#endif
    const auto* touched = static_cast<const volatile char*>(at);
    for (size_t offset = from; offset < to; offset += page)
        (void)touched[offset];
}

QImage PdfRenderProcess::_copyCanvas(const pdfrender::Answer& answer) const {
    if (!_canvas || answer.width <= 0 || answer.height <= 0 ||
        qint64(answer.width) * answer.height > maxPdfRenderPixels ||
        answer.bytesPerLine != qint64(answer.width) * 4 ||
        size_t(answer.bytesPerLine) * size_t(answer.height) > _canvasSize)
        return {};
    return QImage(static_cast<const uchar*>(_canvas), answer.width, answer.height,
                  answer.bytesPerLine, QImage::Format_RGB32)
        .copy();
}

PdfRenderProcess::Outcome
PdfRenderProcess::_exchange(const pdfrender::Request& request, pdfrender::Answer& answer,
                            const std::function<std::chrono::milliseconds()>& timeLimit,
                            const std::function<bool()>& stopping) {
    start();
    if (_renderer <= 0)
        return Outcome::failed;
    const Clock::time_point started = Clock::now();
    if (!pdfrender::sendWith(_socket, &request, sizeof request, -1))
        return Outcome::failed;
    // While the renderer draws, the pages the drawing comes back through are touched.
    if (request.ask == pdfrender::Ask::drawing && request.scale > 0)
        _touchCanvas(request.scale);
    return _nextAnswer(answer, started, timeLimit, stopping);
}

PdfRenderProcess::Outcome
PdfRenderProcess::_nextAnswer(pdfrender::Answer& answer, Clock::time_point started,
                              const std::function<std::chrono::milliseconds()>& timeLimit,
                              const std::function<bool()>& stopping) {
    int canvas = -1;
    const Outcome outcome = _receive(&answer, sizeof answer, canvas, started, timeLimit, stopping);
    // The renderer hands over the file the pages come through with its first answer, and again
    // when it needs a larger one.
    if (canvas >= 0) {
        _adoptCanvas(canvas);
        ::close(canvas);
    }
    return outcome;
}

void PdfRenderProcess::_endAfter(Outcome outcome) {
    if (outcome != Outcome::failed && outcome != Outcome::stopped)
        return;
    // Whatever it was doing, that renderer is of no more use: a fresh one opens the document for
    // what comes next.
    _end();
    if (outcome == Outcome::failed)
        start();
}

PdfRenderProcess::Drawing
PdfRenderProcess::_ask(int page, qreal scale,
                       const std::function<std::chrono::milliseconds()>& timeLimit,
                       qint64 memoryLimit, const std::function<bool()>& stopping) {
    const pdfrender::Request request{.page = page,
                                     .ask = pdfrender::Ask::drawing,
                                     .scale = scale,
                                     .memoryLimit = memoryLimit,
                                     .start = 0,
                                     .length = 0};
    pdfrender::Answer answer;
    const Outcome outcome = _exchange(request, answer, timeLimit, stopping);
    Drawing drawing{.outcome = outcome, .image = {}, .pageCount = 0, .pageSize = {}};
    if (outcome == Outcome::drawn) {
        drawing.pageCount = answer.pageCount;
        drawing.pageSize = QSizeF(answer.pageWidth, answer.pageHeight);
        if (std::isfinite(answer.pageWidth) && std::isfinite(answer.pageHeight))
            _toldSize = drawing.pageSize;
        if (scale > 0 && answer.width == 0) {
            drawing.outcome = Outcome::notDrawn;
        } else if (scale > 0) {
            drawing.image = _copyCanvas(answer);
            if (drawing.image.isNull())
                drawing.outcome = Outcome::failed;
        }
    }
    return drawing;
}

bool PdfRenderProcess::_copyText(const pdfrender::Answer& answer, Text& read) const {
    if (answer.textLength < 0 || answer.boxCount < 0 || answer.textAt < 0)
        return false;
    const size_t boxBytes = size_t(answer.boxCount) * sizeof(QRectF);
    const size_t textBytes = size_t(answer.textLength) * sizeof(QChar);
    if (boxBytes + textBytes == 0)
        return true;
    const auto at = size_t(answer.textAt);
    if (!_canvas || at % alignof(QRectF) != 0 || at > _canvasSize ||
        boxBytes + textBytes > _canvasSize - at)
        return false;
    const auto* from = static_cast<const char*>(_canvas) + at;
    read.boxes.resize(answer.boxCount);
    std::memcpy(read.boxes.data(), from, boxBytes);
    read.text = QString(reinterpret_cast<const QChar*>(from + boxBytes), answer.textLength);
    return true;
}

void PdfRenderProcess::readTexts(int first, int count,
                                 const std::function<std::chrono::milliseconds()>& timeLimit,
                                 qint64 memoryLimit, const std::function<bool()>& stopping,
                                 const std::function<bool()>& yielding,
                                 const std::function<void(Text)>& each) {
    const pdfrender::Request request{.page = first,
                                     .ask = pdfrender::Ask::texts,
                                     .scale = 0,
                                     .memoryLimit = memoryLimit,
                                     .start = 0,
                                     .length = std::max(count, 1)};
    pdfrender::Answer answer;
    Outcome outcome = _exchange(request, answer, timeLimit, stopping);
    bool told = false;
    for (int page = first;; ++page) {
        Text text{.outcome = outcome,
                  .text = {},
                  .boxes = {},
                  .pageSize = QSizeF(answer.pageWidth, answer.pageHeight)};
        if (outcome == Outcome::drawn) {
            if (answer.page != page)
                text = {.outcome = Outcome::failed, .text = {}, .boxes = {}, .pageSize = {}};
            else if (page < 1 || page > answer.pageCount)
                text.outcome = Outcome::notDrawn;
            else if (!_copyText(answer, text))
                text = {.outcome = Outcome::failed, .text = {}, .boxes = {}, .pageSize = {}};
        }
        const Outcome read = text.outcome;
        const bool more = read != Outcome::failed && read != Outcome::stopped && answer.more;
        // The renderer goes on with the next page meanwhile.
        if (more && !told && yielding()) {
            const pdfrender::Request enough{.page = 0,
                                            .ask = pdfrender::Ask::enough,
                                            .scale = 0,
                                            .memoryLimit = 0,
                                            .start = 0,
                                            .length = 0};
            told = pdfrender::sendWith(_socket, &enough, sizeof enough, -1);
        }
        each(std::move(text));
        // The pages answered so far are kept; a renderer past a limit is ended.
        _endAfter(read);
        if (!more)
            return;
        // Each page has the whole time limit, from the answer of the one before.
        outcome = _nextAnswer(answer, Clock::now(), timeLimit, stopping);
    }
}

PdfRenderProcess::Text
PdfRenderProcess::readBoxes(int page, int start, int length,
                            const std::function<std::chrono::milliseconds()>& timeLimit,
                            qint64 memoryLimit, const std::function<bool()>& stopping) {
    const pdfrender::Request request{.page = page,
                                     .ask = pdfrender::Ask::boxes,
                                     .scale = 0,
                                     .memoryLimit = memoryLimit,
                                     .start = start,
                                     .length = length};
    pdfrender::Answer answer;
    Text read{.outcome = _exchange(request, answer, timeLimit, stopping),
              .text = {},
              .boxes = {},
              .pageSize = QSizeF(answer.pageWidth, answer.pageHeight)};
    if (read.outcome == Outcome::drawn) {
        if (page < 1 || page > answer.pageCount)
            read.outcome = Outcome::notDrawn;
        else if (!_copyText(answer, read))
            read = {.outcome = Outcome::failed, .text = {}, .boxes = {}, .pageSize = {}};
    }
    _endAfter(read.outcome);
    return read;
}

PdfRenderProcess::Drawing
PdfRenderProcess::measure(int page, const std::function<std::chrono::milliseconds()>& timeLimit,
                          qint64 memoryLimit, const std::function<bool()>& stopping) {
    const Drawing told = _ask(page, 0, timeLimit, memoryLimit, stopping);
    // A renderer that went here may not be able to read the book at all: none replaces it.
    if (told.outcome != Outcome::drawn) {
        _end();
        return {told.outcome, {}, 0, {}};
    }
    return told;
}

PdfRenderProcess::Drawing
PdfRenderProcess::render(int page, qreal scale,
                         const std::function<std::chrono::milliseconds()>& timeLimit,
                         qint64 memoryLimit, const std::function<bool()>& stopping) {
    Drawing drawing = _ask(page, scale, timeLimit, memoryLimit, stopping);
    _endAfter(drawing.outcome);
    if (drawing.outcome == Outcome::failed || drawing.outcome == Outcome::stopped)
        return {drawing.outcome, {}, 0, {}};
    return drawing;
}

void PdfRenderProcess::replaceSpare() {
    // The next book, or the next renderer of this one, finds one ready; it is started only once
    // this renderer has drawn, so that it does not slow down the first page.
    if (_renderer > 0 && std::exchange(_replaceSpare, false))
        prepare();
}

#else

void PdfRenderProcess::prepare() {}
PdfRenderProcess::BookFile::BookFile(int) {}
PdfRenderProcess::BookFile::~BookFile() = default;
PdfRenderProcess::PdfRenderProcess(const QByteArray&, int) {}
PdfRenderProcess::~PdfRenderProcess() = default;
void PdfRenderProcess::start() {}
void PdfRenderProcess::_end() {}
void PdfRenderProcess::_adoptCanvas(int) {}
void PdfRenderProcess::_dropCanvas() {}
void PdfRenderProcess::_touchCanvas(qreal) {}
QImage PdfRenderProcess::_copyCanvas(const pdfrender::Answer&) const {
    return {};
}
PdfRenderProcess::Outcome
PdfRenderProcess::_receive(void*, size_t, int&, std::chrono::steady_clock::time_point,
                           const std::function<std::chrono::milliseconds()>&,
                           const std::function<bool()>&) {
    return Outcome::failed;
}
PdfRenderProcess::Outcome
PdfRenderProcess::_exchange(const pdfrender::Request&, pdfrender::Answer&,
                            const std::function<std::chrono::milliseconds()>&,
                            const std::function<bool()>&) {
    return Outcome::failed;
}
PdfRenderProcess::Outcome
PdfRenderProcess::_nextAnswer(pdfrender::Answer&, std::chrono::steady_clock::time_point,
                              const std::function<std::chrono::milliseconds()>&,
                              const std::function<bool()>&) {
    return Outcome::failed;
}
void PdfRenderProcess::_endAfter(Outcome) {}
bool PdfRenderProcess::_copyText(const pdfrender::Answer&, Text&) const {
    return false;
}
void PdfRenderProcess::readTexts(int, int, const std::function<std::chrono::milliseconds()>&,
                                 qint64, const std::function<bool()>&, const std::function<bool()>&,
                                 const std::function<void(Text)>& each) {
    each({Outcome::failed, {}, {}, {}});
}
PdfRenderProcess::Text
PdfRenderProcess::readBoxes(int, int, int, const std::function<std::chrono::milliseconds()>&,
                            qint64, const std::function<bool()>&) {
    return {Outcome::failed, {}, {}, {}};
}
PdfRenderProcess::Drawing PdfRenderProcess::_ask(int, qreal,
                                                 const std::function<std::chrono::milliseconds()>&,
                                                 qint64, const std::function<bool()>&) {
    return {Outcome::failed, {}, 0, {}};
}
PdfRenderProcess::Drawing
PdfRenderProcess::measure(int, const std::function<std::chrono::milliseconds()>&, qint64,
                          const std::function<bool()>&) {
    return {Outcome::failed, {}, 0, {}};
}
PdfRenderProcess::Drawing
PdfRenderProcess::render(int, qreal, const std::function<std::chrono::milliseconds()>&, qint64,
                         const std::function<bool()>&) {
    return {Outcome::failed, {}, 0, {}};
}
void PdfRenderProcess::replaceSpare() {}

#endif

} // namespace mivo
