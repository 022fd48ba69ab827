#include "ui/pdf/pdf_page_worker.h"

#include "services/reading/detect_headings.h"
#include "ui/pdf/pdf_open_exception.h"
#include "ui/pdf/pdf_render_process.h"

#include <QDebug>
#include <QHash>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace mivo {

namespace {

struct RenderRequest {
    int page;
    qreal scale;
};

struct TextRequest {
    enum class Kind { lines, search, boxes };
    Kind kind = Kind::lines;
    int page = 1;
    // The span of text whose boxes are asked for.
    int start = 0;
    int length = 0;
    // What a search looks for.
    QString query = {};
};

// How many pages' sizes are read between two looks at the renders waiting.
constexpr int sizesAtOnce = 32;
// A heading scan and a search have the texts of up to this many pages read in one request to the
// renderer (which ends it early when anything else is asked of the worker): a request per page
// cost more than reading a page of plain text.
constexpr int textsAtOnce = 32;
// The sizes and the outline wait for the first drawing, which is asked for once the opening has
// reached the interface; a viewer that asks for none gets them after this long.
constexpr std::chrono::milliseconds firstDrawingWait{300};

} // namespace

class PdfPageWorker::Thread : public QThread {
public:
    Thread(QByteArray bytes, int bookFile, int shownPage, FirstScale firstScale,
           PdfPageWorker* owner)
        : _bytes(std::move(bytes))
        , _bookFile(bookFile)
        , _shownPage(shownPage)
        , _firstScale(std::move(firstScale))
        , _owner(owner) {}

    ~Thread() override {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _renders.clear();
            _texts.clear();
            _headingPages.reset();
            _scanLength = 0;
        }
        _wake.notify_all();
        wait();
    }

    bool openedOwnCopy() const { return _openedOwnCopy; }

    void setLimits(std::chrono::milliseconds time, qint64 memory) {
        _timeLimit = time;
        _memoryLimit = memory;
    }

    // The page being drawn on this thread for longer than `limit`, if any.
    std::optional<int> overdue(std::chrono::milliseconds limit) {
        std::lock_guard lock(_mutex);
        if (!_drawing || std::chrono::steady_clock::now() - _drawing->second < limit)
            return std::nullopt;
        return _drawing->first;
    }

    void render(int page, qreal scale) {
        {
            std::lock_guard lock(_mutex);
            for (const RenderRequest& waiting : _renders) {
                if (waiting.page == page && qFuzzyCompare(waiting.scale, scale))
                    return;
            }
            _renders.push_back({page, scale});
        }
        _wake.notify_one();
    }

    void dropRenders() {
        std::lock_guard lock(_mutex);
        _renders.clear();
    }

    void loadText(TextRequest request) {
        {
            std::lock_guard lock(_mutex);
            _texts.push_back(request);
        }
        _wake.notify_one();
    }

    // `scan` numbers the scan: its answers are delivered only while the owner's scan is still
    // this one.
    void scanHeadings(int pageCount, int scan) {
        {
            std::lock_guard lock(_mutex);
            _scan = scan;
            _scanLength = std::max(pageCount, 0);
            _scanRead = 0;
            _scanned.clear();
            _scanRestarted = true;
            // No pages: the detection answers at once, with none.
            if (_scanLength == 0)
                _headingPages = QList<PageText>();
        }
        _wake.notify_one();
    }

    void stopScan() {
        std::lock_guard lock(_mutex);
        _scanLength = 0;
        _scanRead = 0;
        _scanned.clear();
    }

protected:
    void run() override {
        // The pages are drawn by a renderer process, which opens the book itself and tells its
        // page count and the shown page's size; the shown page is drawn before this thread opens
        // its own copy, which serves everything else (the sizes, the outline, the texts).
        std::optional<PdfRenderProcess> renderer(std::in_place, _bytes, _bookFile.descriptor());
        // A worker with no page to draw at once (one that reads texts only, so far) starts its
        // renderer with the first drawing asked of it.
        if (_firstScale)
            renderer->start();
        _renderer = &*renderer;
        int pageCount = 0;
        int shownPage = _shownPage;
        QSizeF shown;
        // Only when the shown page is to be drawn at once: otherwise this thread's copy is opened
        // for what is asked of it anyway.
        if (renderer->available() && _firstScale) {
            PdfRenderProcess::Drawing told = _measure(shownPage);
            // A locator from another edition of the book may name a page it does not have.
            if (told.outcome == PdfRenderProcess::Outcome::drawn &&
                (shownPage < 1 || shownPage > told.pageCount) && told.pageCount > 0) {
                shownPage = std::clamp(shownPage, 1, told.pageCount);
                told = _measure(shownPage);
            }
            if (told.outcome == PdfRenderProcess::Outcome::stopped) {
                _renderer = nullptr;
                return;
            }
            if (told.outcome == PdfRenderProcess::Outcome::drawn && told.pageCount > 0) {
                pageCount = told.pageCount;
                shown = told.pageSize;
            }
        }
        // Without a renderer that read the book, this thread's own copy tells, or tells why not.
        bool readable = pageCount > 0;
        if (!readable) {
            if (const PdfDocument* document = _ownDocument()) {
                readable = true;
                pageCount = document->pageCount();
                shownPage = std::clamp(shownPage, 1, std::max(pageCount, 1));
                shown = document->pageSize(shownPage);
            }
        }
        QList<QSizeF> sizes;
        // The shown page drawn before it was asked for; its request is then answered already.
        std::optional<RenderRequest> drawnAhead;
        if (readable) {
            _post(
                [pageCount, shown](PdfPageWorker* owner) { emit owner->opened(pageCount, shown); });
            const qreal scale = _firstScale && pageCount > 0 ? _firstScale(shown) : 0;
            if (scale > 0) {
                drawnAhead = RenderRequest{shownPage, scale};
                _answerRender(*drawnAhead);
            }
        }
        bool sizesDue = readable;
        bool outlineDue = readable;
        // Opening this thread's copy and reading every size and the outline of a long book take
        // longer than drawing a page: they wait for the first drawing, so that it never waits
        // behind them. (Texts asked for before any drawing open the copy at once.)
        bool drawnOnce = drawnAhead.has_value();
        const auto backgroundFrom = std::chrono::steady_clock::now() + firstDrawingWait;
        const auto backgroundDue = [&] {
            return (sizesDue || outlineDue) &&
                   (drawnOnce || std::chrono::steady_clock::now() >= backgroundFrom);
        };
        while (true) {
            std::optional<RenderRequest> render;
            std::optional<QList<PageText>> headingPages;
            int headingScan = 0;
            std::optional<TextRequest> text;
            // The next page of a heading scan, read when nothing else waits, and its last.
            std::optional<int> scanPage;
            int scanLast = 0;
            bool background = false;
            {
                std::unique_lock lock(_mutex);
                const auto due = [&] {
                    return _stopping || !_renders.empty() || backgroundDue() || _headingPages ||
                           !_texts.empty() || _scanLength > 0;
                };
                if ((sizesDue || outlineDue) && !drawnOnce)
                    _wake.wait_until(lock, backgroundFrom, due);
                else
                    _wake.wait(lock, due);
                if (_stopping)
                    break;
                if (!_renders.empty()) {
                    render = _renders.front();
                    _renders.pop_front();
                    if (drawnAhead && render->page == drawnAhead->page &&
                        qFuzzyCompare(render->scale, drawnAhead->scale)) {
                        drawnAhead.reset();
                        continue;
                    }
                } else if (backgroundDue()) {
                    background = true;
                    // Read below, outside the lock.
                } else if (_headingPages) {
                    headingPages = std::exchange(_headingPages, std::nullopt);
                    headingScan = _scan;
                } else if (!_texts.empty()) {
                    text = _texts.front();
                    _texts.pop_front();
                } else if (_scanLength > 0) {
                    scanPage = _scanRead + 1;
                    scanLast = _scanLength;
                    _scanRestarted = false;
                }
            }
            if (render) {
                _answerRender(*render);
                drawnOnce = true;
            } else if (!background && !headingPages && !text && !scanPage) {
                continue; // woken before the first drawing with nothing to do yet
            } else if (scanPage) {
                _scanStep(*scanPage, scanLast);
            } else if (background && !_ownDocument()) {
                sizesDue = false;
                outlineDue = false;
            } else if (background && sizesDue) {
                const PdfDocument* document = _ownDocument();
                const int end = std::min(pageCount, int(sizes.size()) + sizesAtOnce);
                for (int page = int(sizes.size()) + 1; page <= end; ++page)
                    sizes.append(document->pageSize(page));
                if (sizes.size() == pageCount) {
                    sizesDue = false;
                    _post([sizes = std::exchange(sizes, {})](PdfPageWorker* owner) {
                        emit owner->sizesRead(sizes);
                    });
                }
            } else if (background) {
                outlineDue = false;
                _post([entries = _ownDocument()->outline()](PdfPageWorker* owner) {
                    emit owner->outlineRead(entries);
                });
            } else if (headingPages) {
                _answerHeadings(*headingPages, headingScan);
            } else if (text) {
                _answerText(*text);
            }
        }
        // The document belongs to this thread: it goes here.
        _document.reset();
        _renderer = nullptr;
    }

private:
    // Delivers an answer on the owner's thread; the owner's events are dropped with it if it
    // goes before they arrive.
    template <typename Answer>
    void _post(Answer answer) {
        QMetaObject::invokeMethod(
            _owner, [owner = _owner, answer = std::move(answer)] { answer(owner); },
            Qt::QueuedConnection);
    }

    // Delivers an answer of scan number `scan`, unless the owner has stopped it or asked for
    // another scan by the time it arrives: the answers of a scan that ended while the owner's
    // thread was busy wait in its queue.
    template <typename Answer>
    void _postOfScan(int scan, Answer answer) {
        _post([scan, answer = std::move(answer)](PdfPageWorker* owner) {
            if (owner->_scan == scan)
                answer(owner);
        });
    }

    // This thread's own copy of the book, opened the first time it is asked for; none when the
    // book cannot be read, which is then told.
    PdfDocument* _ownDocument() {
        if (_openTried)
            return _document.get();
        _openTried = true;
        try {
            _document = PdfDocument::open(_bytes);
            _openedOwnCopy = true;
        } catch (const PdfOpenException& failure) {
            qDebug().noquote() << "PDF worker could not open the document:" << failure.what();
            _post([reason = QString::fromUtf8(failure.what())](PdfPageWorker* owner) {
                emit owner->openFailed(reason);
            });
        }
        return _document.get();
    }

    PdfRenderProcess::Drawing _measure(int page) {
        return _renderer->measure(
            page, [this] { return _timeLimit.load(); }, _memoryLimit.load(),
            [this] { return _isStopping(); });
    }

    void _answerRender(RenderRequest request) {
        QImage image;
        if (_renderer && _renderer->available()) {
            const PdfRenderProcess::Drawing drawing = _renderer->render(
                request.page, request.scale, [this] { return _timeLimit.load(); },
                _memoryLimit.load(), [this] { return _isStopping(); });
            if (drawing.outcome == PdfRenderProcess::Outcome::stopped)
                return;
            if (drawing.outcome == PdfRenderProcess::Outcome::failed) {
                _post([page = request.page](PdfPageWorker* owner) { owner->_giveUp(page); });
                return;
            }
            image = drawing.image;
        } else if (PdfDocument* document = _ownDocument()) {
            // Without the renderer the page is drawn here, watched by the owner's timer.
            {
                std::lock_guard lock(_mutex);
                _drawing.emplace(request.page, std::chrono::steady_clock::now());
            }
            image = document->render(request.page, request.scale);
            std::lock_guard lock(_mutex);
            _drawing.reset();
        }
        _post([request, image = std::move(image)](PdfPageWorker* owner) {
            // A page given up while it was drawn stays unread.
            if (!owner->_unreadable.contains(request.page))
                emit owner->rendered(request.page, request.scale, image);
        });
        if (_renderer)
            _renderer->replaceSpare();
    }

    struct PageRead {
        enum class Status { read, missing, unreadable, stopped };
        Status status = Status::missing;
        // What was asked for: the lines, the full text or the boxes.
        PdfPageText lines;
        QString plain;
        QList<QRectF> boxes;
    };

    // What `request` asks of a page's text, read by the renderer within its limits (or on this
    // thread where none can run). A page whose text ran past a limit once is not read again. With
    // `ahead`, what the same is asked of the pages after it, up to `last`, may be read in the same
    // request and kept there for the requests to come.
    using Ahead = QHash<int, PageRead>;
    PageRead _read(const TextRequest& request, Ahead* ahead = nullptr, int last = 0) {
        using Kind = TextRequest::Kind;
        using Status = PageRead::Status;
        const int page = request.page;
        if (_renderer && _renderer->available()) {
            if (_textUnreadable.contains(page))
                return {.status = Status::unreadable, .lines = {}, .plain = {}, .boxes = {}};
            if (request.kind == Kind::boxes) {
                return _told(request, _renderer->readBoxes(
                                          page, request.start, request.length,
                                          [this] { return _timeLimit.load(); }, _memoryLimit.load(),
                                          [this] { return _isStopping(); }));
            }
            return _readText(request, ahead, last);
        }
        PageRead read;
        const PdfDocument* document = _ownDocument();
        if (!document || page < 1 || page > document->pageCount())
            return read;
        read.status = Status::read;
        if (request.kind == Kind::lines)
            read.lines = document->lineText(page);
        else if (request.kind == Kind::search)
            read.plain = document->plainText(page);
        else
            read.boxes = document->textBoxes(page, request.start, request.length);
        return read;
    }

    // What `request` asks of its page, from what the renderer told of it.
    PageRead _told(const TextRequest& request, const PdfRenderProcess::Text& told) {
        using Kind = TextRequest::Kind;
        using Status = PageRead::Status;
        PageRead read;
        switch (told.outcome) {
        case PdfRenderProcess::Outcome::drawn:
            break;
        case PdfRenderProcess::Outcome::notDrawn:
            return read;
        case PdfRenderProcess::Outcome::failed:
            _leaveTextOut(request.page);
            return {.status = Status::unreadable, .lines = {}, .plain = {}, .boxes = {}};
        case PdfRenderProcess::Outcome::stopped:
            return {.status = Status::stopped, .lines = {}, .plain = {}, .boxes = {}};
        }
        read.status = Status::read;
        if (request.kind == Kind::lines)
            read.lines = PdfPageText::ofLines(request.page, told.pageSize, told.text, told.boxes);
        else if (request.kind == Kind::search)
            read.plain = told.text;
        else
            read.boxes = told.boxes;
        return read;
    }

    // The page's text as `request` asks for it: read ahead already, or read now, with `ahead`
    // along with the pages after it up to `last` (but for one left out already, which is not read
    // again), which then replace those in `ahead`. Each page is made what was asked for as it
    // arrives, while the renderer reads the next. The reading ends early when anything else is
    // asked of the worker.
    PageRead _readText(const TextRequest& request, Ahead* ahead, int last) {
        const int page = request.page;
        if (ahead) {
            if (const auto kept = ahead->constFind(page); kept != ahead->cend())
                return *kept;
            ahead->clear();
        }
        int count = 1;
        while (ahead && count < textsAtOnce && page + count <= last &&
               !_textUnreadable.contains(page + count))
            ++count;
        PageRead asked{.status = PageRead::Status::stopped, .lines = {}, .plain = {}, .boxes = {}};
        TextRequest next = request;
        _renderer->readTexts(
            page, count, [this] { return _timeLimit.load(); }, _memoryLimit.load(),
            [this] { return _isStopping(); },
            [this] {
                std::lock_guard lock(_mutex);
                return !_renders.empty() || !_texts.empty();
            },
            [&](const PdfRenderProcess::Text& told) {
                PageRead read = _told(next, told);
                if (next.page == page)
                    asked = std::move(read);
                else if (ahead && read.status != PageRead::Status::stopped)
                    ahead->insert(next.page, std::move(read));
                ++next.page;
            });
        return asked;
    }

    void _leaveTextOut(int page) {
        qDebug().noquote() << "PDF page" << page
                           << "took too much time or memory to read its text; it is left out of "
                              "the search and the headings";
        _textUnreadable.insert(page);
    }

    bool _isStopping() {
        std::lock_guard lock(_mutex);
        return _stopping;
    }

    void _answerText(const TextRequest& request) {
        using Kind = TextRequest::Kind;
        using Status = PageRead::Status;
        // A search reads the pages after this one ahead: it asks for them next.
        PageRead read = request.kind == Kind::search
                            ? _read(request, &_searchAhead, request.page + textsAtOnce - 1)
                            : _read(request);
        const int page = request.page;
        if (read.status == Status::stopped)
            return;
        if (read.status == Status::unreadable) {
            _post([page](PdfPageWorker* owner) { emit owner->textUnreadable(page); });
        } else if (request.kind == Kind::boxes) {
            _post([request, boxes = std::move(read.boxes)](PdfPageWorker* owner) {
                emit owner->textBoxesLoaded(request.page, request.start, request.length, boxes);
            });
        } else if (read.status == Status::missing) {
            _post([page](PdfPageWorker* owner) { emit owner->textFailed(page); });
        } else if (request.kind == Kind::search) {
            QList<PdfTextSpan> spans = PdfSearchText(read.plain).find(request.query);
            _post([page, query = request.query, text = std::move(read.plain),
                   spans = std::move(spans)](PdfPageWorker* owner) {
                emit owner->foundInPage(page, query, text, spans);
            });
        } else {
            _post([page, text = std::move(read.lines)](PdfPageWorker* owner) {
                emit owner->textLoaded(page, text);
            });
        }
    }

    // Reads one page of the scan (the pages after it up to `last` read ahead with it); after the
    // last, finds the headings of them all. A scan asked again or stopped while the page was read
    // drops it.
    void _scanStep(int page, int last) {
        // A page the document does not have, or whose text is unreadable, is left out.
        const PageRead lines = _read(
            {.kind = TextRequest::Kind::lines, .page = page, .start = 0, .length = 0, .query = {}},
            &_scanAhead, last);
        if (lines.status == PageRead::Status::stopped)
            return;
        if (lines.status == PageRead::Status::unreadable)
            _post([page](PdfPageWorker* owner) { emit owner->textUnreadable(page); });
        std::optional<PageText> read;
        if (lines.status == PageRead::Status::read)
            read = lines.lines.toPageText();
        std::optional<QList<PageText>> pages;
        int length = 0;
        int scan = 0;
        {
            std::lock_guard lock(_mutex);
            if (_scanRestarted || _scanLength == 0 || _scanRead + 1 != page)
                return;
            scan = _scan;
            _scanRead = page;
            if (read)
                _scanned.append(std::move(*read));
            length = _scanLength;
            if (_scanRead >= length) {
                pages = std::exchange(_scanned, {});
                _scanLength = 0;
            }
        }
        if (pages) {
            _answerHeadings(*pages, scan);
        } else if (page % PdfPageWorker::scanProgressEvery == 0) {
            _postOfScan(scan, [page, length](PdfPageWorker* owner) {
                emit owner->scanProgress(page, length);
            });
        }
    }

    void _answerHeadings(const QList<PageText>& pages, int scan) {
        QList<Heading> headings;
        try {
            headings = detectHeadings(pages);
        } catch (const std::exception& failure) {
            _postOfScan(scan, [reason = QString::fromUtf8(failure.what())](PdfPageWorker* owner) {
                emit owner->headingsFailed(reason);
            });
            return;
        }
        _postOfScan(scan, [headings = std::move(headings)](PdfPageWorker* owner) {
            emit owner->headingsFound(headings);
        });
    }

    const QByteArray _bytes;
    const PdfRenderProcess::BookFile _bookFile;
    const int _shownPage;
    const FirstScale _firstScale;
    PdfPageWorker* const _owner;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::deque<RenderRequest> _renders;
    std::deque<TextRequest> _texts;
    // The pages of an empty scan, waiting for the heading detection to answer with none.
    std::optional<QList<PageText>> _headingPages;
    // A heading scan: its number, its page count (0 for none), how far it has read, the pages
    // read, and whether it was asked again since its next page was taken.
    int _scan = 0;
    int _scanLength = 0;
    int _scanRead = 0;
    QList<PageText> _scanned;
    bool _scanRestarted = false;
    // The page being drawn on this thread and since when.
    std::optional<std::pair<int, std::chrono::steady_clock::time_point>> _drawing;
    std::atomic<std::chrono::milliseconds> _timeLimit{renderTimeLimit};
    std::atomic<qint64> _memoryLimit{renderMemoryLimit};
    // The renderer of run(), while it runs.
    PdfRenderProcess* _renderer = nullptr;
    // The pages whose text ran past a limit (this thread's alone).
    QSet<int> _textUnreadable;
    // The texts of the pages read after the one a scan or a search asked for, in the same request.
    Ahead _scanAhead;
    Ahead _searchAhead;
    // This thread's own copy of the book, and whether it was tried and opened.
    std::unique_ptr<PdfDocument> _document;
    bool _openTried = false;
    std::atomic<bool> _openedOwnCopy = false;
};

PdfPageWorker::PdfPageWorker(QByteArray bytes, int shownPage, FirstScale firstScale, int bookFile,
                             QObject* parent)
    : QObject(parent)
    , _thread(std::make_unique<Thread>(std::move(bytes), bookFile, shownPage, std::move(firstScale),
                                       this))
    , _watchdog(new QTimer(this)) {
    connect(_watchdog, &QTimer::timeout, this, &PdfPageWorker::_watch);
    setRenderTimeLimit(renderTimeLimit);
    _thread->start(QThread::LowPriority);
}

PdfPageWorker::~PdfPageWorker() {
    // Stops the thread before the signals it would deliver lose their sender.
    _thread.reset();
}

void PdfPageWorker::setRenderTimeLimit(std::chrono::milliseconds limit) {
    _limit = limit;
    _thread->setLimits(_limit, _memoryLimit);
    _watchdog->start(std::clamp<std::chrono::milliseconds>(limit / 4, std::chrono::milliseconds(5),
                                                           std::chrono::milliseconds(500)));
}

void PdfPageWorker::setRenderMemoryLimit(qint64 bytes) {
    _memoryLimit = bytes;
    _thread->setLimits(_limit, _memoryLimit);
}

bool PdfPageWorker::hasOpenedOwnCopy() const {
    return _thread->openedOwnCopy();
}

void PdfPageWorker::render(int page, qreal scale) {
    if (_unreadable.contains(page))
        return;
    _thread->render(page, scale);
}

void PdfPageWorker::dropRenders() {
    _thread->dropRenders();
}

void PdfPageWorker::loadText(int page) {
    _thread->loadText(
        {.kind = TextRequest::Kind::lines, .page = page, .start = 0, .length = 0, .query = {}});
}

void PdfPageWorker::findInPage(int page, const QString& query) {
    _thread->loadText(
        {.kind = TextRequest::Kind::search, .page = page, .start = 0, .length = 0, .query = query});
}

void PdfPageWorker::loadTextBoxes(int page, int start, int length) {
    _thread->loadText({.kind = TextRequest::Kind::boxes,
                       .page = page,
                       .start = start,
                       .length = length,
                       .query = {}});
}

void PdfPageWorker::scanHeadings(int pageCount) {
    _thread->scanHeadings(pageCount, ++_scan);
}

void PdfPageWorker::stopScan() {
    ++_scan;
    _thread->stopScan();
}

void PdfPageWorker::_watch() {
    // The engine cannot be stopped, and it serves one call at a time: the thread ends the page
    // and then goes on with the requests waiting, while the page's drawing is not shown.
    if (const std::optional<int> page = _thread->overdue(_limit))
        _giveUp(*page);
}

void PdfPageWorker::_giveUp(int page) {
    if (_unreadable.contains(page))
        return;
    qDebug().noquote() << "PDF page" << page
                       << "took too much time or memory to draw; it is left unread";
    _unreadable.insert(page);
    emit unreadable(page);
}

} // namespace mivo
