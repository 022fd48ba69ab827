#include "ui/pdf/pdf_page_worker.h"

#include "services/reading/detect_headings.h"
#include "ui/pdf/pdf_open_exception.h"

#include <QDebug>
#include <QPointer>
#include <QThread>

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

} // namespace

class PdfPageWorker::Thread : public QThread {
public:
    Thread(QByteArray bytes, PdfPageWorker* owner)
        : _bytes(std::move(bytes))
        , _owner(owner) {}

    ~Thread() override {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _renders.clear();
            _texts.clear();
            _headingPages.reset();
        }
        _wake.notify_all();
        wait();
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

    void loadText(int page) {
        {
            std::lock_guard lock(_mutex);
            _texts.push_back(page);
        }
        _wake.notify_one();
    }

    void findHeadings(QList<PageText> pages) {
        {
            std::lock_guard lock(_mutex);
            _headingPages = std::move(pages);
        }
        _wake.notify_one();
    }

protected:
    void run() override {
        std::unique_ptr<PdfDocument> document;
        try {
            document = PdfDocument::open(_bytes);
        } catch (const PdfOpenException& failure) {
            // Every request is answered as failed below.
            qDebug().noquote() << "PDF worker could not open the document:" << failure.what();
        }
        while (true) {
            std::optional<RenderRequest> render;
            std::optional<QList<PageText>> headingPages;
            std::optional<int> text;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] {
                    return _stopping || !_renders.empty() || _headingPages || !_texts.empty();
                });
                if (_stopping)
                    break;
                if (!_renders.empty()) {
                    render = _renders.front();
                    _renders.pop_front();
                } else if (_headingPages) {
                    headingPages = std::exchange(_headingPages, std::nullopt);
                } else {
                    text = _texts.front();
                    _texts.pop_front();
                }
            }
            if (render)
                _answerRender(document.get(), *render);
            else if (headingPages)
                _answerHeadings(*headingPages);
            else
                _answerText(document.get(), *text);
        }
        // The document belongs to this thread: it goes here.
        document.reset();
    }

private:
    void _answerRender(PdfDocument* document, RenderRequest request) {
        QImage image = document ? document->render(request.page, request.scale) : QImage();
        // The answer is delivered on the owner's thread, and dropped if the owner has gone.
        QMetaObject::invokeMethod(
            _owner,
            [owner = _owner, request, image = std::move(image)] {
                emit owner->rendered(request.page, request.scale, image);
            },
            Qt::QueuedConnection);
    }

    void _answerText(PdfDocument* document, int page) {
        if (!document || page < 1 || page > document->pageCount()) {
            QMetaObject::invokeMethod(
                _owner, [owner = _owner, page] { emit owner->textFailed(page); },
                Qt::QueuedConnection);
            return;
        }
        PdfPageText text = document->lineText(page);
        QMetaObject::invokeMethod(
            _owner,
            [owner = _owner, page, text = std::move(text)] { emit owner->textLoaded(page, text); },
            Qt::QueuedConnection);
    }

    void _answerHeadings(const QList<PageText>& pages) {
        QList<Heading> headings;
        try {
            headings = detectHeadings(pages);
        } catch (const std::exception& failure) {
            QMetaObject::invokeMethod(
                _owner,
                [owner = _owner, reason = QString::fromUtf8(failure.what())] {
                    emit owner->headingsFailed(reason);
                },
                Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(
            _owner,
            [owner = _owner, headings = std::move(headings)] {
                emit owner->headingsFound(headings);
            },
            Qt::QueuedConnection);
    }

    const QByteArray _bytes;
    PdfPageWorker* const _owner;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::deque<RenderRequest> _renders;
    std::deque<int> _texts;
    // Pages waiting for the heading detection; a new request replaces one still waiting.
    std::optional<QList<PageText>> _headingPages;
};

PdfPageWorker::PdfPageWorker(QByteArray bytes, QObject* parent)
    : QObject(parent)
    , _thread(std::make_unique<Thread>(std::move(bytes), this)) {
    _thread->start(QThread::LowPriority);
}

PdfPageWorker::~PdfPageWorker() {
    // Stops the thread before the signals it would deliver lose their sender.
    _thread.reset();
}

void PdfPageWorker::render(int page, qreal scale) {
    _thread->render(page, scale);
}

void PdfPageWorker::dropRenders() {
    _thread->dropRenders();
}

void PdfPageWorker::loadText(int page) {
    _thread->loadText(page);
}

void PdfPageWorker::findHeadings(QList<PageText> pages) {
    _thread->findHeadings(std::move(pages));
}

} // namespace mivo
