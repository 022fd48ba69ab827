#pragma once

#include "services/reading/heading.h"
#include "services/reading/page_text.h"
#include "ui/pdf/pdf_document.h"
#include "ui/pdf/pdf_text_match.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace mivo {

// Opens a PDF and renders its pages and reads their text away from the interface's thread, on a
// thread of its own. The renderer process that draws the pages opens the book first and tells
// the page count and the size of the page to show first; only once the first page asked for is
// drawn (or after a short while without one) does the thread open its own copy of the document
// from the bytes, and read the other pages' sizes and the outline between renders. Without a
// renderer, the thread's own copy tells. Requests are served in order, renders first, then the
// sizes and the outline, then the heading detection, then texts, then the pages of a heading scan
// one at a time; every answer arrives on the thread that made the worker, as a signal.
// The pages are drawn, and their texts read, in a renderer process (PdfRenderProcess) within a
// limit on time and memory: a drawing past either, or a renderer that dies while drawing, makes
// the page unreadable(), it is not drawn again, and a fresh renderer draws the next pages. A text
// read past either makes the page's text unreadable (textUnreadable()): it is not read again, and
// the scan and the search go on without it. A scan and a search have the texts of the pages after
// the one they ask for read in the same request to the renderer, which answers page by page: a
// page past a limit among them costs only its own text. Where no renderer can run, the pages are
// drawn and read on the worker's thread, where only the time limit holds for a drawing: the
// engine cannot be stopped there, so the page's late drawing is dropped.
// Going away drops what still waits and waits only for the page in hand.
class PdfPageWorker : public QObject {
    Q_OBJECT

public:
    // A heading scan reports its progress after every this many pages.
    static constexpr int scanProgressEvery = 8;
    // How long one page may take to draw before it counts as unreadable.
    static constexpr std::chrono::milliseconds renderTimeLimit{8000};

    // The scale the shown page will be asked for at, from its size; 0 when it cannot be known.
    using FirstScale = std::function<qreal(QSizeF pageSize)>;

    // `shownPage` is the page whose size opened() tells. With `firstScale`, the shown page is
    // drawn at that scale right after opened(), before it is asked for: the interface's turn
    // that asks for it may come late, while its first frame is built. A request for that drawing
    // that arrives while or after it is made is answered by it. `bookFile`, a descriptor of the
    // file the bytes were read from (duplicated here, the caller keeps its own), is what the
    // renderers map instead of a copy of the bytes (PdfRenderProcess).
    explicit PdfPageWorker(QByteArray bytes, int shownPage = 1, FirstScale firstScale = {},
                           int bookFile = -1, QObject* parent = nullptr);
    ~PdfPageWorker() override;

    // How much memory drawing one page may take, in bytes.
    static constexpr qint64 renderMemoryLimit = qint64(1) << 30;

    // Whether the worker's thread has opened its own copy of the book yet.
    bool hasOpenedOwnCopy() const;

    // For tests: a limit of their own, so that a small page can run past it.
    void setRenderTimeLimit(std::chrono::milliseconds limit);
    void setRenderMemoryLimit(qint64 bytes);

    // The page drawn at `scale` pixels per point onto white: rendered(), with a null image when
    // it cannot be drawn. A request already waiting is not made twice.
    void render(int page, qreal scale);
    // Drops the renders still waiting (the view has moved on).
    void dropRenders();
    // The page's text by lines (PdfDocument::lineText): textLoaded(), or textFailed() for a page
    // the book does not have.
    void loadText(int page);
    // Looks for `query` in the page's full text as the engine gives it (PdfDocument::plainText),
    // matching as PdfSearchText does, here on the worker's thread: foundInPage(), or textFailed()
    // for a page the book does not have.
    void findInPage(int page, const QString& query);
    // The boxes the text from `start` for `length` characters covers on the page
    // (PdfDocument::textBoxes): textBoxesLoaded(), with none for a page the book does not have.
    void loadTextBoxes(int page, int start, int length);
    // Reads the lines of pages 1 to `pageCount`, one page at a time whenever nothing else waits,
    // then finds their headings on the worker's thread: scanProgress() every few pages, then
    // headingsFound() or headingsFailed(). A page whose text is unreadable is left out. Asked
    // again, the scan starts over, and nothing more of the one before is delivered.
    void scanHeadings(int pageCount);
    // Drops the scan under way; nothing more of it is delivered.
    void stopScan();

signals:
    void opened(int pageCount, QSizeF shownPageSize);
    void openFailed(const QString& reason);
    // Every page's size in points, in page order.
    void sizesRead(const QList<QSizeF>& sizes);
    void outlineRead(const QList<mivo::PdfOutlineEntry>& entries);
    void rendered(int page, qreal scale, const QImage& image);
    // The page ran past a limit; it is not drawn again, and a late drawing of it is not
    // delivered.
    void unreadable(int page);
    void textLoaded(int page, const mivo::PdfPageText& text);
    void textFailed(int page);
    // The page's full text and where `query` matches in it, in order.
    void foundInPage(int page, const QString& query, const QString& text,
                     const QList<mivo::PdfTextSpan>& spans);
    void textBoxesLoaded(int page, int start, int length, const QList<QRectF>& boxes);
    // Reading the page's text ran past a limit: any text asked of it (lines, full text, boxes)
    // is answered with this, at once after the first time.
    void textUnreadable(int page);
    void scanProgress(int pagesRead, int pageCount);
    void headingsFound(const QList<mivo::Heading>& headings);
    void headingsFailed(const QString& reason);

private:
    class Thread;
    void _watch();
    void _giveUp(int page);

    std::chrono::milliseconds _limit = renderTimeLimit;
    qint64 _memoryLimit = renderMemoryLimit;
    std::unique_ptr<Thread> _thread;
    QTimer* _watchdog;
    QSet<int> _unreadable;
    // The number of the scan whose answers are delivered, on this thread: asking for a scan or
    // stopping one moves it on, so that the answers of the scan before are dropped.
    int _scan = 0;
};

} // namespace mivo
