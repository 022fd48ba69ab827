#include "screens/reader/pdf_heading_scan.h"

#include "services/preference_store.h"
#include "services/reading/detect_headings.h"
#include "ui/pdf/pdf_page_worker.h"

#include <QDebug>
#include <QTimer>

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
    , _model(model)
    , _pauseTimer(new QTimer(this)) {
    _pauseTimer->setSingleShot(true);
    _pauseTimer->setInterval(pause);
    connect(_pauseTimer, &QTimer::timeout, this, &PdfHeadingScan::_next);
    if (worker) {
        connect(worker, &PdfPageWorker::textLoaded, this, &PdfHeadingScan::_loaded);
        connect(worker, &PdfPageWorker::textFailed, this, &PdfHeadingScan::_skipped);
        connect(worker, &PdfPageWorker::headingsFound, this, &PdfHeadingScan::_found);
        connect(worker, &PdfPageWorker::headingsFailed, this, &PdfHeadingScan::_failed);
        // A worker that goes while it looks for the headings never answers.
        connect(worker, &QObject::destroyed, this, [this] {
            if (_detecting)
                _failed(QStringLiteral("the document has gone"));
        });
    }
}

QString PdfHeadingScan::cacheKey(const QString& bookId, int pageCount) {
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
    _running = true;
    _pages.clear();
    _model->update(std::nullopt, std::nullopt, true, 0.0);
    _waitingFor = 0;
    _next();
}

void PdfHeadingScan::_next() {
    if (!_running)
        return;
    if (_waitingFor >= _pageCount) {
        _finish();
        return;
    }
    if (!_worker) {
        _failed(QStringLiteral("the document has gone"));
        return;
    }
    ++_waitingFor;
    _worker->loadText(_waitingFor);
}

void PdfHeadingScan::_loaded(int page, const PdfPageText& text) {
    if (!_running || page != _waitingFor)
        return;
    _pages.append(text.toPageText());
    _advance(page);
}

void PdfHeadingScan::_skipped(int page) {
    if (!_running || page != _waitingFor)
        return;
    _advance(page);
}

void PdfHeadingScan::_advance(int page) {
    const int index = page - 1;
    if (index % progressEvery == progressEvery - 1) {
        if (_model)
            _model->setScanProgress(qreal(index + 1) / _pageCount);
        _pauseTimer->start();
        return;
    }
    _next();
}

void PdfHeadingScan::_finish() {
    // The detection runs on the worker's thread: over a long book it takes longer than a frame.
    if (!_worker) {
        _failed(QStringLiteral("the document has gone"));
        return;
    }
    _detecting = true;
    _worker->findHeadings(std::exchange(_pages, {}));
}

void PdfHeadingScan::_found(const QList<Heading>& headings) {
    if (!_running || !_detecting)
        return;
    _running = false;
    _detecting = false;
    if (_model)
        _model->update(std::nullopt, items(headings), false, 1.0);
    _preferences->setText(cacheKey(_bookId, _pageCount), Heading::encodeAll(headings));
    emit finished();
}

void PdfHeadingScan::_failed(const QString& reason) {
    if (!_running)
        return;
    qDebug().noquote() << "Could not look for headings:" << reason;
    _running = false;
    _detecting = false;
    _pages.clear();
    if (_model)
        _model->update(std::nullopt, std::nullopt, false);
}

} // namespace mivo
