#pragma once

#include "services/reading/heading.h"
#include "services/reading/page_text.h"
#include "ui/pdf/pdf_document.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <memory>

namespace mivo {

// Renders pages and reads their text away from the interface's thread, on a thread of its own
// with its own copy of the document opened from the same bytes. Requests are served in order,
// renders first, then the heading detection, then texts; every answer arrives on the thread that
// made the worker, as a signal.
// Going away drops what still waits and waits only for the page in hand.
class PdfPageWorker : public QObject {
    Q_OBJECT

public:
    explicit PdfPageWorker(QByteArray bytes, QObject* parent = nullptr);
    ~PdfPageWorker() override;

    // The page drawn at `scale` pixels per point onto white: rendered(), with a null image when
    // it cannot be drawn. A request already waiting is not made twice.
    void render(int page, qreal scale);
    // Drops the renders still waiting (the view has moved on).
    void dropRenders();
    // The page's text by lines (PdfDocument::lineText): textLoaded(), or textFailed() for a page
    // that cannot be read.
    void loadText(int page);
    // The headings of the given pages (detectHeadings), found on the worker's thread:
    // headingsFound(), or headingsFailed() with the reason.
    void findHeadings(QList<mivo::PageText> pages);

signals:
    void rendered(int page, qreal scale, const QImage& image);
    void textLoaded(int page, const mivo::PdfPageText& text);
    void textFailed(int page);
    void headingsFound(const QList<mivo::Heading>& headings);
    void headingsFailed(const QString& reason);

private:
    class Thread;
    std::unique_ptr<Thread> _thread;
};

} // namespace mivo
