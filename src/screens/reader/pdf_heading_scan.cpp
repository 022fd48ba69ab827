/*
 * Fills the contents model with the headings of a PDF, from the kept result when there is one and
 * from the page worker otherwise. start() decides between the two; a scan's answers come back
 * through the worker's signals to _progressed(), _found() and _failed(). All three act only while
 * _running is set, so an answer that comes when no scan is awaited changes nothing.
 */
#include "screens/reader/pdf_heading_scan.h"

#include "services/preference_store.h"
#include "services/reading/detect_headings.h"
#include "ui/pdf/pdf_page_worker.h"

#include <QDebug>

#include <utility>

namespace mivo {

PdfHeadingScan::PdfHeadingScan(PdfPageWorker* worker, int pageCount,
                               std::shared_ptr<PreferenceStore> preferences, QString bookId,
                               ContentsModel* model, QObject* parent)
    : QObject(parent)
    , _worker(worker)
    , _pageCount(pageCount)
    , _preferences(std::move(preferences))
    , _bookId(std::move(bookId))
    , _model(model) {
    // Without a worker a kept result can still be shown; start() then just has nothing to scan
    // with.
    if (worker) {
        connect(worker, &PdfPageWorker::scanProgress, this, &PdfHeadingScan::_progressed);
        connect(worker, &PdfPageWorker::headingsFound, this, &PdfHeadingScan::_found);
        connect(worker, &PdfPageWorker::headingsFailed, this, &PdfHeadingScan::_failed);
        // A worker that goes while it reads the pages never answers.
        connect(worker, &QObject::destroyed, this,
                [this] { _failed(QStringLiteral("the document has gone")); });
    }
}

PdfHeadingScan::~PdfHeadingScan() {
    // The worker stops reading for a scan nobody waits for.
    if (_running && _worker)
        _worker->stopScan();
}

QString PdfHeadingScan::cacheKey(const QString& bookId, int pageCount) {
    // The page count is part of the key, so a book whose count changes misses its kept list and is
    // scanned again.
    return QStringLiteral("mivo-pdf-headings-v5-") + bookId + u'-' + QString::number(pageCount);
}

QList<ContentsItem> PdfHeadingScan::items(const QList<Heading>& headings) {
    QList<ContentsItem> items;
    items.reserve(headings.size());
    for (const Heading& heading : headings) {
        items.append({.title = heading.text(),
                      .page = heading.page(),
                      .level = heading.level() - 1,
                      .target = QVariant::fromValue(
                          PdfHeadingTarget{.page = heading.page(), .y = heading.y()})});
    }
    return items;
}

void PdfHeadingScan::start() {
    if (_running || !_model)
        return;
    const std::optional<QString> kept = _preferences->text(cacheKey(_bookId, _pageCount));
    if (kept) {
        // A kept empty list stays empty: the book is not scanned again.
        _model->update(std::nullopt, items(Heading::decodeAll(*kept)));
        emit finished();
        return;
    }
    if (!_worker)
        return;
    // Set before the worker is asked, since the slots drop whatever arrives while this is false.
    _running = true;
    _model->update(std::nullopt, std::nullopt, true, 0.0);
    _worker->scanHeadings(_pageCount);
}

void PdfHeadingScan::_progressed(int pagesRead, int pageCount) {
    // The cast keeps the share from being an integer division: 5 of 20 pages give 0.25, not 0.
    if (_running && _model && pageCount > 0)
        _model->setScanProgress(qreal(pagesRead) / pageCount);
}

void PdfHeadingScan::_found(const QList<Heading>& headings) {
    if (!_running)
        return;
    _running = false;
    if (_model)
        _model->update(std::nullopt, items(headings), false, 1.0);
    // Kept even when the model has gone, and also when no heading was found, so the next start()
    // has its answer without reading the pages.
    _preferences->setCacheText(cacheKey(_bookId, _pageCount), Heading::encodeAll(headings));
    emit finished();
}

void PdfHeadingScan::_failed(const QString& reason) {
    if (!_running)
        return;
    qDebug().noquote() << "Could not look for headings:" << reason;
    // Nothing is stored and finished() is not emitted, so a later start() scans again.
    _running = false;
    if (_model)
        _model->update(std::nullopt, std::nullopt, false);
}

} // namespace mivo
