#include "ui/pdf/pdf_render_process.h"

#include "ui/pdf/pdf_page_drawing.h"
#include "ui/pdf/pdf_render_protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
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

QString rendererProgram() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/mivo_pdf_renderer");
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef MIVO_PDF_RENDERER_BUILD_PATH
    const QString built = QStringLiteral(MIVO_PDF_RENDERER_BUILD_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

} // namespace

PdfRenderProcess::PdfRenderProcess(const QByteArray& bytes)
    : _program(rendererProgram()) {
    if (_program.isEmpty()) {
        qWarning("The PDF page renderer is missing: pages are drawn without limits");
        return;
    }
    _document = ::memfd_create("mivo-pdf", MFD_CLOEXEC);
    if (_document < 0)
        return;
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(_document, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ::close(std::exchange(_document, -1));
            return;
        }
        at += written;
        left -= written;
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
    if (_renderer > 0 && ::waitpid(pid_t(_renderer), nullptr, WNOHANG) == pid_t(_renderer)) {
        _renderer = -1;
        _end();
    }
    if (!_available || _renderer > 0)
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        _available = false;
        return;
    }
    // The renderer's end becomes its standard input and output, the document its descriptor 3;
    // nothing else of this process reaches it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, _document, pdfrender::documentDescriptor);
    const QByteArray program = QFile::encodeName(_program);
    char* arguments[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t renderer = -1;
    const int failure =
        ::posix_spawn(&renderer, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failure != 0) {
        qWarning().noquote() << "The PDF page renderer could not start:"
                             << qt_error_string(failure);
        ::close(ends[0]);
        _available = false;
        return;
    }
    _socket = ends[0];
    _renderer = renderer;
}

void PdfRenderProcess::_end() {
    if (_renderer > 0) {
        ::kill(pid_t(_renderer), SIGKILL);
        while (::waitpid(pid_t(_renderer), nullptr, 0) < 0 && errno == EINTR) {
        }
        _renderer = -1;
    }
    if (_socket >= 0)
        ::close(std::exchange(_socket, -1));
}

bool PdfRenderProcess::_send(const void* data, size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        // A renderer that went makes this fail instead of raising SIGPIPE.
        const ssize_t sent = ::send(_socket, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        size -= size_t(sent);
    }
    return true;
}

PdfRenderProcess::Outcome
PdfRenderProcess::_receive(void* data, size_t size, Clock::time_point started,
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
        const ssize_t read = ::recv(_socket, at, size, 0);
        if (read < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (read <= 0)
            return Outcome::failed; // the renderer went
        at += read;
        size -= size_t(read);
    }
    return Outcome::drawn;
}

PdfRenderProcess::Drawing
PdfRenderProcess::render(int page, qreal scale,
                         const std::function<std::chrono::milliseconds()>& timeLimit,
                         qint64 memoryLimit, const std::function<bool()>& stopping) {
    start();
    if (_renderer <= 0)
        return {Outcome::failed, {}};
    const Clock::time_point started = Clock::now();
    const pdfrender::Request request{.page = page, .scale = scale, .memoryLimit = memoryLimit};
    pdfrender::Answer answer;
    Outcome outcome = _send(&request, sizeof request)
                          ? _receive(&answer, sizeof answer, started, timeLimit, stopping)
                          : Outcome::failed;
    QImage image;
    if (outcome == Outcome::drawn && answer.width == 0) {
        outcome = Outcome::notDrawn;
    } else if (outcome == Outcome::drawn) {
        if (answer.width > 0 && answer.height > 0 &&
            qint64(answer.width) * answer.height <= maxPdfRenderPixels)
            image = QImage(answer.width, answer.height, QImage::Format_RGB32);
        if (image.isNull() || image.bytesPerLine() != answer.bytesPerLine)
            outcome = Outcome::failed;
        else
            outcome =
                _receive(image.bits(), size_t(image.sizeInBytes()), started, timeLimit, stopping);
    }
    if (outcome == Outcome::failed || outcome == Outcome::stopped) {
        // Whatever it was doing, that renderer is of no more use: a fresh one opens the document
        // for the next drawing.
        _end();
        if (outcome == Outcome::failed)
            start();
        return {outcome, {}};
    }
    return {outcome, std::move(image)};
}

#else

PdfRenderProcess::PdfRenderProcess(const QByteArray&) {}
PdfRenderProcess::~PdfRenderProcess() = default;
void PdfRenderProcess::start() {}
void PdfRenderProcess::_end() {}
bool PdfRenderProcess::_send(const void*, size_t) {
    return false;
}
PdfRenderProcess::Outcome
PdfRenderProcess::_receive(void*, size_t, std::chrono::steady_clock::time_point,
                           const std::function<std::chrono::milliseconds()>&,
                           const std::function<bool()>&) {
    return Outcome::failed;
}
PdfRenderProcess::Drawing
PdfRenderProcess::render(int, qreal, const std::function<std::chrono::milliseconds()>&, qint64,
                         const std::function<bool()>&) {
    return {Outcome::failed, {}};
}

#endif

} // namespace mivo
