#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>

namespace mivo {

namespace pdfrender {
struct Answer;
struct Request;
} // namespace pdfrender

// Draws the pages of one PDF in a renderer process of its own (mivo_pdf_renderer), within a
// limit on its time and on its memory: the engine cannot be stopped, and a page may ask for more
// of either than the machine has, so a drawing past a limit ends with its process. The next
// drawing starts a fresh renderer. Every call waits for its answer; one thread uses it.
class PdfRenderProcess {
public:
    // Every renderer of the document maps `file` (a descriptor of a file that holds exactly
    // `bytes`, duplicated here) when one is given, the file the book was read from; otherwise the
    // bytes are copied once into memory every renderer maps.
    explicit PdfRenderProcess(const QByteArray& bytes, int file = -1);
    ~PdfRenderProcess();
    PdfRenderProcess(const PdfRenderProcess&) = delete;
    PdfRenderProcess& operator=(const PdfRenderProcess&) = delete;

    // A descriptor of its own of the file a book was read from, taken from `file` (none from -1):
    // it stays open while this lives, whatever becomes of the one it was taken from.
    class BookFile {
    public:
        explicit BookFile(int file);
        ~BookFile();
        BookFile(const BookFile&) = delete;
        BookFile& operator=(const BookFile&) = delete;

        int descriptor() const { return _descriptor; }

    private:
        int _descriptor = -1;
    };

    // Starts a renderer ahead of the next book, unless one is ready: it gets the engine ready
    // meanwhile, and the next PdfRenderProcess::start() takes it. Any thread may call it.
    static void prepare();

    // Whether pages can be drawn this way: false where the renderer program cannot be found or
    // started, and on systems without it.
    bool available() const { return _available; }

    // Starts a renderer unless one runs, so that it opens the document while the caller goes on.
    // Called again, it replaces a renderer that has gone.
    void start();

    enum class Outcome {
        drawn,
        // The renderer answered that the page cannot be drawn (no such page, too many pixels).
        notDrawn,
        // The drawing ran past a limit, or the renderer died while drawing.
        failed,
        // `stopping` said to give up.
        stopped,
    };
    struct Drawing {
        Outcome outcome = Outcome::notDrawn;
        QImage image;
        // The book's page count and the page's size in points, as the renderer read them.
        int pageCount = 0;
        QSizeF pageSize;
    };
    // The page drawn at `scale` pixels per point, on white. `timeLimit` is asked while the
    // drawing goes on (it may change meanwhile), `stopping` every few milliseconds;
    // `memoryLimit` bounds the renderer's data, in bytes.
    Drawing render(int page, qreal scale,
                   const std::function<std::chrono::milliseconds()>& timeLimit, qint64 memoryLimit,
                   const std::function<bool()>& stopping);

    struct Text {
        Outcome outcome = Outcome::notDrawn;
        QString text;
        QList<QRectF> boxes;
        // The page's size in points, as the renderer read it.
        QSizeF pageSize;
    };
    // The full texts of the pages from `first` on, `count` of them at most (up to the book's last
    // page), as the engine gives them (lines end in "\r\n") with the boxes of their glyph runs in
    // reading order, read by the renderer in one request within the same limits as a drawing:
    // the time limit holds for each page on its own. Each page's Text goes to `each` as soon as it
    // arrives, in page order, while the renderer reads the next: Outcome::drawn once read,
    // notDrawn for a page the book does not have. A page past a limit comes as Outcome::failed and
    // ends them, the pages before it kept (a fresh renderer serves what comes next); so does
    // Outcome::stopped once `stopping` said to give up. `yielding` is asked after every page: once
    // it says so, the renderer ends the request after the page in hand, so that what waits is
    // served.
    void readTexts(int first, int count,
                   const std::function<std::chrono::milliseconds()>& timeLimit, qint64 memoryLimit,
                   const std::function<bool()>& stopping, const std::function<bool()>& yielding,
                   const std::function<void(Text)>& each);
    // The boxes the text from `start` for `length` characters covers on the page, one per line
    // or glyph run as the engine groups them; as readTexts for one page, without the text.
    Text readBoxes(int page, int start, int length,
                   const std::function<std::chrono::milliseconds()>& timeLimit, qint64 memoryLimit,
                   const std::function<bool()>& stopping);

    // Starts the renderer that replaces the spare this one took, once its first page is drawn:
    // the caller hands that page on first, so that starting a process never delays it.
    void replaceSpare();

    // The book's page count and the size of `page`, read by the renderer from its own copy
    // without drawing anything: Outcome::drawn once it answers. A renderer that cannot read the
    // book, or runs past the time limit, is ended and not replaced: Outcome::failed.
    Drawing measure(int page, const std::function<std::chrono::milliseconds()>& timeLimit,
                    qint64 memoryLimit, const std::function<bool()>& stopping);

private:
    // Sends the request and waits for its (first) answer, within the limits.
    Outcome _exchange(const pdfrender::Request& request, pdfrender::Answer& answer,
                      const std::function<std::chrono::milliseconds()>& timeLimit,
                      const std::function<bool()>& stopping);
    // Waits for the next answer, within the time limit from `started`.
    Outcome _nextAnswer(pdfrender::Answer& answer, std::chrono::steady_clock::time_point started,
                        const std::function<std::chrono::milliseconds()>& timeLimit,
                        const std::function<bool()>& stopping);
    // Ends a renderer whose answer failed or was given up, and starts the next one after a
    // failure.
    void _endAfter(Outcome outcome);
    Drawing _ask(int page, qreal scale, const std::function<std::chrono::milliseconds()>& timeLimit,
                 qint64 memoryLimit, const std::function<bool()>& stopping);
    // A page's text and boxes as the answer tells them, from the canvas; false when they do not
    // fit in it.
    bool _copyText(const pdfrender::Answer& answer, Text& read) const;
    void _end();
    // The file in memory the renderer hands the drawn pages over in: mapped once per renderer,
    // touched while it draws (as far as the page asked for will reach), and each page copied out
    // of it.
    void _adoptCanvas(int descriptor);
    void _dropCanvas();
    void _touchCanvas(qreal scale);
    QImage _copyCanvas(const pdfrender::Answer& answer) const;
    // Reads `size` bytes and a descriptor that comes with them, waiting no later than the limit.
    Outcome _receive(void* data, size_t size, int& descriptor,
                     std::chrono::steady_clock::time_point started,
                     const std::function<std::chrono::milliseconds()>& timeLimit,
                     const std::function<bool()>& stopping);

    int _document = -1;
    int _socket = -1;
    qint64 _renderer = -1; // its process id
    bool _available = false;
    // The spare renderer was taken and is to be replaced.
    bool _replaceSpare = false;
    void* _canvas = nullptr;
    size_t _canvasSize = 0;
    // How much of the canvas has been touched, from its start.
    size_t _canvasTouched = 0;
    // The size in points of the page the last answer told of; empty before any.
    QSizeF _toldSize;
};

} // namespace mivo
